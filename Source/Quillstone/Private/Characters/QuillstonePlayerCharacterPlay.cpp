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
#include "AudioAnimationSubsystems.h"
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

namespace
{
using ThisClass = AQuillstonePlayerCharacter;

UGameInstance* GameInstanceOfActor(const AActor& Actor)
{
    UWorld* World = Actor.GetWorld();
    return World ? World->GetGameInstance() : nullptr;
}

template <typename T>
T* GameServiceOfActor(const AActor& Actor)
{
    UGameInstance* GameInstance = GameInstanceOfActor(Actor);
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}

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
    Event.AddUnique(TEvent::FDelegate::Create(Player, FName(Name), Method));
}
} // namespace

void AQuillstonePlayerCharacter::BeginPlay()
{
    // The humanoid runs the set-up from its begin play once the save system is ready.
    bSetupDone = false;
    bAttributesRegistered = false;
    for (int32 Step = 1; Step <= BeginPlayStepCount; ++Step)
    {
        RunBeginPlayStep(Step);
    }
}

void AQuillstonePlayerCharacter::RunBeginPlayStep(int32 Step)
{
    switch (Step)
    {
    case 1:
        Super::BeginPlay();
        break;
    case 2:
        if (const auto* State = Cast<AQuillstonePlayerStateBase>(GetPlayerState()))
        {
            BloodBar = State->BloodBar;
            VampireAttributeSet = BloodBar ? BloodBar->VampireAttributeSet : nullptr;
        }
        break;
    case 3:
        // The exploration camera is the bottom of the camera's stack for the whole game.
        if (FollowCamera)
        {
            GetDefault<UPlayerCameraSettings>()->ApplyTo(*FollowCamera);
            FollowCamera->PushDefaultExplorationCameraMode();
        }
        break;
    case 4:
    {
        if (!AbilitySystemComponent)
        {
            break;
        }
        const auto Bind = [this](const FGameplayAttribute& Attribute, auto Handler) {
            SavedAttributeHandles.emplace_back(Attribute, AbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(Attribute).AddWeakLambda(
                                                              this, [this, Handler](const FOnAttributeChangeData& Change) { Handler(*this, Change.NewValue, Change.OldValue); }));
        };
        const auto Saved = [](ESavedAttributeType Key) {
            return [Key](ThisClass& Player, float NewValue, float) { Player.WriteSavedAttribute(uint8(Key), NewValue); };
        };
        if (AbilitySystemComponent->HasAttributeSetForAttribute(UPlayerAttributeSet::GetActiveFocusRangeAttribute()))
        {
            Bind(UPlayerAttributeSet::GetActiveFocusRangeAttribute(), [](ThisClass& Player, float NewValue, float OldValue) { Player.OnActiveFocusRangeChanged(NewValue, OldValue); });
        }
        ApplyFormForCurrentPhase();
        Bind(UVampireAttributeSet::GetBloodAttribute(), [](ThisClass& Player, float NewValue, float OldValue) {
            Player.OnBloodChanged.Broadcast(NewValue, OldValue);
            Player.WriteSavedAttribute(uint8(ESavedAttributeType::Blood), NewValue);
        });
        Bind(UVampireAttributeSet::GetBloodPermDamageAttribute(), Saved(ESavedAttributeType::BloodPermDamage));
        Bind(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(), Saved(ESavedAttributeType::BloodHealthRestoration));
        Bind(UVampireAttributeSet::GetBloodRevivesAttribute(), Saved(ESavedAttributeType::BloodRevives));
        Bind(UPlayerAttributeSet::GetChargedActionSlotsAttribute(),
             [](ThisClass& Player, float NewValue, float OldValue) { Player.ChargedActionSlotsChanged.Broadcast(NewValue, OldValue); });
        Bind(UVampireAttributeSet::GetMutationChargedAttribute(), Saved(ESavedAttributeType::MutationCharged));
        Bind(UVampireAttributeSet::GetMutationLevelAttribute(), Saved(ESavedAttributeType::MutationLevel));
        if (const float Charges = UVantrelInventorySettings::Get()->PlayerStartingQuickSlotItemStack; Charges > 0.0f)
        {
            AbilitySystemComponent->SetNumericAttributeBase(UPlayerAttributeSet::GetMaxQuickSlotItemStackAttribute(), Charges);
        }
        break;
    }
    case 5:
        if (AbilitySystemComponent)
        {
            AbilitySystemComponent->AddLooseGameplayTag(TAG_OstraAI_Def_IsPlayer);
        }
        break;
    case 6:
        PopulationSystem = WorldServiceOfActor<UPopulationSystemInterface>(*this);
        break;
    case 7:
        if (!IsPlayerControlled())
        {
            break;
        }
        if (auto* Mappins = GameServiceOfActor<UMappinSystemInterface>(*this))
        {
            const USceneComponent* Root = GetRootComponent();
            const FVector Location = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
            const double Yaw = Root ? Root->GetComponentRotation().Yaw : 0.0;
            PlayerMappinHandle = Mappins->CreatePlayerMappin(Location, FRotator(0.0, Yaw, 0.0));
        }
        if (PopulationSystem)
        {
            PopulationSystem->SetViewLocation(GetActorLocation());
        }
        if (CombatComponent)
        {
            UPlayerCombatComponent& Combat = *CombatComponent;
            BindOnce(Combat.OnLockTargetChanged, this, "ActivateCombatIndicator", &ThisClass::ActivateCombatIndicator);
            BindOnce(Combat.OnLockTargetAttackWarning, this, "UpdateAttackWarning", &ThisClass::UpdateAttackWarning);
            BindOnce(Combat.OnWeakspotExploited, this, "OnWeakspotExploited", &ThisClass::OnWeakspotExploited);
            BindOnce(Combat.OnHelperStartedAttack, this, "ShowHelperAttackIndicator", &ThisClass::ShowHelperAttackIndicator);
            BindOnce(Combat.OnHelperPerformedAttack, this, "OnHelperAttackFinished", &ThisClass::OnHelperAttackFinished);
            BindOnce(Combat.OnFocusOnHelperChanged, this, "AddHelperLookAtTarget", &ThisClass::AddHelperLookAtTarget);
            BindOnce(Combat.OnHardLockTarget, this, "EnableHardLockOnTarget", &ThisClass::EnableHardLockOnTarget);
            BindOnce(Combat.OnPlayerParriedAttack, this, "OnPlayerParriedAttack", &ThisClass::OnPlayerParriedAttack);
            BindOnce(Combat.OnCurrentlyAttackingHelperRemoved, this, "HideHelperAttackIndicator", &ThisClass::HideHelperAttackIndicator);
            // The character base's hook, which does nothing for the player; held weakly like the rest.
            if (!DamageTakenHandle.IsValid())
            {
                DamageTakenHandle = Combat.OnDamageTakenNative.AddUObject(this, &ThisClass::OnInstantDamageReceived);
            }
        }
        if (auto* CombatService = WorldServiceOfActor<UCombatSubsystem>(*this))
        {
            BindOnce(CombatService->OnCharacterDied, this, "OnCharacterDied", &ThisClass::OnCharacterDied);
        }
        break;
    case 8:
        // The policy survives saves as a fact; a game without the fact reads 0 and follows the time of day.
        if (const UQuestSystemInterface* Quests = GameServiceOfActor<UQuestSystemInterface>(*this))
        {
            if (const UFactsDB* Facts = Quests->GetFactsDB())
            {
                SetFormSelectionPolicy(EPlayerFormSelectionPolicy(uint8(Facts->FactGetInt(TAG_System_Player_Form))));
            }
        }
        break;
    case 9:
        if (!LinkControlRigHandle.IsValid())
        {
            LinkControlRigHandle = OnAnimInstanceChanged.AddUObject(this, &ThisClass::LinkControlRigAnimLayer);
        }
        BindMontageDelegates();
        if (!BindMontagesHandle.IsValid())
        {
            BindMontagesHandle = OnAnimInstanceChanged.AddUObject(this, &ThisClass::BindMontageDelegates);
        }
        break;
    case 10:
        if (UCapsuleComponent* Capsule = GetCapsuleComponent(); Capsule && !CapsuleBeginOverlapHandle.IsValid())
        {
            CapsuleBeginOverlapHandle = Capsule->OnComponentBeginOverlap.AddWeakLambda(
                this, [this](UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool, const FHitResult&) { OnOverlapBegin(Other); });
            CapsuleEndOverlapHandle = Capsule->OnComponentEndOverlap.AddWeakLambda(
                this, [this](UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32) { OnOverlapEnd(Other); });
        }
        break;
    case 11:
    {
        // The player looks where the camera looks, for as long as nothing more important claims its eyes.
        const UQuillstoneSettings* Settings = GetDefault<UQuillstoneSettings>();
        FQuillstoneLookAtTargetTransientTracking Tracking;
        Tracking.TrackingConfig = Settings->DefaultLookAtTargetTrackingConfig.Get();
        FQuillstoneLookAtRegularTurning Turning;
        Turning.TurnConfig = Settings->DefaultLookAtTurnConfig.Get();
        FQuillstoneControllerLookAtTarget Target;
        Target.Priority = 0;
        Target.Type = EQuillstoneLookAtTargetType::Permanent;
        Target.Tracking = FInstancedStruct::Make(Tracking);
        Target.Turning = FInstancedStruct::Make(Turning);
        AddLookAtTarget(FInstancedStruct::Make(Target));
        break;
    }
    case 12:
        if (DeathAnimations)
        {
            DeathAnimations->PrepareForForm(uint8(Form));
        }
        break;
    case 13:
        // These stay bound after end play: each holds the player weakly, so an inventory that outlives it never
        // calls it.
        if (InventoryComponent)
        {
            if (!EquipmentSlotChangedHandle.IsValid())
            {
                EquipmentSlotChangedHandle = InventoryComponent->OnEquipmentSlotChangedNative.AddUObject(this, &ThisClass::OnEquipmentInSlotChanged);
            }
            if (!InventorySoldHandle.IsValid())
            {
                InventorySoldHandle = InventoryComponent->OnInventorySold.AddUObject(this, &ThisClass::OnInventorySold);
            }
            if (!ItemAddedHandle.IsValid())
            {
                ItemAddedHandle = InventoryComponent->OnItemAddedNative.AddUObject(this, &ThisClass::OnItemAdded);
            }
        }
        break;
    case 14:
        if (!FocusModeStartedHandle.IsValid())
        {
            FocusModeStartedHandle = OnFocusModeStarted.AddUObject(this, &ThisClass::ShowViewedHittableEnemyBar);
            FocusModeEndedHandle = OnFocusModeEnded.AddUObject(this, &ThisClass::HideViewedHittableEnemyBar);
        }
        break;
    case 15:
        if (auto* Development = GameServiceOfActor<UCharacterDevelopmentSubsystem>(*this))
        {
            BindOnce(Development->OnTraitsReset, this, "OnTraitsReset", &ThisClass::OnTraitsReset);
            BindOnce(Development->OnTraitBoughtConfirmed, this, "OnTraitBought", &ThisClass::OnTraitBought);
            BindOnce(Development->OnLevelUp, this, "OnLevelUp", &ThisClass::OnLevelUp);
            BindOnce(Development->OnTraitUnlockedConfirmed, this, "OnTraitUnlocked", &ThisClass::OnTraitUnlocked);
            BindOnce(Development->OnActiveAbilityChanged, this, "OnActiveAbilityChanged", &ThisClass::OnActiveAbilityChanged);
        }
        // The development side of the player: a raised or lowered revive limit refills or cuts the revives at once.
        if (AbilitySystemComponent && !BloodRevivesLimitHandle.IsValid() &&
            AbilitySystemComponent->HasAttributeSetForAttribute(UVampireAttributeSet::GetBloodRevivesLimitAttribute()))
        {
            BloodRevivesLimitHandle = AbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(UVampireAttributeSet::GetBloodRevivesLimitAttribute())
                                          .AddWeakLambda(this, [this](const FOnAttributeChangeData& Change) {
                                              AbilitySystemComponent->SetNumericAttributeBase(UVampireAttributeSet::GetBloodRevivesAttribute(), Change.NewValue);
                                          });
        }
        break;
    case 16:
        if (WorldBorderHandler)
        {
            WorldBorderHandler->MarkAsGarbage();
        }
        WorldBorderHandler = NewObject<UWorldBorderHandler>(this);
        WorldBorderHandler->Initialize(this);
        break;
    case 17:
        if (auto* Dialogues = WorldServiceOfActor<UVantrelDialogueSubsystem>(*this))
        {
            BindOnce(Dialogues->OnLastVampireUrgeForced, this, "OnVampireUrgeForced", &ThisClass::OnVampireUrgeForced);
        }
        break;
    case 18:
        if (auto* Drinking = GameServiceOfActor<UDrinkBloodSubsystem>(*this); Drinking && !DrinkingStartedHandle.IsValid())
        {
            DrinkingStartedHandle = Drinking->OnBloodDrinkingStarted.AddUObject(this, &ThisClass::OnDrinkBloodSubsystemBloodDrinkingStarted);
            DrinkingStoppedHandle = Drinking->OnBloodDrinkingStopped.AddUObject(this, &ThisClass::OnDrinkBloodSubsystemBloodDrinkingStopped);
        }
        break;
    case 19:
        if (auto* Hunger = GameServiceOfActor<UVampireHungerSubsystem>(*this))
        {
            BindOnce(Hunger->OnVampireHungerLevelChanged, this, "OnVampireHungerLevelChanged", &ThisClass::OnVampireHungerLevelChanged);
        }
        break;
    case 20:
        if (CombatComponent)
        {
            BindOnce(CombatComponent->OnCombatModeChanged, this, "OnCombatModeChanged", &ThisClass::OnCombatModeChanged);
        }
        break;
    case 21:
        // The player's voice never goes quiet for being far from the listener.
        if (UAkComponent* Voice = GetCinematicAudioComponent())
        {
            Voice->SetCanBeVirtualised(false);
        }
        break;
    case 22:
        if (AudioPersistencyComponent)
        {
            AudioPersistencyComponent->SetPersistentID(GetPersistentID());
        }
        break;
    case 23:
        if (!ReactionDialogue.IsNull())
        {
            UAssetManager::GetStreamableManager().RequestAsyncLoad(ReactionDialogue.ToSoftObjectPath(), FStreamableDelegate::CreateWeakLambda(this, [this] {
                LoadedReactionDialogue = ReactionDialogue.Get();
            }));
        }
        break;
    default:
        break;
    }
}

