// The player's begin and end play: the services and components it is wired to, in their order, and the handlers of
// the services that report to it.
#include "Characters/QuillstonePlayerCharacter.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Achievements/VantrelAchievementTags.h"
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "ActorStub.h"
#include "ActorStubSystemInterface.h"
#include "Audio/AkComponent.h"
#include "Audio/AudioAnimationSubsystems.h"
#include "BloodBarComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/PlayerCameraSettings.h"
#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/Player/WorldBorderHandler.h"
#include "Characters/PlayerDeathAnimationLoader.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/OVAudioComponent.h"
#include "Components/OstraAudioPersistencyComponent.h"
#include "Components/PlayerCombatComponent.h"
#include "Content/AssetManager.h"
#include "DrinkBloodSubsystem.h"
#include "FactsDB.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "GameFramework/QuillstonePlayerStateBase.h"
#include "GamepadLightbarManager.h"
#include "InventoryComponent.h"
#include "MappinSystemInterface.h"
#include "OstraAITags.h"
#include "PlayerAttributeSet.h"
#include "PopulationSystemInterface.h"
#include "QuestSystemInterface.h"
#include "Settings/QuillstoneSettings.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "VampireAttributeSet.h"
#include "VampireHungerSubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelDialogueSubsystem.h"
#include "VantrelInventorySettings.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldTags.h"
#include "AttributeSaveSystem.h"

#include <algorithm>
#include <iterator>

namespace
{
using ThisClass = AQuillstonePlayerCharacter;

// Null without a world, so lookups made while the actor is being torn down come back empty instead
// of failing.
UGameInstance* GameInstanceOfActor(const AActor& Actor)
{
    UWorld* World = Actor.GetWorld();
    return World ? World->GetGameInstance() : nullptr;
}

// Services found here belong to the game instance and can outlive the pawn and its world, so the
// play steps unbind from them explicitly.
template <typename T>
T* GameServiceOfActor(const AActor& Actor)
{
    UGameInstance* GameInstance = GameInstanceOfActor(Actor);
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}

// Services found here live and die with the world. Callers test for null in begin and end play
// alike.
template <typename T>
T* WorldServiceOfActor(const AActor& Actor)
{
    UWorld* World = Actor.GetWorld();
    return World ? World->GetSubsystem<T>() : nullptr;
}

// A script binding of the player's handler, added once per (player, handler).
template <typename TEvent, typename TMethod>
void BindOnce(TEvent& Event, AQuillstonePlayerCharacter* Player, const char* Name, TMethod Method)
{
    // The player and the name together identify the binding. The same spelling must be used where
    // an end step calls Remove, or the binding stays.
    Event.AddUnique(TEvent::FDelegate::Create(Player, FName(Name), Method));
}
} // namespace