void AQuillstonePlayerCharacter::EndPlay(EEndPlayReason Reason)
{
    for (int32 Step = 1; Step <= EndPlayStepCount; ++Step)
    {
        RunEndPlayStep(Step, Reason);
    }
}

void AQuillstonePlayerCharacter::RunEndPlayStep(int32 Step, EEndPlayReason Reason)
{
    UWorld* World = GetWorld();
    switch (Step)
    {
    case 1:
        Super::EndPlay(Reason);
        break;
    case 2:
        // Destroying the handler clears its pending fade.
        if (WorldBorderHandler)
        {
            WorldBorderHandler->MarkAsGarbage();
            WorldBorderHandler = nullptr;
        }
        break;
    case 3:
        OnFocusModeStarted.Remove(FocusModeStartedHandle);
        OnFocusModeEnded.Remove(FocusModeEndedHandle);
        FocusModeStartedHandle.Reset();
        FocusModeEndedHandle.Reset();
        break;
    case 4:
        if (InventoryComponent && InventoryBindingHandle.IsValid())
        {
            InventoryComponent->OnItemAddedNative.Remove(InventoryBindingHandle);
        }
        InventoryBindingHandle.Reset();
        break;
    case 5:
        // The pin goes with the pawn that made it, also when the controller already let the pawn go.
        if (auto* Mappins = PlayerMappinHandle != -1 ? GameServiceOfActor<UMappinSystemInterface>(*this) : nullptr)
        {
            Mappins->RemoveMappin(PlayerMappinHandle);
        }
        PlayerMappinHandle = -1;
        // Likewise the player's stub lets go of this pawn, possessed or not.
        if (const auto* Stubs = WorldServiceOfActor<UActorStubSystemInterface>(*this))
        {
            if (UActorStub* Current = Stubs->GetPlayerStub(); Current && Current->GetPawn() == this)
            {
                Current->ClearSpawnedPawn();
            }
        }
        break;
    case 6:
        OnAnimInstanceChanged.Remove(LinkControlRigHandle);
        OnAnimInstanceChanged.Remove(BindMontagesHandle);
        LinkControlRigHandle.Reset();
        BindMontagesHandle.Reset();
        if (UCapsuleComponent* Capsule = GetCapsuleComponent())
        {
            Capsule->OnComponentBeginOverlap.Remove(CapsuleBeginOverlapHandle);
            Capsule->OnComponentEndOverlap.Remove(CapsuleEndOverlapHandle);
        }
        CapsuleBeginOverlapHandle.Reset();
        CapsuleEndOverlapHandle.Reset();
        if (World)
        {
            VinesOverlapTracker.Clear(World->GetTimerManager());
            FireOverlapTracker.Clear(World->GetTimerManager());
        }
        break;
    case 7:
        if (auto* PoseMockup = WorldServiceOfActor<UAudioAnimPoseMockupSubsystem>(*this))
        {
            PoseMockup->ForgetMainCharacter(this);
        }
        if (auto* NotifyProcessing = WorldServiceOfActor<UAudioAnimationNotifyProcessingSubsystem>(*this))
        {
            NotifyProcessing->ClearReferenceCharacter(this);
        }
        break;
    case 8:
        if (World && HelperIndicatorTimerHandle.IsValid())
        {
            World->GetTimerManager().ClearTimer(HelperIndicatorTimerHandle);
        }
        HelperIndicatorTimerHandle.Invalidate();
        break;
    case 9:
        PopulationSystem = nullptr;
        break;
    case 10:
        if (InventoryComponent)
        {
            InventoryComponent->OnInventorySold.Remove(InventorySoldHandle);
        }
        InventorySoldHandle.Reset();
        if (auto* Dialogues = WorldServiceOfActor<UVantrelDialogueSubsystem>(*this))
        {
            Dialogues->OnLastVampireUrgeForced.Remove(this, FName("OnVampireUrgeForced"));
        }
        if (auto* Drinking = GameServiceOfActor<UDrinkBloodSubsystem>(*this))
        {
            Drinking->OnBloodDrinkingStarted.Remove(DrinkingStartedHandle);
            Drinking->OnBloodDrinkingStopped.Remove(DrinkingStoppedHandle);
        }
        DrinkingStartedHandle.Reset();
        DrinkingStoppedHandle.Reset();
        if (auto* Hunger = GameServiceOfActor<UVampireHungerSubsystem>(*this))
        {
            Hunger->OnVampireHungerLevelChanged.Remove(this, FName("OnVampireHungerLevelChanged"));
        }
        if (CombatComponent)
        {
            CombatComponent->OnCombatModeChanged.Remove(this, FName("OnCombatModeChanged"));
        }
        // The listeners on the player's own ability system go with it.
        if (AbilitySystemComponent)
        {
            AbilitySystemComponent->UnregisterGameplayTagEvent(VampireTagHandle, TAG_Player_IsVampire);
            AbilitySystemComponent->UnregisterGameplayTagEvent(StrongSoldiersTagHandle, TAG_Abilities_StrongSoldiers);
            AbilitySystemComponent->UnregisterGameplayTagEvent(DrinkBloodTagHandle, TAG_Abilities_DrinkBlood);
            for (const auto& [Tag, Handle] : FocusInterruptingHandles)
            {
                AbilitySystemComponent->UnregisterGameplayTagEvent(Handle, Tag);
            }
            for (const auto& [Tag, Handle] : QuickslotInputHandles)
            {
                AbilitySystemComponent->UnregisterGameplayTagEvent(Handle, Tag);
            }
        }
        VampireTagHandle.Reset();
        StrongSoldiersTagHandle.Reset();
        DrinkBloodTagHandle.Reset();
        FocusInterruptingHandles.clear();
        QuickslotInputHandles.clear();
        bSetupDone = false;
        break;
    default:
        break;
    }
}