// In the class's scope, so that each side reaches the player's own members.
const AQuillstonePlayerCharacter::FPlayStep AQuillstonePlayerCharacter::PlaySteps[] = {
    {"Humanoid", [](ThisClass& Self) { Self.Super::BeginPlay(); }, [](ThisClass& Self, EEndPlayReason Reason) { Self.Super::EndPlay(Reason); }},
    // The humanoid's begin play had this class register its run-blocking tag listeners.
    {"RunBlockingTagListeners", nullptr,
     [](ThisClass& Self, EEndPlayReason) {
         if (UAbilitySystemComponent* ASC = Self.AbilitySystemComponent)
         {
             ASC->UnregisterGameplayTagEvent(Self.PlayBindings.VampireTagHandle, TAG_Player_IsVampire);
             ASC->UnregisterGameplayTagEvent(Self.PlayBindings.StrongSoldiersTagHandle, TAG_Abilities_StrongSoldiers);
             ASC->UnregisterGameplayTagEvent(Self.PlayBindings.DrinkBloodTagHandle, TAG_Abilities_DrinkBlood);
             // The tag is kept beside its handle because unregistering needs both.
             for (const auto& [Tag, Handle] : Self.PlayBindings.FocusInterruptingHandles)
             {
                 ASC->UnregisterGameplayTagEvent(Handle, Tag);
             }
             for (const auto& [Tag, Handle] : Self.PlayBindings.QuickslotInputHandles)
             {
                 ASC->UnregisterGameplayTagEvent(Handle, Tag);
             }
         }
         // Reset even without an ability system. BindRunBlockingTagEvents appends to the two
         // lists' owner, so entries left here would mix with those of a later begin play.
         Self.PlayBindings.VampireTagHandle.Reset();
         Self.PlayBindings.StrongSoldiersTagHandle.Reset();
         Self.PlayBindings.DrinkBloodTagHandle.Reset();
         Self.PlayBindings.FocusInterruptingHandles.clear();
         Self.PlayBindings.QuickslotInputHandles.clear();
     }},
    {"BloodBar",
     [](ThisClass& Self) {
         if (const auto* State = Cast<AQuillstonePlayerStateBase>(Self.GetPlayerState()))
         {
             Self.BloodBar = State->BloodBar;
             // Follows the blood bar, so the two are set or empty together. With another kind of
             // player state, or none, neither is touched.
             Self.VampireAttributeSet = Self.BloodBar ? Self.BloodBar->VampireAttributeSet : nullptr;
         }
     },
     nullptr},
    // The exploration camera is the bottom of the camera's stack for the whole game.
    {"ExplorationCamera",
     [](ThisClass& Self) {
         if (Self.FollowCamera)
         {
             // The settings go on before the mode is pushed, so the exploration mode starts on a
             // configured camera.
             GetDefault<UPlayerCameraSettings>()->ApplyTo(*Self.FollowCamera);
             Self.FollowCamera->PushDefaultExplorationCameraMode();
         }
     },
     nullptr},
    // Held weakly: they go with the player's object.
    {"AttributeListeners", [](ThisClass& Self) { Self.BindAttributeListeners(); }, nullptr},
    {"PlayerTag",
     [](ThisClass& Self) {
         if (Self.AbilitySystemComponent)
         {
             Self.AbilitySystemComponent->AddLooseGameplayTag(TAG_OstraAI_Def_IsPlayer);
         }
     },
     nullptr},
    {"PopulationService", [](ThisClass& Self) { Self.PlayBindings.PopulationSystem = WorldServiceOfActor<UPopulationSystemInterface>(Self); },
     [](ThisClass& Self, EEndPlayReason) { Self.PlayBindings.PopulationSystem = nullptr; }},
    // Set by the helper's attack indicator.
    {"HelperIndicatorTimer", nullptr,
     [](ThisClass& Self, EEndPlayReason) {
         if (UWorld* World = Self.GetWorld(); World && Self.Indicators.HelperIndicatorTimerHandle.IsValid())
         {
             World->GetTimerManager().ClearTimer(Self.Indicators.HelperIndicatorTimerHandle);
         }
         // Invalidated outside the test, so the handle is empty afterwards even when the world is
         // already gone.
         Self.Indicators.HelperIndicatorTimerHandle.Invalidate();
     }},
    // Told before the components initialised.
    {"AnimationAudio", nullptr,
     [](ThisClass& Self, EEndPlayReason) {
         if (auto* PoseMockup = WorldServiceOfActor<UAudioAnimPoseMockupSubsystem>(Self))
         {
             PoseMockup->ForgetMainCharacter(&Self);
         }
         if (auto* NotifyProcessing = WorldServiceOfActor<UAudioAnimationNotifyProcessingSubsystem>(Self))
         {
             NotifyProcessing->ClearReferenceCharacter(&Self);
         }
     }},
    // The combat bindings stay after end play, held weakly like the rest.
    {"PlayerControlled", [](ThisClass& Self) { Self.BindPlayerControlledServices(); },
     [](ThisClass& Self, EEndPlayReason) {
         // The pin goes with the pawn that made it, also when the controller already let the pawn go.
         if (auto* Mappins = Self.PlayBindings.PlayerMappinHandle.IsValid() ? GameServiceOfActor<UMappinSystemInterface>(Self) : nullptr)
         {
             Mappins->RemoveMappin(Self.PlayBindings.PlayerMappinHandle);
         }
         Self.PlayBindings.PlayerMappinHandle = {};
         // Likewise the player's stub lets go of this pawn, possessed or not.
         if (const auto* Stubs = WorldServiceOfActor<UActorStubSystemInterface>(Self))
         {
             // The comparison leaves the stub alone if it already stands for another pawn, for
             // instance one spawned before this one ended play.
             if (UActorStub* Current = Stubs->GetPlayerStub(); Current && Current->GetPawn() == &Self)
             {
                 Current->ClearSpawnedPawn();
             }
         }
     }},
    // The policy survives saves as a fact; a game without the fact reads 0 and follows the time of day.
    {"FormPolicy",
     [](ThisClass& Self) {
         // Without the quest service or its facts the policy is not set here and keeps the value
         // it had.
         if (const UQuestSystemInterface* Quests = GameServiceOfActor<UQuestSystemInterface>(Self))
         {
             if (const UFactsDB* Facts = Quests->GetFactsDB())
             {
                 Self.SetFormSelectionPolicy(EPlayerFormSelectionPolicy(uint8(Facts->FactGetInt(TAG_System_Player_Form))));
             }
         }
     },
     nullptr},
    {"AnimInstanceChanges",
     [](ThisClass& Self) {
         // A valid handle means the listener is already there, so a repeated begin play without an
         // end between does not add a second one.
         if (!Self.PlayBindings.LinkControlRigHandle.IsValid())
         {
             Self.PlayBindings.LinkControlRigHandle = Self.OnAnimInstanceChanged.AddUObject(&Self, &ThisClass::LinkControlRigAnimLayer);
         }
         // The event reports later changes only, so the animation instance the mesh already has is
         // bound by this direct call.
         Self.BindMontageDelegates();
         if (!Self.PlayBindings.BindMontagesHandle.IsValid())
         {
             Self.PlayBindings.BindMontagesHandle = Self.OnAnimInstanceChanged.AddUObject(&Self, &ThisClass::BindMontageDelegates);
         }
     },
     [](ThisClass& Self, EEndPlayReason) {
         // Only the listeners for instance changes go. The montage bindings sit on the animation
         // instance itself, and BindMontageDelegates checks for them before adding new ones.
         Self.OnAnimInstanceChanged.Remove(Self.PlayBindings.LinkControlRigHandle);
         Self.OnAnimInstanceChanged.Remove(Self.PlayBindings.BindMontagesHandle);
         Self.PlayBindings.LinkControlRigHandle.Reset();
         Self.PlayBindings.BindMontagesHandle.Reset();
     }},
    {"CapsuleOverlaps",
     [](ThisClass& Self) {
         // The two overlap handles are set together and reset together, so testing the first
         // answers for both.
         if (UCapsuleComponent* Capsule = Self.GetCapsuleComponent(); Capsule && !Self.PlayBindings.CapsuleBeginOverlapHandle.IsValid())
         {
             Self.PlayBindings.CapsuleBeginOverlapHandle = Capsule->OnComponentBeginOverlap.AddWeakLambda(
                 &Self, [Player = &Self](UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool, const FHitResult&) { Player->OnOverlapBegin(Other); });
             Self.PlayBindings.CapsuleEndOverlapHandle = Capsule->OnComponentEndOverlap.AddWeakLambda(
                 &Self, [Player = &Self](UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32) { Player->OnOverlapEnd(Other); });
         }
     },
     [](ThisClass& Self, EEndPlayReason) {
         if (UCapsuleComponent* Capsule = Self.GetCapsuleComponent())
         {
             Capsule->OnComponentBeginOverlap.Remove(Self.PlayBindings.CapsuleBeginOverlapHandle);
             Capsule->OnComponentEndOverlap.Remove(Self.PlayBindings.CapsuleEndOverlapHandle);
         }
         Self.PlayBindings.CapsuleBeginOverlapHandle.Reset();
         Self.PlayBindings.CapsuleEndOverlapHandle.Reset();
         if (UWorld* World = Self.GetWorld())
         {
             // With the end-overlap binding gone, leaving a vine or fire volume is no longer
             // reported, so the trackers and their timers on the world's timer manager are cleared
             // here by hand.
             Self.OverlapTrackers.Vines.Clear(World->GetTimerManager());
             Self.OverlapTrackers.Fire.Clear(World->GetTimerManager());
         }
     }},
    // The player looks where the camera looks, for as long as nothing more important claims its eyes.
    {"ControllerLookAt",
     [](ThisClass& Self) {
         const UQuillstoneSettings* Settings = GetDefault<UQuillstoneSettings>();
         FQuillstoneLookAtTargetTransientTracking Tracking;
         Tracking.TrackingConfig = Settings->DefaultLookAtTargetTrackingConfig.Get();
         FQuillstoneLookAtRegularTurning Turning;
         Turning.TurnConfig = Settings->DefaultLookAtTurnConfig.Get();
         FQuillstoneControllerLookAtTarget Target;
         // The lowest claim in use here: the helper's look-at target, added with priority 3, takes
         // over while there is one.
         Target.Priority = 0;
         Target.Type = EQuillstoneLookAtTargetType::Permanent;
         Target.Tracking = FInstancedStruct::Make(Tracking);
         Target.Turning = FInstancedStruct::Make(Turning);
         Self.AddLookAtTarget(FInstancedStruct::Make(Target));
     },
     nullptr},
    {"DeathAnimations",
     [](ThisClass& Self) {
         if (Self.DeathAnimations)
         {
             // Stands after the steps that call ApplyFormForCurrentPhase and
             // SetFormSelectionPolicy, so FormState.Form is read once those calls have run.
             Self.DeathAnimations->PrepareForForm(uint8(Self.FormState.Form));
         }
     },
     nullptr},
    // The equipment and item bindings stay after end play: each holds the player weakly, so an inventory that
    // outlives it never calls it. Sales and the set-up's dressing binding go.
    {"Inventory",
     [](ThisClass& Self) {
         UInventoryComponent* Inventory = Self.InventoryComponent;
         if (!Inventory)
         {
             return;
         }
         // This handle and the item handle are not reset by the end step, so the checks are what
         // keeps a later begin play from binding the same handler twice.
         if (!Self.PlayBindings.EquipmentSlotChangedHandle.IsValid())
         {
             Self.PlayBindings.EquipmentSlotChangedHandle = Inventory->OnEquipmentSlotChangedNative.AddUObject(&Self, &ThisClass::OnEquipmentInSlotChanged);
         }
         if (!Self.PlayBindings.InventorySoldHandle.IsValid())
         {
             // The end step removes this binding and resets its handle, so a later begin play
             // binds it anew.
             Self.PlayBindings.InventorySoldHandle = Inventory->OnInventorySold.AddUObject(&Self, &ThisClass::OnInventorySold);
         }
         if (!Self.PlayBindings.ItemAddedHandle.IsValid())
         {
             Self.PlayBindings.ItemAddedHandle = Inventory->OnItemAddedNative.AddUObject(&Self, &ThisClass::OnItemAdded);
         }
     },
     [](ThisClass& Self, EEndPlayReason) {
         if (Self.InventoryComponent && Self.PlayBindings.InventoryBindingHandle.IsValid())
         {
             // The same event also carries ItemAddedHandle, which stays. Removing by handle takes
             // away just the set-up's binding.
             Self.InventoryComponent->OnItemAddedNative.Remove(Self.PlayBindings.InventoryBindingHandle);
         }
         Self.PlayBindings.InventoryBindingHandle.Reset();
         if (Self.InventoryComponent)
         {
             Self.InventoryComponent->OnInventorySold.Remove(Self.PlayBindings.InventorySoldHandle);
         }
         Self.PlayBindings.InventorySoldHandle.Reset();
     }},
    {"FocusMode",
     [](ThisClass& Self) {
         // One check covers both handles, as they are set and reset as a pair.
         if (!Self.PlayBindings.FocusModeStartedHandle.IsValid())
         {
             // The start handler puts the marker on the viewed enemy and the end handler gives it
             // back to the locked one, so they have to be bound and removed together.
             Self.PlayBindings.FocusModeStartedHandle = Self.PlayerEvents.OnFocusModeStarted.AddUObject(&Self, &ThisClass::ShowViewedHittableEnemyBar);
             Self.PlayBindings.FocusModeEndedHandle = Self.PlayerEvents.OnFocusModeEnded.AddUObject(&Self, &ThisClass::HideViewedHittableEnemyBar);
         }
     },
     [](ThisClass& Self, EEndPlayReason) {
         Self.PlayerEvents.OnFocusModeStarted.Remove(Self.PlayBindings.FocusModeStartedHandle);
         Self.PlayerEvents.OnFocusModeEnded.Remove(Self.PlayBindings.FocusModeEndedHandle);
         Self.PlayBindings.FocusModeStartedHandle.Reset();
         Self.PlayBindings.FocusModeEndedHandle.Reset();
     }},
    // Held weakly: these go with the player's object.
    {"CharacterDevelopment", [](ThisClass& Self) { Self.BindCharacterDevelopment(); }, nullptr},
    // Destroying the handler clears its pending fade.
    {"WorldBorder",
     [](ThisClass& Self) {
         // A begin play repeated without an end would leave the earlier handler behind. It is
         // discarded first, so one handler at a time works for the player.
         if (Self.PlayBindings.WorldBorderHandler)
         {
             Self.PlayBindings.WorldBorderHandler->MarkAsGarbage();
         }
         Self.PlayBindings.WorldBorderHandler = NewObject<UWorldBorderHandler>(&Self);
         Self.PlayBindings.WorldBorderHandler->Initialize(&Self);
     },
     [](ThisClass& Self, EEndPlayReason) {
         if (Self.PlayBindings.WorldBorderHandler)
         {
             Self.PlayBindings.WorldBorderHandler->MarkAsGarbage();
             // Cleared so that the next begin play does not find the discarded handler and mark it
             // again.
             Self.PlayBindings.WorldBorderHandler = nullptr;
         }
     }},
    {"VampireUrge",
     [](ThisClass& Self) {
         if (auto* Dialogues = WorldServiceOfActor<UVantrelDialogueSubsystem>(Self))
         {
             BindOnce(Dialogues->OnLastVampireUrgeForced, &Self, "OnVampireUrgeForced", &ThisClass::OnVampireUrgeForced);
         }
     },
     [](ThisClass& Self, EEndPlayReason) {
         if (auto* Dialogues = WorldServiceOfActor<UVantrelDialogueSubsystem>(Self))
         {
             // Names the player and the handler exactly as BindOnce did, since this kind of
             // binding has no handle to remove it by.
             Dialogues->OnLastVampireUrgeForced.Remove(&Self, FName("OnVampireUrgeForced"));
         }
     }},
    {"BloodDrinking",
     [](ThisClass& Self) {
         // The start and stop handlers work as a pair through BloodAtDrinkStart, so both are bound
         // under the check of the first handle.
         if (auto* Drinking = GameServiceOfActor<UDrinkBloodSubsystem>(Self); Drinking && !Self.PlayBindings.DrinkingStartedHandle.IsValid())
         {
             Self.PlayBindings.DrinkingStartedHandle = Drinking->OnBloodDrinkingStarted.AddUObject(&Self, &ThisClass::OnDrinkBloodSubsystemBloodDrinkingStarted);
             Self.PlayBindings.DrinkingStoppedHandle = Drinking->OnBloodDrinkingStopped.AddUObject(&Self, &ThisClass::OnDrinkBloodSubsystemBloodDrinkingStopped);
         }
     },
     [](ThisClass& Self, EEndPlayReason) {
         if (auto* Drinking = GameServiceOfActor<UDrinkBloodSubsystem>(Self))
         {
             // The service belongs to the game instance and may live on after this pawn, so its
             // listeners are taken off here. The handles below are reset even if the service is
             // already gone.
             Drinking->OnBloodDrinkingStarted.Remove(Self.PlayBindings.DrinkingStartedHandle);
             Drinking->OnBloodDrinkingStopped.Remove(Self.PlayBindings.DrinkingStoppedHandle);
         }
         Self.PlayBindings.DrinkingStartedHandle.Reset();
         Self.PlayBindings.DrinkingStoppedHandle.Reset();
     }},
    {"Hunger",
     [](ThisClass& Self) {
         if (auto* Hunger = GameServiceOfActor<UVampireHungerSubsystem>(Self))
         {
             BindOnce(Hunger->OnVampireHungerLevelChanged, &Self, "OnVampireHungerLevelChanged", &ThisClass::OnVampireHungerLevelChanged);
         }
     },
     [](ThisClass& Self, EEndPlayReason) {
         if (auto* Hunger = GameServiceOfActor<UVampireHungerSubsystem>(Self))
         {
             // Without this the hunger service, which can outlast the pawn, would keep an entry
             // for a player that has ended play.
             Hunger->OnVampireHungerLevelChanged.Remove(&Self, FName("OnVampireHungerLevelChanged"));
         }
     }},
    {"CombatMode",
     [](ThisClass& Self) {
         if (Self.CombatComponent)
         {
             BindOnce(Self.CombatComponent->PlayerEvents.OnCombatModeChanged, &Self, "OnCombatModeChanged", &ThisClass::OnCombatModeChanged);
         }
     },
     [](ThisClass& Self, EEndPlayReason) {
         if (Self.CombatComponent)
         {
             // The lightbar's listener is removed here, unlike the combat bindings made by
             // BindPlayerControlledServices, which stay.
             Self.CombatComponent->PlayerEvents.OnCombatModeChanged.Remove(&Self, FName("OnCombatModeChanged"));
         }
     }},
    // The player's voice never goes quiet for being far from the listener.
    {"CinematicVoice",
     [](ThisClass& Self) {
         if (UAkComponent* Voice = Self.GetVoiceoverAudioComponent())
         {
             Voice->SetCanBeVirtualised(false);
         }
     },
     nullptr},
    {"AudioPersistency",
     [](ThisClass& Self) {
         if (Self.AudioPersistencyComponent)
         {
             Self.AudioPersistencyComponent->SetPersistentID(Self.GetPersistentID());
         }
     },
     nullptr},
    {"ReactionDialogue",
     [](ThisClass& Self) {
         if (!Self.PlayBindings.ReactionDialogue.IsNull())
         {
             // Loaded in the background so that begin play does not wait for the asset. The weak
             // callback is skipped if the player is gone by the time the load completes.
             UAssetManager::GetStreamableManager().RequestAsyncLoad(Self.PlayBindings.ReactionDialogue.ToSoftObjectPath(), FStreamableDelegate::CreateWeakLambda(&Self, [Player = &Self] {
                 // The soft reference is resolved only now, when the load has finished. Until then
                 // LoadedReactionDialogue keeps its earlier value.
                 Player->PlayBindings.LoadedReactionDialogue = Player->PlayBindings.ReactionDialogue.Get();
             }));
         }
     },
     nullptr},
};

// The table's order is the order of begin play, and several steps depend on earlier ones. The
// first row must remain the humanoid's, because EndPlay treats it apart from the rest.
std::span<const AQuillstonePlayerCharacter::FPlayStep> AQuillstonePlayerCharacter::GetPlaySteps()
{
    return PlaySteps;
}

void AQuillstonePlayerCharacter::BeginPlay()
{
    // The humanoid runs the set-up from its begin play once the save system is ready.
    bSetupDone = false;
    // Both flags are cleared before the first step, because that step is the humanoid's begin play
    // and may already run the set-up. Clearing them later would wipe out its result.
    bAttributesRegistered = false;
    for (const FPlayStep& Step : GetPlaySteps())
    {
        // Some rows only undo what was wired elsewhere and have no begin side.
        if (Step.Begin)
        {
            RunBeginPlayStep(Step);
        }
    }
}

// Ends the humanoid first and then the other rows from last to first, so each is undone before the
// rows it was built on. For rows Humanoid, A, B the end order is Humanoid, B, A.
void AQuillstonePlayerCharacter::EndPlay(EEndPlayReason Reason)
{
    const std::span<const FPlayStep> Steps = GetPlaySteps();
    // Called without testing End, so the table must not be empty and its first row needs an end
    // side.
    RunEndPlayStep(Steps.front(), Reason);
    // In reverse the first row comes last, and stopping one short of rend keeps it from running a
    // second time.
    for (auto Step = Steps.rbegin(); Step != std::prev(Steps.rend()); ++Step)
    {
        if (Step->End)
        {
            RunEndPlayStep(*Step, Reason);
        }
    }
    // A later begin play runs the set-up again.
    bSetupDone = false;
}