void AQuillstonePlayerCharacter::BindRunBlockingTagEvents()
{
    Super::BindRunBlockingTagEvents();
    if (!AbilitySystemComponent)
    {
        return;
    }
    for (const FGameplayTag& Tag : GetDefault<UPlayerConfigSettings>()->FocusInterruptingTags)
    {
        FocusInterruptingHandles.emplace_back(Tag, AbilitySystemComponent->RegisterGameplayTagEvent(Tag).AddWeakLambda(this, [this](FGameplayTag, int32 Count) {
            if (Count > 0)
            {
                EndFocusMode();
            }
        }));
    }
    VampireTagHandle = AbilitySystemComponent->RegisterGameplayTagEvent(TAG_Player_IsVampire).AddUObject(this, &ThisClass::OnVampireTagChanged);
    DrinkBloodTagHandle = AbilitySystemComponent->RegisterGameplayTagEvent(TAG_Abilities_DrinkBlood).AddWeakLambda(this, [this](FGameplayTag, int32 Count) {
        (Count > 0 ? OnBloodDrinkingStarted : OnBloodDrinkingEnded).Broadcast();
    });
    // Registered for the soldiers' power; the player does not react to it.
    StrongSoldiersTagHandle = AbilitySystemComponent->RegisterGameplayTagEvent(TAG_Abilities_StrongSoldiers).AddWeakLambda(this, [](FGameplayTag, int32) {});
}