// Expects a step with a begin side; BeginPlay makes that check.
void AQuillstonePlayerCharacter::RunBeginPlayStep(const FPlayStep& Step)
{
    Step.Begin(*this);
}

// Expects a step with an end side. EndPlay checks this for all rows but the first, which has one.
void AQuillstonePlayerCharacter::RunEndPlayStep(const FPlayStep& Step, EEndPlayReason Reason)
{
    Step.End(*this, Reason);
}

// Connects attribute changes to the player's events and to the save. Without an ability system it
// returns at once, and then the form is not applied here either.
void AQuillstonePlayerCharacter::BindAttributeListeners()
{
    if (!AbilitySystemComponent)
    {
        return;
    }
    // Registers a handler for one attribute and keeps the attribute beside the handle. The handler
    // receives the new value first and the old one second, and the weak binding stops calling once
    // the player is gone.
    const auto Bind = [this](const FGameplayAttribute& Attribute, auto Handler) {
        PlayBindings.SavedAttributeHandles.emplace_back(Attribute, AbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(Attribute).AddWeakLambda(
                                                          this, [this, Handler](const FOnAttributeChangeData& Change) { Handler(*this, Change.NewValue, Change.OldValue); }));
    };
    // Builds a handler that writes the new value under the given key and ignores the old value.
    const auto Saved = [](ESavedAttributeType Key) {
        return [Key](ThisClass& Player, float NewValue, float) { Player.WriteSavedAttribute(uint8(Key), NewValue); };
    };
    // Checked first because the ability system may lack the set this attribute belongs to.
    if (AbilitySystemComponent->HasAttributeSetForAttribute(UPlayerAttributeSet::GetActiveFocusRangeAttribute()))
    {
        Bind(UPlayerAttributeSet::GetActiveFocusRangeAttribute(), [](ThisClass& Player, float NewValue, float OldValue) { Player.OnActiveFocusRangeChanged(NewValue, OldValue); });
    }
    // The position is deliberate for listeners: a focus range change made while the form is
    // applied reaches its handler above, whereas changes to blood made by it come before the
    // handlers below and are neither broadcast nor saved by them.
    ApplyFormForCurrentPhase();
    // Blood is both announced and saved, unlike the charged action slots below, which are
    // announced only.
    Bind(UVampireAttributeSet::GetBloodAttribute(), [](ThisClass& Player, float NewValue, float OldValue) {
        Player.PlayerEvents.OnBloodChanged.Broadcast(NewValue, OldValue);
        Player.WriteSavedAttribute(uint8(ESavedAttributeType::Blood), NewValue);
    });
    Bind(UVampireAttributeSet::GetBloodPermDamageAttribute(), Saved(ESavedAttributeType::BloodPermDamage));
    Bind(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(), Saved(ESavedAttributeType::BloodHealthRestoration));
    Bind(UVampireAttributeSet::GetBloodRevivesAttribute(), Saved(ESavedAttributeType::BloodRevives));
    Bind(UPlayerAttributeSet::GetChargedActionSlotsAttribute(),
         [](ThisClass& Player, float NewValue, float OldValue) { Player.PlayerEvents.ChargedActionSlotsChanged.Broadcast(NewValue, OldValue); });
    Bind(UVampireAttributeSet::GetMutationChargedAttribute(), Saved(ESavedAttributeType::MutationCharged));
    Bind(UVampireAttributeSet::GetMutationLevelAttribute(), Saved(ESavedAttributeType::MutationLevel));
    // A setting of zero or less leaves the attribute's own base value in place.
    if (const float Charges = UVantrelInventorySettings::Get()->PlayerStartingQuickSlotItemStack; Charges > 0.0f)
    {
        // Sets the base value, so gameplay effects that modify the stack limit still apply on top
        // of it.
        AbilitySystemComponent->SetNumericAttributeBase(UPlayerAttributeSet::GetMaxQuickSlotItemStackAttribute(), Charges);
    }
}

// Gives a pawn under a player's control its map pin, its combat handlers and its death listener;
// another pawn gets none of these. The bindings can be repeated without doubling, through BindOnce
// or a handle check.
void AQuillstonePlayerCharacter::BindPlayerControlledServices()
{
    if (!IsPlayerControlled())
    {
        return;
    }
    if (auto* Mappins = GameServiceOfActor<UMappinSystemInterface>(*this))
    {
        const USceneComponent* Root = GetRootComponent();
        const FVector Location = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
        // Only the yaw goes to the pin; pitch and roll are passed as zero, so a tilted root does
        // not tilt it.
        const double Yaw = Root ? Root->GetComponentRotation().Yaw : 0.0;
        // The handle is the only way back to the pin, and the end step removes the pin by it.
        PlayBindings.PlayerMappinHandle = Mappins->AddPlayerMappin(Location, FRotator(0.0, Yaw, 0.0));
    }
    // Set by the PopulationService row, which therefore has to come before the row that calls this
    // method.
    if (PlayBindings.PopulationSystem)
    {
        PlayBindings.PopulationSystem->SetViewLocation(GetActorLocation());
    }
    if (CombatComponent)
    {
        UPlayerCombatComponent& Combat = *CombatComponent;
        // Focus mode binds the same handler to the viewed-target event as well, so the marker then
        // answers to both.
        BindOnce(Combat.PlayerEvents.OnLockTargetChanged, this, "ActivateCombatIndicator", &ThisClass::ActivateCombatIndicator);
        BindOnce(Combat.PlayerEvents.OnLockTargetAttackWarning, this, "UpdateAttackWarning", &ThisClass::UpdateAttackWarning);
        BindOnce(Combat.PlayerEvents.OnWeakspotExploited, this, "OnWeakspotExploited", &ThisClass::OnWeakspotExploited);
        // The started event shows the helper's widgets. The performed event and the removal of the
        // attacking helper, bound below, take them down again.
        BindOnce(Combat.PlayerEvents.OnHelperStartedAttack, this, "ShowHelperAttackIndicator", &ThisClass::ShowHelperAttackIndicator);
        BindOnce(Combat.PlayerEvents.OnHelperPerformedAttack, this, "OnHelperAttackFinished", &ThisClass::OnHelperAttackFinished);
        BindOnce(Combat.PlayerEvents.OnFocusOnHelperChanged, this, "AddHelperLookAtTarget", &ThisClass::AddHelperLookAtTarget);
        BindOnce(Combat.PlayerEvents.OnHardLockTarget, this, "EnableHardLockOnTarget", &ThisClass::EnableHardLockOnTarget);
        BindOnce(Combat.PlayerEvents.OnPlayerParriedAttack, this, "OnPlayerParriedAttack", &ThisClass::OnPlayerParriedAttack);
        BindOnce(Combat.PlayerEvents.OnCurrentlyAttackingHelperRemoved, this, "HideHelperAttackIndicator", &ThisClass::HideHelperAttackIndicator);
        // The character base's instant-damage hook hears the combat's damage too; held weakly like the rest.
        if (!PlayBindings.DamageTakenHandle.IsValid())
        {
            // The handle is not reset at end play, so the check above keeps a later begin play
            // from broadcasting each hit twice.
            PlayBindings.DamageTakenHandle = Combat.Events.OnDamageTakenNative.AddWeakLambda(this, [this] { OnInstantDamageReceived.Broadcast(); });
        }
    }
    if (auto* CombatService = WorldServiceOfActor<UCombatSubsystem>(*this))
    {
        // The service reports the deaths of other characters too, so the handler picks out the
        // player's own kills.
        BindOnce(CombatService->OnCharacterDied, this, "OnCharacterDied", &ThisClass::OnCharacterDied);
    }
}