// --- montages ---

void AQuillstonePlayerCharacter::LinkControlRigAnimLayer()
{
    UAnimInstance* Anim = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    const TSubclassOf<UAnimInstance> Layer = GetControlRigAnimLayer();
    if (Anim && Layer && Layer->IsChildOf(UAnimInstance::StaticClass()))
    {
        Anim->LinkAnimClassLayers(Layer);
    }
}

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

void AQuillstonePlayerCharacter::BindMontageDelegates()
{
    UAnimInstance* Anim = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    if (!Anim)
    {
        return;
    }
    if (!Anim->OnMontageStarted.IsBoundToObject(this))
    {
        Anim->OnMontageStarted.AddUObject(this, &ThisClass::OnMontageStarted);
    }
    if (!Anim->OnMontageEnded.IsBoundToObject(this))
    {
        Anim->OnMontageEnded.AddUObject(this, &ThisClass::OnMontageFinished);
    }
}

void AQuillstonePlayerCharacter::OnMontageStarted(UAnimMontage* Montage)
{
    if (!Montage || !AbilitySystemComponent || IsInCinematicMode())
    {
        return;
    }
    std::vector<FGameplayTag> Added;
    for (const auto& [Slot, Tag] : GetDefault<UPlayerConfigSettings>()->MontageSlotTags)
    {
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
        MontageSlotTagsAdded.emplace_back(Montage, std::move(Added));
    }
}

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
    MontageSlotTagsAdded.erase(Found);
}