// Connects the player to traits, levels and abilities, and ties the number of revives to its
// limit. BindOnce and the handle check let it run again without doubling a listener.
void AQuillstonePlayerCharacter::BindCharacterDevelopment()
{
    if (auto* Development = GameServiceOfActor<UCharacterDevelopmentSubsystem>(*this))
    {
        BindOnce(Development->OnTraitsReset, this, "OnTraitsReset", &ThisClass::OnTraitsReset);
        BindOnce(Development->OnTraitBoughtConfirmed, this, "OnTraitBought", &ThisClass::OnTraitBought);
        BindOnce(Development->OnLevelUp, this, "OnLevelUp", &ThisClass::OnLevelUp);
        BindOnce(Development->OnTraitUnlockedConfirmed, this, "OnTraitUnlocked", &ThisClass::OnTraitUnlocked);
        BindOnce(Development->OnActiveAbilityChanged, this, "OnActiveAbilityChanged", &ThisClass::OnActiveAbilityChanged);
    }
    // The development side of the player: a raised or lowered revive limit refills or cuts the revives at once.
    if (AbilitySystemComponent && !PlayBindings.BloodRevivesLimitHandle.IsValid() &&
        AbilitySystemComponent->HasAttributeSetForAttribute(UVampireAttributeSet::GetBloodRevivesLimitAttribute()))
    {
        PlayBindings.BloodRevivesLimitHandle = AbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(UVampireAttributeSet::GetBloodRevivesLimitAttribute())
                                      .AddWeakLambda(this, [this](const FOnAttributeChangeData& Change) {
                                          // The new limit becomes the base number of revives
                                          // whatever was left: with none left a limit raised from
                                          // 2 to 3 sets 3, and with three left a limit lowered to
                                          // 1 sets 1. A resulting change of the attribute is then
                                          // saved by the listener from BindAttributeListeners.
                                          AbilitySystemComponent->SetNumericAttributeBase(UVampireAttributeSet::GetBloodRevivesAttribute(), Change.NewValue);
                                      });
    }
}

// Adds the player's tag listeners to those of the base class. Each handle is kept, because the
// RunBlockingTagListeners row unregisters them at end play.
void AQuillstonePlayerCharacter::BindRunBlockingTagEvents()
{
    Super::BindRunBlockingTagEvents();
    if (!AbilitySystemComponent)
    {
        return;
    }
    for (const FGameplayTag& Tag : GetDefault<UPlayerConfigSettings>()->FocusInterruptingTags)
    {
        PlayBindings.FocusInterruptingHandles.emplace_back(Tag, AbilitySystemComponent->RegisterGameplayTagEvent(Tag).AddWeakLambda(this, [this](FGameplayTag, int32 Count) {
            // Gaining an interrupting tag ends focus mode. Losing it, with a count of 0, does
            // nothing, so focus mode does not come back by itself.
            if (Count > 0)
            {
                EndFocusMode();
            }
        }));
    }
    PlayBindings.VampireTagHandle = AbilitySystemComponent->RegisterGameplayTagEvent(TAG_Player_IsVampire).AddUObject(this, &ThisClass::OnVampireTagChanged);
    // One tag event drives two player events: a count above 0 announces the start of drinking, a
    // count of 0 its end.
    PlayBindings.DrinkBloodTagHandle = AbilitySystemComponent->RegisterGameplayTagEvent(TAG_Abilities_DrinkBlood).AddWeakLambda(this, [this](FGameplayTag, int32 Count) {
        (Count > 0 ? PlayerEvents.OnBloodDrinkingStarted : PlayerEvents.OnBloodDrinkingEnded).Broadcast();
    });
    // Registered for the soldiers' power; the player does not react to it.
    PlayBindings.StrongSoldiersTagHandle = AbilitySystemComponent->RegisterGameplayTagEvent(TAG_Abilities_StrongSoldiers).AddWeakLambda(this, [](FGameplayTag, int32) {});
}

// --- montages ---

void AQuillstonePlayerCharacter::LinkControlRigAnimLayer()
{
    UAnimInstance* Anim = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    const TSubclassOf<UAnimInstance> Layer = GetControlRigAnimLayer();
    // A layer class that is empty or no animation instance class is passed over, and the mesh
    // keeps its current layers.
    if (Anim && Layer && Layer->IsChildOf(UAnimInstance::StaticClass()))
    {
        // Linked layers belong to one animation instance, so this runs again whenever the mesh
        // gets a new one.
        Anim->LinkAnimClassLayers(Layer);
    }
}

// Links and unlinks the same layer class, so the two calls undo each other. Without an animation
// instance or a layer class the request has no effect and is not remembered.
void AQuillstonePlayerCharacter::SetFocusAnimLayersActive(bool bActive)
{
    UAnimInstance* Anim = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    if (!Anim || !FocusAbilitiesAnimLayer)
    {
        return;
    }
    if (bActive)
    {
        Anim->LinkAnimClassLayers(FocusAbilitiesAnimLayer);
    }
    else
    {
        Anim->UnlinkAnimClassLayers(FocusAbilitiesAnimLayer);
    }
}

// Called once from begin play and again on each change of animation instance, since the montage
// events belong to the instance.
void AQuillstonePlayerCharacter::BindMontageDelegates()
{
    UAnimInstance* Anim = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    if (!Anim)
    {
        return;
    }
    // Skips an instance already bound. A second binding would count each montage's tags twice.
    if (!Anim->OnMontageStarted.IsBoundToObject(this))
    {
        Anim->OnMontageStarted.AddUObject(this, &ThisClass::OnMontageStarted);
    }
    if (!Anim->OnMontageEnded.IsBoundToObject(this))
    {
        Anim->OnMontageEnded.AddUObject(this, &ThisClass::OnMontageFinished);
    }
}

// Gives the player the tags configured for the slots a montage plays in, and records what it added
// so that OnMontageFinished can take back the same tags.
void AQuillstonePlayerCharacter::OnMontageStarted(UAnimMontage* Montage)
{
    if (!Montage || !AbilitySystemComponent || IsInCinematicMode())
    {
        return;
    }
    std::vector<FGameplayTag> Added;
    for (const auto& [Slot, Tag] : GetDefault<UPlayerConfigSettings>()->MontageSlotTags)
    {
        // A slot counts once however many tracks use it: two tracks in one slot add its tag once,
        // while tracks in two configured slots add the tag of each.
        const bool bUsesSlot = std::any_of(Montage->SlotAnimTracks.begin(), Montage->SlotAnimTracks.end(),
                                           [Slot](const FSlotAnimationTrack& Track) { return Track.SlotName == Slot; });
        if (bUsesSlot && Tag.IsValid())
        {
            AbilitySystemComponent->AddLooseGameplayTag(Tag);
            Added.push_back(Tag);
        }
    }
    if (!Added.empty())
    {
        // Montages that added no tag get no entry, so their end finds nothing to undo.
        MontageSlotTagsAdded.emplace_back(Montage, std::move(Added));
    }
}

// Runs for completed and interrupted montages alike, as the flag that tells them apart is ignored.
void AQuillstonePlayerCharacter::OnMontageFinished(UAnimMontage* Montage, bool)
{
    // Only what this montage's start added comes off: a montage started in cinematic mode added nothing, and the
    // counts other sources hold stay.
    const auto Found = std::find_if(MontageSlotTagsAdded.begin(), MontageSlotTagsAdded.end(), [Montage](const auto& Entry) { return Entry.first.Get() == Montage; });
    if (Found == MontageSlotTagsAdded.end())
    {
        return;
    }
    if (AbilitySystemComponent)
    {
        for (const FGameplayTag& Tag : Found->second)
        {
            AbilitySystemComponent->RemoveLooseGameplayTag(Tag);
        }
    }
    // Erased even when the ability system is gone, so a later end of the same montage cannot match
    // a stale entry.
    MontageSlotTagsAdded.erase(Found);
}