// --- handlers of services ---

namespace
{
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
    return Achievements && Count >= Achievements->GetAchievementThreshold(AchievementTag);
}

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
    if (!CombatComponent || Killer != CombatComponent || Victim == CombatComponent)
    {
        return;
    }
    if (Reaches(*this, CombatComponent->KillCount, TAG_System_Achievement_Untouchable))
    {
        Unlock(*this, "ACH_Untouchable");
    }
}

void AQuillstonePlayerCharacter::OnPlayerParriedAttack(AActor*)
{
    if (CombatComponent && Reaches(*this, CombatComponent->ParryCount, TAG_System_Achievement_MasterOfDefence))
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
    SetLightbarPreset(*this, "Combat", CombatComponent && CombatComponent->CurrentCombatMode != ECombatModeType::None);
}

float AQuillstonePlayerCharacter::GetCurrentBlood() const
{
    const FGameplayAttribute Blood = UVampireAttributeSet::GetBloodAttribute();
    return AbilitySystemComponent && AbilitySystemComponent->HasAttributeSetForAttribute(Blood) ? AbilitySystemComponent->GetNumericAttribute(Blood) : 0.0f;
}

void AQuillstonePlayerCharacter::OnDrinkBloodSubsystemBloodDrinkingStarted(AActor*)
{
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
            Facts->FactSetInt(TAG_System_Achievement_BalancedDiet, Facts->FactGetInt(TAG_System_Achievement_BalancedDiet) + 1);
        }
    }
    BloodAtDrinkStart.reset();
    SetLightbarPreset(*this, "DrinkingBlood", false);
}

void AQuillstonePlayerCharacter::InputInteraction(bool bValue)
{
    const bool bWasPressed = bInteractionPressed;
    bInteractionPressed = bValue;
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
    const bool bHungry = VampireHungerLevel == EVampireHunger::High;
    SetLightbarPreset(*this, "Hungry", bHungry);
    if (bHungry && InteractableActivator)
    {
        InteractableActivator->EndInteractionWithTarget();
    }
}