// --- handlers of services ---

namespace
{
// Does nothing without the achievements service. It keeps no memory of earlier calls, so its
// callers may ask for the same achievement more than once.
void Unlock(const AActor& Player, const char* AchievementId)
{
    if (auto* Achievements = GameServiceOfActor<UVantrelAchievementsSubsystem>(Player))
    {
        Achievements->UnlockAchievementById(FName(AchievementId), 100.0f);
    }
}

// Whether Count reaches the achievement's threshold (never without the service or a threshold).
bool Reaches(const AActor& Player, int32 Count, FGameplayTag AchievementTag)
{
    const auto* Achievements = GameServiceOfActor<UVantrelAchievementsSubsystem>(Player);
    // Reaching the threshold is enough: with a threshold of 10, a count of 9 fails, while 10 and
    // any count above it pass.
    return Achievements && Count >= Achievements->GetAchievementThreshold(AchievementTag);
}

// Each preset is switched by its own name, so ending one state, such as drinking, sends nothing
// about the combat or hunger presets.
void SetLightbarPreset(const AActor& Player, const char* Preset, bool bActive)
{
    if (auto* Lightbar = WorldServiceOfActor<UGamepadLightbarManager>(Player))
    {
        bActive ? Lightbar->ActivatePreset(Preset) : Lightbar->DeactivatePreset(Preset);
    }
}
} // namespace

void AQuillstonePlayerCharacter::OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer)
{
    // Keeps only kills made by this player. The last test leaves out the player's own death when
    // the player is also named as the killer.
    if (!CombatComponent || Killer != CombatComponent || Victim == CombatComponent)
    {
        return;
    }
    if (Reaches(*this, CombatComponent->GetCounts().Kills, TAG_System_Achievement_Untouchable))
    {
        Unlock(*this, "ACH_Untouchable");
    }
}

void AQuillstonePlayerCharacter::OnPlayerParriedAttack(AActor*)
{
    // The count is read from the combat component, so the attacker passed with the event is not
    // needed.
    if (CombatComponent && Reaches(*this, CombatComponent->GetCounts().Parries, TAG_System_Achievement_MasterOfDefence))
    {
        Unlock(*this, "ACH_Master_of_Defence");
    }
}

void AQuillstonePlayerCharacter::OnVampireUrgeForced(bool bForced)
{
    if (bForced)
    {
        Unlock(*this, "ACH_Primal_Instinct");
    }
}

void AQuillstonePlayerCharacter::OnCombatModeChanged()
{
    // The event carries no mode, so the current one is read here. Without a combat component the
    // preset is switched off.
    SetLightbarPreset(*this, "Combat", CombatComponent && CombatComponent->GetCombatMode() != ECombatModeType::None);
}

// Reads 0 when the ability system or the vampire attribute set is missing, so the drinking
// handlers can compare values without checks of their own.
float AQuillstonePlayerCharacter::GetCurrentBlood() const
{
    const FGameplayAttribute Blood = UVampireAttributeSet::GetBloodAttribute();
    return AbilitySystemComponent && AbilitySystemComponent->HasAttributeSetForAttribute(Blood) ? AbilitySystemComponent->GetNumericAttribute(Blood) : 0.0f;
}

void AQuillstonePlayerCharacter::OnDrinkBloodSubsystemBloodDrinkingStarted(AActor*)
{
    // Remembered until the matching stop, which compares against it to see whether drinking raised
    // the blood.
    BloodAtDrinkStart = GetCurrentBlood();
    SetLightbarPreset(*this, "DrinkingBlood", true);
}

void AQuillstonePlayerCharacter::OnDrinkBloodSubsystemBloodDrinkingStopped(AActor*)
{
    // A stop without a start it saw measures nothing.
    if (BloodAtDrinkStart && GetCurrentBlood() > *BloodAtDrinkStart)
    {
        const UQuestSystemInterface* Quests = GameServiceOfActor<UQuestSystemInterface>(*this);
        if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
        {
            // Counts a drink only if the blood rose: from 40 to 55 adds one, from 40 to 40 adds
            // nothing. An absent fact reads 0, so the first such drink stores 1.
            Facts->FactSetInt(TAG_System_Achievement_BalancedDiet, Facts->FactGetInt(TAG_System_Achievement_BalancedDiet) + 1);
        }
    }
    // Emptied whether or not the drink counted, so a second stop without a new start is not
    // measured against an old value.
    BloodAtDrinkStart.reset();
    SetLightbarPreset(*this, "DrinkingBlood", false);
}

// Turns the button's state into single start and end calls: the inputs true, true, false give one
// start and one end.
void AQuillstonePlayerCharacter::InputInteraction(bool bValue)
{
    const bool bWasPressed = MovementInput.bInteractionPressed;
    // Stored before the return below, so the state stays current even while there is no activator
    // to tell.
    MovementInput.bInteractionPressed = bValue;
    if (!InteractableActivator || bValue == bWasPressed)
    {
        return;
    }
    if (bValue)
    {
        InteractableActivator->StartInteractionWithTarget();
    }
    else
    {
        InteractableActivator->EndInteractionWithTarget();
    }
}

void AQuillstonePlayerCharacter::OnVampireHungerLevelChanged(EVampireHunger VampireHungerLevel)
{
    // Only the High level counts as hungry; a change to another level switches the preset off.
    const bool bHungry = VampireHungerLevel == EVampireHunger::High;
    SetLightbarPreset(*this, "Hungry", bHungry);
    if (bHungry && InteractableActivator)
    {
        // Reaching High ends the interaction in progress. The pressed state is left as it is, so
        // releasing the button later still sends its own end call.
        InteractableActivator->EndInteractionWithTarget();
    }
}
