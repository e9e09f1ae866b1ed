/*
 * Builds the player's pawn and joins it to the game's services: attributes, inventory, appearance,
 * audio, achievements, saving and the human or vampire form. The constructor and the
 * initialisation overrides create and place the components; ApplyAppearanceFromInventory then runs
 * the one-time set-up, which claims the player's stub, restores saved attributes and dresses the
 * body. After that the code is driven by events and by Tick. The form is kept as gameplay tags:
 * ApplyFormForPhase changes them, and OnVampireTagChanged carries the result into FormState and
 * out to listeners. SavedMesh is shared state too: while it is set, the fast-travel body stands in
 * for the character's own mesh.
 */
#include "Characters/QuillstonePlayerCharacter.h"
#include "Animation/AnimSequence.h"
#include "QuillstoneSharedHelpers.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "FactsDB.h"
#include "QuestSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VantrelWorldTags.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Abilities/Buffs/BuffContainerComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/PlayerCameraSettings.h"
#include "CharDevAttributeSet.h"
#include "Audio/AudioAnimationSubsystems.h"
#include "Audio/AudioCharacterEnvironmentComponent.h"
#include "Audio/AudioPlayerCombatComponent.h"
#include "Characters/Components/FallDamageComponent.h"
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Abilities/ClawRideAbility.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Characters/Player/PlayerBlackBox.h"
#include "Characters/Player/QuillstonePlayerDefinition.h"
#include "VantrelAnimInstance.h"
#include "Characters/PlayerDeathAnimationLoader.h"
#include "Characters/QSPlayerMovementComponent.h"
#include "CombatFocusComponent.h"
#include "Components/OstraAudioPersistencyComponent.h"
#include "Framework/CameraShakeSourceComponent.h"
#include "Framework/SphereComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "GameplayWidgetComponent.h"
#include "PlayerAttributeSet.h"
#include "PlayerAttributeSet.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"
#include "ActorStubComponent.h"
#include "ActorStubSystemInterface.h"
#include "CommunityRow.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "NPCCombatComponent.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "VantrelQuestSettings.h"
#include "InventoryComponent.h"
#include "VantrelInventorySettings.h"
#include "Quickslots/QuickslotSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Framework/GameInstance.h"
#include "Characters/Player/WorldBorderHandler.h"
#include "Characters/Components/FallDamageComponent.h"
#include "Characters/Components/WoundContainerComponent.h"
#include "VantrelStatsSettings.h"
#include "VantrelCharacterTags.h"
#include "Framework/Engine.h"
#include "PopulationSystemInterface.h"
#include "QuillstoneGameViewportClient.h"
#include "Object/ClassRegistration.h"
#include "Abilities/CharacterAbilityConfig.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Achievements/VantrelAchievementTags.h"
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "TraitAsset.h"
#include "Animation/AnimationBudgetAllocator.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "StatsConfig.h"
#include "Framework/TimerManager.h"
#include "AttributeSaveSystem.h"
#include "AudioMusicSubsystem.h"
#include "BloodBarComponent.h"
#include "VampireHungerSubsystem.h"
#include "GameFramework/QuillstonePlayerStateBase.h"
#include "Framework/Volume.h"
#include "Core/StringUtils.h"
#include "Components/OVAudioComponent.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"

#include <algorithm>

// Names the class, its config section, the interfaces it answers for and the members exposed as
// properties. A member that is to be set from outside the code needs its entry here as well as its
// declaration.
QS_IMPLEMENT_CLASS(AQuillstonePlayerCharacter, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.template Interface<ISheathedWeaponHolder>();
    C.template Interface<IPlayerCombatComponentProvider>();
    C.template Interface<IQuillstoneInventoryProvider>();
    C.template Interface<IQuillstoneWoundContainerProvider>();
    C.template Interface<IQuillstoneBuffContainerProvider>();
    C.template Interface<IQuillstoneAudioBoneVelocities>();
    C.template Interface<IDebugCheatProvider>();
    C.template Interface<ICharacterVampireStateProvider>();
    C.template Interface<ICombatComponentGetterInterface>();
    C.template Interface<ICharacterReactionDialoguePlayer>();
    C.template Interface<ICharacterDevelopmentPawn>();
    C.template Interface<ICharacterStateProvider>();
    C.template Interface<IFocusModeInterface>();
    C.template Interface<ITorchUser>();
    C.template Interface<IQuillstoneWorldBorderProvider>();
    C.template Interface<IOstraPreTeleportHandlerInterface>();
    C.template Interface<IInputLimitingInterface>();
    QS_PROPERTY(C, DefaultAppearance);
    QS_PROPERTY(C, CombatIndicatorSocketName);
    QS_PROPERTY(C, SheathedWeaponSocketName);
    QS_PROPERTY(C, ScabbardSocketName);
    QS_PROPERTY(C, HeadSocketName);
    QS_PROPERTY(C, SheathedWeaponRelativeTransform);
    QS_PROPERTY(C, ScabbardRelativeTransform);
    QS_PROPERTY(C, DeathAnimations);
    QS_PROPERTY(C, FocusAbilitiesAnimLayer);
})
QS_IMPLEMENT_CLASS(UInputLimitingInterface, "Quillstone")

QS_DECLARE_LOG_CATEGORY(LogQuillstonePlayer);
QS_DEFINE_LOG_CATEGORY(LogQuillstonePlayer, Log);

namespace
{
// The player's movement and character attributes are the player's kinds, made in place of the bases' own.
const bool bPlayerMovementSet =
    ACharacter::SetDefaultSubobjectClass<AQuillstonePlayerCharacter, UQSPlayerMovementComponent>(FName("CharMoveComp"));
// The bool only gives the call a place to run: a namespace-scope initialiser is evaluated during
// static initialisation, before a character is built. The name is the key of the replaced
// subobject, so it has to match the one the base creates it under.
const bool bPlayerAttributesSet =
    ACharacter::SetDefaultSubobjectClass<AQuillstonePlayerCharacter, UPlayerAttributeSet>(FName("CharacterAttributeSet"));
} // namespace

// Creates the player's own components on top of those the bases have made. GetRootComponent,
// GetMesh and InventoryComponent are read here as already built, so this body depends on the base
// constructors having run. Socket names used here have their in-class default values; the sheathed
// weapon and scabbard get their sockets later, in PostInitializeComponents.
AQuillstonePlayerCharacter::AQuillstonePlayerCharacter()
{
    FocusTag = TAG_Player_Focus;
    FocusChargeTag = TAG_Player_Focus_Charge;
    FocusDischargeTag = TAG_Player_Focus_Discharge;

    USceneComponent* Root = GetRootComponent();
    // The player's own object type (NPCs stay pawns): the triggers that watch for the player overlap it, the NPCs'
    // overlap counts and the combat and focus searches tell the player's capsule by it.
    GetCapsuleComponent()->SetCollisionObjectType(PlayerCapsuleObjectType);
    USkeletalMeshComponent* CharacterMesh = GetMesh();
    CharacterMesh->SetAnimInstanceClass(UVantrelAnimInstance::StaticClass());
    MovementAttributeSet = CreateDefaultSubobject<UPlayerMovementAttributeSet>("MovementAttributeSet");
    CombatComponent = CreateDefaultSubobject<UPlayerCombatComponent>("CombatComponent");
    CharDevAttributeSet = CreateDefaultSubobject<UCharDevAttributeSet>("CharDevAttributeSet");
    CombatTargetIndicator = CreateDefaultSubobject<UGameplayWidgetComponent>("GlobalCombatTargetIndicator");
    CombatOpponentBar = CreateDefaultSubobject<UGameplayWidgetComponent>("GlobalCombatHealthBar");
    CombatHelperBar = CreateDefaultSubobject<UGameplayWidgetComponent>("HelperCombatHealthBar");
    CombatHelperIndicator = CreateDefaultSubobject<UGameplayWidgetComponent>("HelperCombatIndicator");
    AttackWarningIndicator = CreateDefaultSubobject<UGameplayWidgetComponent>("GlobalAttackWarningIndicator");
    CombatFocusComponent = CreateDefaultSubobject<UCombatFocusComponent>("Combat Focus");
    FastTravelSkeletal = CreateDefaultSubobject<USkeletalMeshComponent>("FastTravelSkeletal");
    FastTravelSkeletal->SetupAttachment(Root);
    // Visibility is the switch UpdateFastTravelBody watches. A component that started visible
    // would replace the character's mesh on the first Tick.
    FastTravelSkeletal->SetVisibility(false, false);
    BlackBox = CreateDefaultSubobject<UPlayerBlackBox>("BlackBox");
    FollowCamera = CreateDefaultSubobject<UOstraCameraComponent>("FollowCamera");
    FollowCamera->SetupAttachment(Root);
    // The camera does not take the controller's rotation by itself, so its orientation has to come
    // from its own logic or from its parent.
    FollowCamera->bUsePawnControlRotation = false;
    bSwitchCapsuleProfileOnDeath = false;
    CameraShakeSource = CreateDefaultSubobject<UCameraShakeSourceComponent>("Camera Shake Source");
    CameraShakeSource->SetupAttachment(Root);
    SheathedWeaponMesh = CreateDefaultSubobject<UStaticMeshComponent>("Sheathed Weapon");
    ScabbardMesh = CreateDefaultSubobject<UStaticMeshComponent>("Scabbard");
    // Both stowed meshes are worn and move with the body, so they are kept out of navigation and
    // distance-field lighting, which would otherwise have to follow that movement. They hang on
    // the mesh without a socket for now.
    for (UStaticMeshComponent* Stowed : {SheathedWeaponMesh, ScabbardMesh})
    {
        Stowed->bCanEverAffectNavigation = false;
        Stowed->bAffectDistanceFieldLighting = false;
        if (CharacterMesh)
        {
            Stowed->SetupAttachment(CharacterMesh);
        }
    }
    InteractableActivator = CreateDefaultSubobject<UPlayerInteractableActivatorComponent>("Interactable Activator Component");
    ClawRideComponent = CreateDefaultSubobject<UQSCharacterClawRideComponent>("Claw Ride Component");
    ShadowstepComponent = CreateDefaultSubobject<UQSCharacterShadowstepComponent>("Shadowstep Component");
    AntiGravComponent = CreateDefaultSubobject<UQSCharacterAntiGravComponent>("AntiGrav Component");
    SynchronisedAnimationComponent = CreateDefaultSubobject<USynchronisedAnimationComponent>("Synchronised Animation Component");
    FallDamageComponent = CreateDefaultSubobject<UFallDamageComponent>("FallDamageComponent");
    BuffContainerComponent = CreateDefaultSubobject<UBuffContainerComponent>("Buff Container Component");
    StreamingSourceComponent = CreateDefaultSubobject<UWorldPartitionStreamingSourceComponent>("Streaming Source Component");
    AudioCharacterEnvironmentComponent = CreateDefaultSubobject<UAudioCharacterEnvironmentComponent>("AudioCharacterEnvironment");
    AudioPlayerCombatComponent = CreateDefaultSubobject<UAudioPlayerCombatComponent>("AudioPlayerCombatComponent");
    AudioPlayerCombatComponent->SetInventoryComponent(InventoryComponent);
    if (InventoryComponent)
    {
        // Its entry in the inventory service is the player's persistent id, so it is saved with the game.
        InventoryComponent->bIsPlayerInventory = true;
    }
    AudioPersistencyComponent = CreateDefaultSubobject<UOstraAudioPersistencyComponent>("OstraAudioPersistencyComponent");
    HeadHitboxForCrouching = CreateDefaultSubobject<USphereComponent>("Head Hitbox For Crouching");
    if (CharacterMesh)
    {
        HeadHitboxForCrouching->SetupAttachment(CharacterMesh, HeadSocketName);
    }
    HeadHitboxForCrouching->SetSphereRadius(20.0f);
    // The player's two emitters: its body sounds at the capsule, its voice at the head.
    auto* AkRoot = CreateDefaultSubobject<UOVAudioComponent>("AkRoot");
    AkRoot->SetupAttachment(Root);
    // The reference holds a component name, not a pointer, so it must be spelt exactly like the
    // subobject created above. The same holds for AkHead below.
    AkRootComponentRef.ComponentProperty = FName("AkRoot");
    auto* AkHead = CreateDefaultSubobject<UOVAudioComponent>("AkHead");
    if (CharacterMesh)
    {
        AkHead->SetupAttachment(CharacterMesh, HeadSocketName);
    }
    AkHeadComponentRef.ComponentProperty = FName("AkHead");
    // The ambient beds sound from the listener, wherever the emitter hangs.
    auto* AmbientBed = CreateDefaultSubobject<UOVAudioComponent>("AmbientBedOVAudioComponent");
    AmbientBed->SetupAttachment(Root);
    AudioCharacterEnvironmentComponent->AmbientBedComponent = AmbientBed;
    // The head sphere takes no part in collision while the player stands. Crouch turns its queries
    // on and UnCrouch turns them off again, so this is the standing state the two return to.
    HeadHitboxForCrouching->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    // This container is what CancelAbilitiesDisabledInCombat hands to the ability system. An
    // ability that must stop in combat is added here by tag; no other code in that method needs to
    // change.
    AbilitiesDisabledInCombatTags.AddTag(TAG_Abilities_ClawRide);
    AbilitiesDisabledInCombatTags.AddTag(TAG_Abilities_FogForm);
    AbilitiesDisabledInCombatTags.AddTag(TAG_Abilities_AntiGrav);
    AbilitiesDisabledInCombatTags.AddTag(TAG_Abilities_AntiGravWallStep);

    SetCreatureType(FName("Human"));
    // The player's meshes tick on every frame they need to: the budget keeps them registered but decides nothing.
    ForEachComponent<USkeletalMeshComponentBudgeted>([](USkeletalMeshComponentBudgeted* Budgeted) { Budgeted->bAutoCalculateSignificance = false; });
    bSendSpeedToAudio = true;
    bSendAltitudeToAudio = true;
    RequestVisAnimTick(FName("Player"), EVisibilityBasedAnimTickOption(0));
}

// The audio subsystems are given the character before Super runs, so whatever is initialised from
// there on already finds it as their main and reference character. Either subsystem may be
// missing, and then its step is skipped.
void AQuillstonePlayerCharacter::PreInitializeComponents()
{
    if (UWorld* World = GetWorld())
    {
        if (auto* PoseMockup = World->GetSubsystem<UAudioAnimPoseMockupSubsystem>())
        {
            PoseMockup->SetMainCharacter(this);
        }
        if (auto* NotifyProcessing = World->GetSubsystem<UAudioAnimationNotifyProcessingSubsystem>())
        {
            NotifyProcessing->SetReferenceCharacter(this);
        }
    }
    Super::PreInitializeComponents();
}

// Finishes what needs the components to be initialised, in this order: sockets for the stowed
// meshes, extra components from the settings, then the starting contents of the inventory. The
// inventory is only filled here; ApplyAppearanceFromInventory initialises its items later.
void AQuillstonePlayerCharacter::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    if (USkeletalMeshComponent* CharacterMesh = GetMesh())
    {
        // Attach first, then set the transform: the relative transform is meant in the space of
        // the socket, so it has to be applied once the socket is the parent.
        SheathedWeaponMesh->AttachToComponent(CharacterMesh, false, SheathedWeaponSocketName);
        SheathedWeaponMesh->SetRelativeTransform(SheathedWeaponRelativeTransform);
        ScabbardMesh->AttachToComponent(CharacterMesh, false, ScabbardSocketName);
        ScabbardMesh->SetRelativeTransform(ScabbardRelativeTransform);
    }
    // Empties the holder and sets its scale to 1, which replaces the scale part of
    // SheathedWeaponRelativeTransform. The location and rotation set above remain.
    SetSheathedWeapon(nullptr, FVector(1.0, 1.0, 1.0));
    SetScabbard(nullptr);
    // --- the components the player settings add (the demo's traversal and motion warping) ---
    for (const TSoftClassPtr<UActorComponent>& Extra : GetDefault<UPlayerConfigSettings>()->PlayerComponentClasses)
    {
        // A class that fails to load is skipped, and so is one the player already has a component
        // of, so a class listed twice is added once. The traversal component is looked up after
        // this loop because it can be one of those added here.
        if (UClass* Class = Extra.LoadSynchronous(); Class && !FindComponentByClass(Class))
        {
            AddComponentByClass(Class);
        }
    }
    // --- end ---
    TraversalComponent = FindComponentByClass<UQSPlayerTraversalComponent>();
    if (InventoryComponent)
    {
        for (const FInventoryItem& Item : UVantrelInventorySettings::Get()->PlayerStartingItems)
        {
            if (Item.ItemDataAsset && Item.Quantity > 0)
            {
                // The entry is assigned, not added to: if the settings list the same asset with
                // quantity 3 and then 5, the player starts with 5, not 8. Entries without an asset
                // or with a quantity of 0 or less are passed over.
                InventoryComponent->InventoryItems[Item.ItemDataAsset] = Item;
            }
        }
        // The slots the player wears garments in, empty until an item is equipped there.
        for (EEquipmentSlotType Slot : GarmentSlots)
        {
            // try_emplace leaves a slot that already has an item as it is. The null entry makes
            // the slot present in the map while still empty, and IsGolden counts such a slot as
            // not golden.
            InventoryComponent->EquipmentSlots.try_emplace(Slot, nullptr);
        }
        for (UItemBaseDataAsset* Item : UVantrelInventorySettings::Get()->PlayerStartingEquipment)
        {
            if (Item && !Item->MatchingEquipmentSlots.empty())
            {
                // An item goes into the first of its matching slots and the others are not tried.
                // Two starting items with the same first slot therefore compete for it, and the
                // later one in the list stays.
                InventoryComponent->EquipmentSlots[Item->MatchingEquipmentSlots.front()] = Item;
            }
        }
    }
}

// Fills in the appearance, animation layer and movement profile from the settings where none is
// set, so a value given on the character itself wins over the default. This happens before Super
// so that the base's construction finds them in place. The loads are synchronous and can block.
void AQuillstonePlayerCharacter::OnConstruction(const FTransform& Transform)
{
    if (!DefaultAppearance)
    {
        DefaultAppearance = GetDefault<UPlayerConfigSettings>()->DefaultPlayerAppearance.LoadSynchronous();
    }
    if (AppearanceComponent && DefaultAppearance)
    {
        // The appearance is only left with the component here. ApplyAppearanceFromInventory
        // applies it, once the character is set up.
        AppearanceComponent->DeferredAppearance = DefaultAppearance;
    }
    if (!DefaultAnimLayer.Get())
    {
        DefaultAnimLayer = GetDefault<UPlayerConfigSettings>()->DefaultPlayerAnimLayer.LoadSynchronous();
    }
    if (!DefaultMovementProfile)
    {
        DefaultMovementProfile = GetDefault<UPlayerConfigSettings>()->DefaultPlayerMovementProfile.LoadSynchronous();
    }
    Super::OnConstruction(Transform);
    // The listener follows the player: nothing stands between them, so its own sounds are never obstructed.
    for (const TWeakObjectPtr<UOVAudioComponent>& Emitter : {AkRootComponent, AkHeadComponent})
    {
        if (UOVAudioComponent* Component = Emitter.Get())
        {
            Component->SetObstructionEnabled(false);
        }
    }
}

void AQuillstonePlayerCharacter::SetSheathedWeapon(UStaticMesh* Mesh, const FVector& Scale)
{
    SheathedWeaponMesh->SetStaticMesh(Mesh);
    SheathedWeaponMesh->SetRelativeScale3D(Scale);
}

void AQuillstonePlayerCharacter::SetScabbard(UStaticMesh* Mesh) { ScabbardMesh->SetStaticMesh(Mesh); }

void AQuillstonePlayerCharacter::SetSheathedWeaponVisible(bool bVisible)
{
    // SavedMesh is set while the fast-travel body replaces the character's own. During that time
    // the weapon's visibility is left untouched; SetScabbardVisible keeps the same rule.
    if (!SavedMesh)
    {
        SheathedWeaponMesh->SetVisibility(bVisible);
    }
}

// Counts the hide requests, so that several callers can hide the sword independently and it
// returns only when the last one lets go. Two hides bring the count to 2; one show leaves 1 and
// the sword stays hidden; the second show reaches 0 and reveals it. A surplus show stays at 0
// instead of going to -1, where it would cancel out the next hide.
void AQuillstonePlayerCharacter::AddOrRemoveSwordHideRequest(bool bShow)
{
    SwordHideRequests = bShow ? std::max(0, SwordHideRequests - 1) : SwordHideRequests + 1;
    SetSheathedWeaponVisible(SwordHideRequests == 0);
}

void AQuillstonePlayerCharacter::SetScabbardVisible(bool bVisible)
{
    if (!SavedMesh)
    {
        ScabbardMesh->SetVisibility(bVisible);
    }
}

UCombatComponentBase* AQuillstonePlayerCharacter::GetCombatComponent() const { return CombatComponent; }

// Null in normal play. While the fast-travel body is shown it is the character's own mesh, which
// GetMesh no longer returns then.
UMeshComponent* AQuillstonePlayerCharacter::GetCinematicMesh() const { return SavedMesh; }

// Reads the tag itself, not FormState.Form, which OnVampireTagChanged updates from the tag.
// Without an ability system the answer is human.
bool AQuillstonePlayerCharacter::IsVampire() const
{
    return AbilitySystemComponent && AbilitySystemComponent->HasMatchingGameplayTag(TAG_Player_IsVampire);
}

bool AQuillstonePlayerCharacter::IsHungerHigh() const
{
    const UVampireHungerSubsystem* Hunger = UVampireHungerSubsystem::Get(this);
    // Compares the levels by their order in the enum, so a level placed after High counts as high
    // too. Without the subsystem the hunger is not high.
    return Hunger && Hunger->GetVampireHungerLevel() >= EVampireHunger::High;
}

// Blood as a share of the blood bar's length: 30 blood on a bar of 120 gives 0.25. The result is
// not clamped, so blood beyond the bar's length gives more than 1. A missing attribute set or bar
// gives 0.
float AQuillstonePlayerCharacter::GetBloodFraction() const
{
    const UVampireAttributeSet* Set = VampireAttributeSet.Get();
    const float MaxBlood = GetBloodBarLength();
    // A bar of no blood at all is empty, never a division by 0.
    return Set && MaxBlood > 0.0f ? Set->GetBlood() / MaxBlood : 0.0f;
}

// The attribute is read only when the ability system has a set that owns it. Otherwise the range
// is 0, the same value as an inactive focus mode.
float AQuillstonePlayerCharacter::GetFocusModeActiveRange() const
{
    const FGameplayAttribute Attribute = UPlayerAttributeSet::GetActiveFocusRangeAttribute();
    return AbilitySystemComponent && AbilitySystemComponent->HasAttributeSetForAttribute(Attribute) ? AbilitySystemComponent->GetNumericAttribute(Attribute) : 0.0f;
}

float AQuillstonePlayerCharacter::GetBloodSegmentsAtNightStart() const
{
    const FGameplayAttribute Attribute = UVampireAttributeSet::GetBloodSegmentsAtNightStartAttribute();
    return AbilitySystemComponent && AbilitySystemComponent->HasAttributeSetForAttribute(Attribute) ? AbilitySystemComponent->GetNumericAttribute(Attribute) : 0.0f;
}

// The length is kept by the bar component, which is reached through the vampire attribute set. If
// either is missing the length is 0, which GetBloodFraction turns into an empty bar.
float AQuillstonePlayerCharacter::GetBloodBarLength() const
{
    const UVampireAttributeSet* Set = VampireAttributeSet.Get();
    const UBloodBarComponent* Bar = Set ? Set->BloodBarComponent.Get() : nullptr;
    return Bar ? Bar->GetBloodBarLength() : 0.0f;
}


// This id is the key under which RegisterSavedAttributes reads and WriteSavedAttribute writes, so
// both must see the same value. An id of 0 from the base means that there is none yet.
int32 AQuillstonePlayerCharacter::GetPersistentID() const
{
    // The stub component's id once it gives one; the player's stub id before that.
    const int32 Id = Super::GetPersistentID();
    return Id != 0 ? Id : PlayerStubId;
}

// Makes this pawn the body of the player's stub. The pawn is assigned first, then the stub is
// moved to it, then the agent is readied and last the pawn takes its definition from the stub's
// row. The later steps work on a stub that already has its pawn and place.
void AQuillstonePlayerCharacter::ClaimPlayerStub()
{
    const UWorld* World = GetWorld();
    const auto* Stubs = World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr;
    UActorStub* Stub = Stubs ? Stubs->GetPlayerStub() : nullptr;
    // A stub that already has a pawn is left to it, so calling this again, or from a second player
    // pawn, changes nothing.
    if (!Stub || Stub->GetPawn())
    {
        return;
    }
    Stub->OnPawnAssigned(this);
    // Where the player stands is where his agent is: distances to him count from here on, not from his first move.
    Stub->SetStubLocationAndYaw(GetActorLocation(), float(GetActorRotation().Yaw));
    if (auto* Agent = Cast<UOstraAIStub>(Stub); Agent && UOstraAISubsystem::IsEnabled())
    {
        // The population may have registered the agent before its pawn came (a loaded world's does): the pawn being
        // ready initialises it then.
        Agent->OnRegistered({});
        Agent->OnPawnReady();
    }
    // The definition is a soft reference and is loaded on the spot. With no row or no definition
    // in it, the pawn keeps the definition it has.
    if (UClass* Definition = Stub->Row ? Stub->Row->PawnDefinition.LoadSynchronous() : nullptr)
    {
        SetDefinitionClass(Definition);
    }
}

// Runs the character's one-time set-up. A pawn under player control also claims its stub, takes
// its statistics, restores saved values and binds its quick-slot inputs; appearance and inventory
// are set up for a pawn without a player as well. The order inside matters: identity first, then
// default values, then saved values over them, and the announcement last.
void AQuillstonePlayerCharacter::ApplyAppearanceFromInventory()
{
    if (bSetupDone)
    {
        return;
    }
    // Set before the work and not after it, so a call that comes back here from one of the steps
    // below returns at once instead of starting a second set-up.
    bSetupDone = true;
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (IsPlayerControlled())
    {
        // Comes first because the stub can supply the persistent id, and RegisterSavedAttributes
        // looks the saved values up by that id.
        ClaimPlayerStub();
        if (auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr)
        {
            Development->SetupPlayerPawn(this);
            if (const auto* AbilityConfig = Cast<UPlayerCharacterAbilityConfig>(CharacterAbilityConfig))
            {
                Development->SetDefaultFocusAbilities(AbilityConfig->DefaultEquippedFocusAbilities);
            }
            const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
            if (AbilitySystemComponent && Stats)
            {
                // These write base values, so modifiers from active effects still apply on top of
                // them. Without a stats config the multipliers keep what the attribute set gave
                // them.
                AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetSwordCritDamageMultiplierAttribute(), Stats->SwordCritDamageMultiplier);
                AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetClawsCritDamageMultiplierAttribute(), Stats->ClawsCritDamageMultiplier);
                AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetUnarmedCritDamageMultiplierAttribute(), Stats->UnarmedCritDamageMultiplier);
            }
            // The first statistics bring the maximum up from 0, which leaves a bar of 1: a new pawn starts full.
            const float Health = AbilitySystemComponent ? AbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) : 0.0f;
            const float MaxHealth = AbilitySystemComponent ? AbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute()) : 0.0f;
            // A health of 1 with a maximum of 250 is raised to 250, while 80 of 250 is left alone.
            // Without an ability system both values are 0, the test fails and the pointer is not
            // used. This has to stay ahead of RegisterSavedAttributes, which puts a saved health
            // over the full bar; until that has run, WriteSavedAttribute drops writes, so the full
            // bar cannot overwrite the saved value.
            if (Health <= 1.0f && MaxHealth > Health)
            {
                AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), MaxHealth);
            }
        }
        RegisterSavedAttributes();
        // The quick-slot inputs queue their slot with the presses service.
        if (UQuickslotSubsystem* Presses = AbilitySystemComponent ? UQuickslotSubsystem::Get(this) : nullptr)
        {
            for (const FGameplayTag Tag : {FGameplayTag(TAG_Player_Input_QuickslotLeft), FGameplayTag(TAG_Player_Input_QuickslotTop),
                                           FGameplayTag(TAG_Player_Input_QuickslotRight), FGameplayTag(TAG_Player_Input_QuickslotBottom)})
            {
                // The tag is stored next to its handle because removing a tag event binding takes
                // both. A tag listed twice would be bound twice and queue its slot twice for one
                // press.
                PlayBindings.QuickslotInputHandles.emplace_back(Tag, AbilitySystemComponent->RegisterGameplayTagEvent(Tag).AddUObject(Presses, &UQuickslotSubsystem::OnQuickslotInputTagChanged));
            }
        }
        // The player's meshes are the most significant of the budget.
        if (FAnimationBudgetAllocator* Budget = FAnimationBudgetAllocator::Find(World))
        {
            const std::vector<USkeletalMeshComponentBudgeted*> Registered = Budget->GetRegisteredComponents();
            ForEachComponent<USkeletalMeshComponentBudgeted>([&Registered](USkeletalMeshComponentBudgeted* Budgeted) {
                // Only meshes the allocator already holds are given a significance. One that
                // registers later is not reached by this loop, as the set-up runs once.
                if (std::find(Registered.begin(), Registered.end(), Budgeted) != Registered.end())
                {
                    Budgeted->SetComponentSignificance(1.0f);
                }
            });
        }
        LinkControlRigAnimLayer();
    }
    if (AppearanceComponent && DefaultAppearance)
    {
        AppearanceComponent->ApplyAppearance(DefaultAppearance);
    }
    if (InventoryComponent)
    {
        // An item arriving in an equipment slot dresses the player on the next frame.
        PlayBindings.InventoryBindingHandle = InventoryComponent->OnItemAddedNative.AddWeakLambda(this, [this](FItemHandle Item, int32 Amount) {
            UWorld* Now = GetWorld();
            // The amount must be positive, so removals reported through the same event do not
            // dress the player again, and the item must be worn: something that only goes into the
            // bag changes no appearance.
            if (Amount > 0 && Now && InventoryComponent && InventoryComponent->IsItemEquipped(Item, -1))
            {
                // The work waits for the next tick, so the equipment change that raised the event
                // can finish first. Both lambdas hold the character weakly and do not run once it
                // is gone. The appearance is checked again inside, since it can change in between.
                Now->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] {
                    if (AppearanceComponent && DefaultAppearance)
                    {
                        AppearanceComponent->ApplyAppearance(DefaultAppearance);
                    }
                }));
            }
        });
        // Called after the binding above is made, so an equipped item that the initialisation
        // announces is heard by it too.
        InventoryComponent->InitializeInventoryItems();
    }
    // Sent last, so a listener finds the stub, attributes, appearance and inventory already
    // handled. The guard on bSetupDone means it goes out once per character.
    PlayerEvents.OnPlayerSetupFinished.Broadcast();
}

// Copies the saved values into the attributes and then opens the way for writing. When the save
// system or the ability system is missing it returns early, bAttributesRegistered stays false and
// WriteSavedAttribute goes on dropping values.
void AQuillstonePlayerCharacter::RegisterSavedAttributes()
{
    UWorld* World = GetWorld();
    const UAttributeSaveSystem* Saves = World ? World->GetSubsystem<UAttributeSaveSystem>() : nullptr;
    if (!Saves || !AbilitySystemComponent)
    {
        return;
    }
    const std::pair<ESavedAttributeType, FGameplayAttribute> Restored[] = {
        {ESavedAttributeType::Health, UCharacterBaseAttributeSet::GetHealthAttribute()},
        {ESavedAttributeType::Blood, UVampireAttributeSet::GetBloodAttribute()},
        {ESavedAttributeType::BloodPermDamage, UVampireAttributeSet::GetBloodPermDamageAttribute()},
        {ESavedAttributeType::BloodHealthRestoration, UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute()},
        {ESavedAttributeType::BloodRevives, UVampireAttributeSet::GetBloodRevivesAttribute()},
        {ESavedAttributeType::MutationCharged, UVampireAttributeSet::GetMutationChargedAttribute()},
        {ESavedAttributeType::MutationLevel, UVampireAttributeSet::GetMutationLevelAttribute()},
    };
    for (const auto& [Key, Attribute] : Restored)
    {
        float Value = 0.0f;
        // A value is restored when the save has one and the character has the attribute set for
        // it. A character without the vampire set thus still gets its health back while the blood
        // entries are skipped.
        if (Saves->GetSavedAttribute(GetPersistentID(), Key, Value) && AbilitySystemComponent->HasAttributeSetForAttribute(Attribute))
        {
            AbilitySystemComponent->SetNumericAttributeBase(Attribute, Value);
        }
    }
    // Set after the loop, so changes that the restoring itself causes are not written back to the
    // save one by one.
    bAttributesRegistered = true;
}

// Stores one attribute under the player's id. Writes are dropped until RegisterSavedAttributes has
// finished, because defaults set during start-up would replace the saved values before they are
// read. BloodHealthRestoration is the one key accepted without a vampire attribute set; the
// others, Health included, need it.
void AQuillstonePlayerCharacter::WriteSavedAttribute(uint8 Key, float Value)
{
    UWorld* World = GetWorld();
    UAttributeSaveSystem* Saves = World ? World->GetSubsystem<UAttributeSaveSystem>() : nullptr;
    if (!bAttributesRegistered || !Saves || (Key != uint8(ESavedAttributeType::BloodHealthRestoration) && !VampireAttributeSet))
    {
        return;
    }
    Saves->SetSavedAttribute(GetPersistentID(), ESavedAttributeType(Key), Value);
}

void AQuillstonePlayerCharacter::OnOverlapBegin(AActor* Other) { HandleOverlap(Other, true); }

void AQuillstonePlayerCharacter::OnOverlapEnd(AActor* Other) { HandleOverlap(Other, false); }

// Shared by the begin and end events. The actor is passed on unfiltered to the room audio and to
// both trackers, so each receiver has to tell for itself whether the actor concerns it. Begins and
// ends must stay paired for the trackers to stay in step with what the player touches.
void AQuillstonePlayerCharacter::HandleOverlap(AActor* Other, bool bBegin)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    if (AudioCharacterEnvironmentComponent)
    {
        bBegin ? AudioCharacterEnvironmentComponent->SetCharacterEnteredRoom(Other) : AudioCharacterEnvironmentComponent->SetCharacterLeftRoom(Other);
    }
    for (FPlayerOverlapTracker* Tracker : {&OverlapTrackers.Vines, &OverlapTrackers.Fire})
    {
        bBegin ? Tracker->OnOverlapBegin(Other, AbilitySystemComponent, World->GetTimerManager())
               : Tracker->OnOverlapEnd(Other, AbilitySystemComponent, World->GetTimerManager());
    }
}



// Looks up the achievement service and unlocks by id. Without a world, game instance or service it
// does nothing, so callers need no check of their own for this call.
void AQuillstonePlayerCharacter::UnlockAchievement(const char* AchievementId) const
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (auto* Achievements = GameInstance ? GameInstance->GetSubsystem<UVantrelAchievementsSubsystem>() : nullptr)
    {
        Achievements->UnlockAchievementById(FName(AchievementId), 100.0f);
    }
}

// Sorts new items into money and everything else. Money is tested against the Miser threshold,
// other items are reported by their id. An item whose asset cannot be found is ignored.
void AQuillstonePlayerCharacter::OnItemAdded(FItemHandle NewItem, int32 Amount)
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const UItemBaseDataAsset* Item = Inventories ? Inventories->GetAssetForItem(NewItem) : nullptr;
    if (!Item)
    {
        return;
    }
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    auto* Achievements = GameInstance ? GameInstance->GetSubsystem<UVantrelAchievementsSubsystem>() : nullptr;
    if (Item->ItemType == EItemType::Currency)
    {
        // The test is on the balance held, not on the amount just added, so money gathered in many
        // small sums counts as well.
        if (Achievements && InventoryComponent &&
            InventoryComponent->GetCurrencyAmount(ECurrencyType(0)) >= Achievements->GetAchievementThreshold(TAG_System_Achievement_Miser))
        {
            UnlockAchievement("ACH_Miser");
        }
        // Remembered for OnInventorySold, which uses it as the proceeds of a sale. It is kept even
        // without the achievement service, and the next currency gain overwrites it.
        LastAddedCurrencyAmount = Amount;
    }
    else if (Achievements)
    {
        Achievements->OnItemObtained(Item->ItemID);
    }
}

// Reports a sale to the achievements. For silver the progress is the money received, not the
// number of pieces: that figure is LastAddedCurrencyAmount, so the payment has to pass through
// OnItemAdded before this is called. If the last payment was 40, the progress grows by 40.
void AQuillstonePlayerCharacter::OnInventorySold(FItemHandle NewItem, UInventoryComponent* DestinationInventory)
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const UItemBaseDataAsset* Item = Inventories ? Inventories->GetAssetForItem(NewItem) : nullptr;
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    auto* Achievements = GameInstance ? GameInstance->GetSubsystem<UVantrelAchievementsSubsystem>() : nullptr;
    if (!Item || !Achievements)
    {
        return;
    }
    if (Item->ItemType == EItemType::Silver)
    {
        Achievements->AddAchievementProgress(TAG_System_Achievement_Smuggler, LastAddedCurrencyAmount);
    }
    else
    {
        Achievements->OnItemSold(Item->ItemID, DestinationInventory);
    }
}

namespace
{
// Unique and Mythic are the two rarities that count as golden. Null is not golden, which covers
// both an empty slot and an item without an asset.
bool IsGolden(const UItemBaseDataAsset* Item)
{
    return Item && (Item->ItemRarity == EItemRarityType::Unique || Item->ItemRarity == EItemRarityType::Mythic);
}
} // namespace

// Unlocks the achievement for wearing golden items in all counted slots. The new item is tested
// first, because equipping something ordinary or emptying a slot cannot complete the set, and the
// slots need not be searched then.
void AQuillstonePlayerCharacter::OnEquipmentInSlotChanged(EEquipmentSlotType, FItemHandle, FItemHandle NewItem)
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Achievements = GameInstance ? GameInstance->GetSubsystem<UVantrelAchievementsSubsystem>() : nullptr;
    if (!Inventories || !Achievements || !InventoryComponent || !IsGolden(Inventories->GetAssetForItem(NewItem)))
    {
        return;
    }
    const std::vector<uint8> Counted = Achievements->GetCountedEquipmentSlots();
    // The slots are read from the live equipment map, so the new item has to be in it by the time
    // this runs. A counted slot that is absent or empty fails the test. Note that all_of is true
    // for an empty list.
    const bool bAllGolden = std::all_of(Counted.begin(), Counted.end(), [this](uint8 Slot) {
        const auto Found = InventoryComponent->EquipmentSlots.find(EEquipmentSlotType(Slot));
        return Found != InventoryComponent->EquipmentSlots.end() && IsGolden(Found->second);
    });
    if (bAllGolden)
    {
        UnlockAchievement("ACH_Golden");
    }
}

// Checks the achievements tied to buying traits. The combat focus one asks for the last level of a
// trait and so is tested before the return below, which lets through only purchases of a first
// level.
void AQuillstonePlayerCharacter::OnTraitBought(UTraitAsset* Trait, int32 TraitLevel)
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Achievements = GameInstance ? GameInstance->GetSubsystem<UVantrelAchievementsSubsystem>() : nullptr;
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    if (!Trait)
    {
        return;
    }
    if (Trait->SkillTree == ECharacterDevelopmentMode::CombatFocus && TraitLevel == Trait->MaxTraitLevel)
    {
        UnlockAchievement("ACH_Practice_Makes_Perfect");
    }
    // A trait with a maximum of 3 bought at level 3 has been through the test above and stops
    // here. At level 1 it goes on, as the tests below compare numbers of bought abilities, and a
    // higher level is not a further ability.
    if (TraitLevel != 1 || !Achievements || !Development)
    {
        return;
    }
    struct FTypeAchievement
    {
        ECharacterDevelopmentAbilityType Type;
        FGameplayTag Threshold;
        const char* Id;
    };
    const FTypeAchievement ByType[] = {
        {ECharacterDevelopmentAbilityType::Combat, TAG_System_Achievement_WayOfTheBlade, "ACH_Way_of_the_Blade"},
        {ECharacterDevelopmentAbilityType::Vampire, TAG_System_Achievement_Devourer, "ACH_Devourer"},
        {ECharacterDevelopmentAbilityType::Magic, TAG_System_Achievement_ForbiddenKnowledge, "ACH_Forbidden_Knowledge"},
    };
    // The three types differ, so at most one entry fits a trait. Another type can be added as a
    // row of the table, without touching the loop.
    for (const FTypeAchievement& Entry : ByType)
    {
        if (Trait->SkillType == Entry.Type &&
            Development->GetBoughtAbilitiesCountByType(Entry.Type) >= Achievements->GetAchievementThreshold(Entry.Threshold))
        {
            UnlockAchievement(Entry.Id);
        }
    }
}

// Handles traits that become unlocked, as opposed to bought. A trait of tier 4 gives the
// achievement of its tree, and a combat focus trait at its top level gives the same one as in
// OnTraitBought. That achievement can thus be requested from both places.
void AQuillstonePlayerCharacter::OnTraitUnlocked(UTraitAsset* Trait, int32 TraitLevel)
{
    if (!Trait)
    {
        return;
    }
    if (Trait->Tier == 4)
    {
        switch (Trait->SkillTree)
        {
        case ECharacterDevelopmentMode::Human:
            UnlockAchievement("ACH_Arch_Warlock");
            break;
        case ECharacterDevelopmentMode::Vampire:
            UnlockAchievement("ACH_Creature_of_the_Night");
            break;
        case ECharacterDevelopmentMode::Shared:
            UnlockAchievement("ACH_Master_of_Arms");
            break;
        // CombatFocus has no tier achievement and ends up here. It is dealt with after the switch,
        // by level instead of tier.
        default:
            break;
        }
    }
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (GameInstance && GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() && Trait->SkillTree == ECharacterDevelopmentMode::CombatFocus &&
        TraitLevel == Trait->MaxTraitLevel)
    {
        UnlockAchievement("ACH_Practice_Makes_Perfect");
    }
}

// The passive count and the total count are tested separately, so one change of equipment can
// unlock both achievements. Reaching the threshold exactly is enough.
void AQuillstonePlayerCharacter::OnActiveAbilityChanged(int32 EquipedPassiveAbilities, int32 TotalEquipedAbilities)
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Achievements = GameInstance ? GameInstance->GetSubsystem<UVantrelAchievementsSubsystem>() : nullptr;
    if (!Achievements)
    {
        return;
    }
    if (EquipedPassiveAbilities >= Achievements->GetAchievementThreshold(TAG_System_Achievement_AllForMe))
    {
        UnlockAchievement("ACH_All_for_Me");
    }
    if (TotalEquipedAbilities >= Achievements->GetAchievementThreshold(TAG_System_Achievement_ToTheGills))
    {
        UnlockAchievement("ACH_To_the_Gills");
    }
}

void AQuillstonePlayerCharacter::OnLevelUp(int32)
{
    // The level is read from the character development service, not from the parameter, so the
    // service must already hold the new level. Level 10 is the first to pass the first test, 25
    // the second and 50 the third; a jump from 8 to 26 unlocks two. Without the service the level
    // is 0 and nothing is unlocked.
    const int32 Level = GetCharacterLevel();
    // Each threshold is tested on its own: a jump of many levels unlocks every one it passed.
    if (Level > 9)
    {
        UnlockAchievement("ACH_Getting_Started");
    }
    if (Level > 24)
    {
        UnlockAchievement("ACH_Halfway_there");
    }
    if (Level > 49)
    {
        UnlockAchievement("ACH_A_Quick_Learner");
    }
}

void AQuillstonePlayerCharacter::OnTraitsReset() { UnlockAchievement("ACH_Rinse_and_Repeat"); }



// The form is applied again after the base's refresh, so the tags agree with the time of day and
// the policy at that point.
void AQuillstonePlayerCharacter::RefreshInteractionState()
{
    Super::RefreshInteractionState();
    ApplyFormForCurrentPhase();
}

// Asks the clock for the phase of the day and passes it on. Without a clock the form is left as it
// is.
void AQuillstonePlayerCharacter::ApplyFormForCurrentPhase()
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (const UTimeSystemInterface* Clock = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        ApplyFormForPhase(uint8(Clock->GetCurrentDayPhase()));
    }
}

// Prefers the character's own ability config and falls back to the one in the player settings only
// when the first is missing or of another kind. An own config that leaves the effect empty is
// therefore final: the result is then an empty class, without a second look in the settings.
TSubclassOf<UGameplayEffect> AQuillstonePlayerCharacter::GetFogFormEffectClass() const
{
    const auto* Config = Cast<UPlayerCharacterAbilityConfig>(CharacterAbilityConfig);
    if (!Config)
    {
        Config = Cast<UPlayerCharacterAbilityConfig>(GetDefault<UPlayerConfigSettings>()->PlayerAbilityConfig.LoadSynchronous());
    }
    return Config ? Config->GrantFogFormEffect : TSubclassOf<UGameplayEffect>();
}

// The policy is stored before the form is applied, as FormState bases its choice on it. The quest
// fact receives the number of the policy, not the form that results from it. With no facts
// database the form still changes.
void AQuillstonePlayerCharacter::SetFormSelectionPolicy(EPlayerFormSelectionPolicy Value)
{
    FormState.Policy = Value;
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
    {
        Facts->FactSetInt(TAG_System_Player_Form, int32(Value));
    }
    ApplyFormForCurrentPhase();
}

// Turns the phase into a form and sets the matching tag. FormForPhase may give no form; an empty
// optional equals neither value, so the tags then stay as they were. The before-hooks run while
// the old tags are still in place, and also when the character already has the wanted form.
void AQuillstonePlayerCharacter::ApplyFormForPhase(uint8 Phase)
{
    const std::optional<EPlayerFormState> Wanted = FormState.FormForPhase(Phase);
    const bool bHuman = Wanted == EPlayerFormState::Human;
    const bool bVampire = Wanted == EPlayerFormState::Vampire;
    if (AbilitySystemComponent && bHuman)
    {
        OnBeforeBecomingHuman();
        // Loose tags are counted, and each call of this method adds one. After three vampire
        // phases in a row the count is 3, so taking away one would leave the player a vampire;
        // setting it to 0 clears it whatever it was. The old tag goes before the new one comes, so
        // the two are not held together.
        AbilitySystemComponent->SetLooseGameplayTagCount(TAG_Player_IsVampire, 0);
        AbilitySystemComponent->AddLooseGameplayTag(TAG_Player_IsHuman);
    }
    else if (AbilitySystemComponent && bVampire)
    {
        OnBeforeBecomingVampire();
        AbilitySystemComponent->SetLooseGameplayTagCount(TAG_Player_IsHuman, 0);
        AbilitySystemComponent->AddLooseGameplayTag(TAG_Player_IsVampire);
    }
}

// Derives the form from the vampire tag alone: any count above 0 is vampire, 0 is human. Only the
// log line is limited to real changes. The death animations and the broadcast follow on each call,
// so listeners must cope with hearing the same form twice.
void AQuillstonePlayerCharacter::OnVampireTagChanged(FGameplayTag, int32 NewCount)
{
    const EPlayerFormState NewForm = NewCount > 0 ? EPlayerFormState::Vampire : EPlayerFormState::Human;
    if (NewForm != FormState.Form)
    {
        QS_LOG(LogQuillstonePlayer, Display, "Player form: %s", NewForm == EPlayerFormState::Vampire ? "Vampire" : "Human");
    }
    FormState.Form = NewForm;
    if (DeathAnimations)
    {
        // The animations depend on the form, so they are prepared when it is set and not at the
        // moment of death.
        DeathAnimations->PrepareForForm(uint8(FormState.Form));
    }
    PlayerEvents.OnFormChanged.Broadcast(FormState.Form);
}

// The order is base death, animation, flag, announcement: a listener of OnPlayerDied finds
// bPlayerDead set and the death montage already started. The DisableDeathMontages tag holds back
// the animation alone; the rest of the death proceeds.
void AQuillstonePlayerCharacter::OnDeath()
{
    Super::OnDeath();
    if (!AbilitySystemComponent || !AbilitySystemComponent->HasMatchingGameplayTag(TAG_Player_DisableDeathMontages))
    {
        PlayDeathAnimation();
    }
    bPlayerDead = true;
    PlayerEvents.OnPlayerDied.Broadcast();
}

// Undoes what OnDeath left behind. The montage is stopped here because it does not end by itself,
// and the pointer is cleared so that a later resurrection does not try to stop it again. The flag
// is cleared before the broadcast, so listeners see a living player.
void AQuillstonePlayerCharacter::OnResurrection()
{
    Super::OnResurrection();
    if (DeathMontage)
    {
        UAnimInstance* Anim = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
        if (Anim)
        {
            // A blend-out time of 0 drops the held pose at once, so the body does not ease out of
            // the death pose after it has revived.
            Anim->Montage_Stop(0.0f, DeathMontage);
        }
        DeathMontage = nullptr;
    }
    if (DeathAnimations)
    {
        // Gets the animations ready again for the current form, so that the next death has them at
        // hand.
        DeathAnimations->PrepareForForm(uint8(FormState.Form));
    }
    bPlayerDead = false;
    PlayerEvents.OnPlayerResurrected.Broadcast();
}

UAnimSequenceBase* AQuillstonePlayerCharacter::PickDeathAnimation() const { return DeathAnimations ? DeathAnimations->FallbackAnimation : nullptr; }

// Wraps a plain sequence in a montage made on the spot, since a montage can be held on its last
// pose and stopped by pointer later. Without an anim instance or an animation nothing plays, and
// OnDeath carries on regardless.
void AQuillstonePlayerCharacter::PlayDeathAnimation()
{
    UAnimInstance* Anim = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr;
    UAnimSequenceBase* Animation = Anim ? PickDeathAnimation() : nullptr;
    // An animation that is itself a montage is refused, as it cannot serve as a segment of
    // another. Written as a negated comparison, the length test turns down 0 and negative lengths
    // and also a value that is not a number.
    if (!Animation || Animation->IsA<UAnimMontage>() || !(Animation->GetPlayLength() > 0.0f))
    {
        return;
    }
    // Held on its last pose until the resurrection stops it.
    auto* Montage = NewObject<UAnimMontage>(Anim, nullptr, NAME_None, EObjectFlags::Transient);
    FAnimSegment Segment;
    Segment.AnimReference = Animation;
    Segment.AnimEndTime = Animation->GetPlayLength();
    // A single segment covering the whole animation, played in the Override slot. The body shows
    // it only where its anim graph has a slot of that name.
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("Override"), {Segment}});
    Montage->CompositeSections.push_back(FCompositeSection{FName("Default"), 0.0f, NAME_None});
    // Calculated from the tracks, so it has to follow the line that adds the segment; before that
    // there would be nothing to measure.
    Montage->SequenceLength = Montage->CalculateSequenceLength();
    Montage->BlendIn.SetBlendTime(0.25f);
    // Without this the montage would blend out at its end and the body would return to its normal
    // pose while dead.
    Montage->bEnableAutoBlendOut = false;
    Montage->bEnableRootMotionTranslation = true;
    Montage->bEnableRootMotionRotation = true;
    DeathMontage = Montage;
    Anim->Montage_Play(Montage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
}

// The definition is a class, not an instance, so its values are read from the class default
// object. That object is shared by all users of the class, which is why the pointer is const. A
// missing definition or one of another kind gives null, and the getters below pass that on as
// null.
const UQuillstonePlayerDefinition* AQuillstonePlayerCharacter::GetPlayerDefinition() const
{
    const UClass* Definition = PawnDefinition.Get();
    return Definition && Definition->IsChildOf(UPawnDefinitionBase::StaticClass()) ? Cast<UQuillstonePlayerDefinition>(Definition->GetDefaultObject())
                                                                                  : nullptr;
}

const UQuillstoneCharacterSocketConfig* AQuillstonePlayerCharacter::GetCharacterSocketConfig() const
{
    const UQuillstonePlayerDefinition* Definition = GetPlayerDefinition();
    return Definition ? Definition->Sockets : nullptr;
}

TSubclassOf<UAnimInstance> AQuillstonePlayerCharacter::GetDefaultLinkedFaceAnimLayer() const
{
    const UQuillstonePlayerDefinition* Definition = GetPlayerDefinition();
    return Definition ? Definition->DefaultLinkedFaceAnimLayer : nullptr;
}

TSubclassOf<UAnimInstance> AQuillstonePlayerCharacter::GetDefaultFaceAnimLayer() const
{
    const UQuillstonePlayerDefinition* Definition = GetPlayerDefinition();
    return Definition ? Definition->DefaultFaceAnimLayer : nullptr;
}

TSubclassOf<UAnimInstance> AQuillstonePlayerCharacter::GetDefaultGameplayFaceAnimLayer() const
{
    const UQuillstonePlayerDefinition* Definition = GetPlayerDefinition();
    return Definition ? Definition->DefaultGameplayFaceAnimLayer : nullptr;
}

TSubclassOf<UAnimInstance> AQuillstonePlayerCharacter::GetControlRigAnimLayer() const
{
    const UQuillstonePlayerDefinition* Definition = GetPlayerDefinition();
    return Definition ? Definition->ControlRigAnimLayer : nullptr;
}

// This and the two idle getters after it resolve soft references with a blocking load, so a first
// call can cost time. The animation layer getters above return what the definition already holds.
UAnimSequence* AQuillstonePlayerCharacter::GetDefaultFaceIdle() const
{
    const UQuillstonePlayerDefinition* Definition = GetPlayerDefinition();
    return Definition ? Definition->DefaultFaceIdle.LoadSynchronous() : nullptr;
}

UAnimSequence* AQuillstonePlayerCharacter::GetDefaultFaceIdleOverlay() const
{
    const UQuillstonePlayerDefinition* Definition = GetPlayerDefinition();
    return Definition ? Definition->DefaultFaceIdleOverlay.LoadSynchronous() : nullptr;
}

UAnimSequence* AQuillstonePlayerCharacter::GetDefaultEyeIdle() const
{
    const UQuillstonePlayerDefinition* Definition = GetPlayerDefinition();
    return Definition ? Definition->DefaultEyeIdle.LoadSynchronous() : nullptr;
}

UQSPlayerMovementComponent* AQuillstonePlayerCharacter::GetQSPlayerMovementComponent() const { return Cast<UQSPlayerMovementComponent>(GetCharacterMovement()); }

// Uses the yaw of the controller and leaves out the pitch, so looking up or down neither tilts nor
// shortens the movement. At a yaw of 90, forward is (0, 1, 0) and right is (-1, 0, 0). Without a
// controller the yaw is 0 and the world axes are used.
FVector AQuillstonePlayerCharacter::ControlDirection(bool bRight) const
{
    const AController* C = GetController();
    const FRotator YawOnly(0.0, C ? C->GetControlRotation().Yaw : 0.0, 0.0);
    return YawOnly.RotateVector(bRight ? FVector::RightVector() : FVector::ForwardVector());
}

// Runs the per-frame steps after the base's tick. The fast-travel body comes last because it can
// exchange the mesh: the steps before it, such as the bone velocities, then work with one mesh
// throughout the frame.
void AQuillstonePlayerCharacter::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Only the pawn a player controls may set the view location. Another instance of this class
    // would otherwise move the centre around which the population and the significance are judged.
    if (PlayBindings.PopulationSystem && IsPlayerControlled())
    {
        const FVector Location = GetActorLocation();
        PlayBindings.PopulationSystem->SetViewLocation(Location);
        if (auto* Viewport = GEngine ? Cast<UQuillstoneGameViewportClient>(GEngine->GameViewport) : nullptr)
        {
            Viewport->SignificanceViewLocation = Location;
        }
    }
    UpdateBoneVelocities(DeltaSeconds);
    UpdateHelperAttackIndicator();
    if (Indicators.Target.IsValid())
    {
        UpdateCombatIndicator();
    }
    if (PlayBindings.WorldBorderHandler)
    {
        PlayBindings.WorldBorderHandler->Tick(DeltaSeconds);
    }
    UpdateFastTravelBody();
}

// Exchanges the character's mesh when the visibility of the fast-travel mesh changes. Whoever
// shows or hides that mesh triggers the swap, which takes place on the next Tick. SavedMesh tells
// which body is in use, so each swap happens once and not on every frame.
void AQuillstonePlayerCharacter::UpdateFastTravelBody()
{
    if (!FastTravelSkeletal)
    {
        return;
    }
    if (!SavedMesh && FastTravelSkeletal->IsVisible())
    {
        // The own mesh must be saved before SetMeshComponent, as GetMesh returns the fast-travel
        // mesh from then on and the way back would be lost.
        SavedMesh = GetMesh();
        SetOverrideCharacterMesh(true);
        SetMeshComponent(FastTravelSkeletal);
    }
    else if (SavedMesh && !FastTravelSkeletal->IsVisible())
    {
        SetOverrideCharacterMesh(false);
        SetMeshComponent(SavedMesh);
        // Null marks the own body as being in use again. It also lets the sword and scabbard
        // visibility calls take effect once more.
        SavedMesh = nullptr;
    }
    RefreshAnimInstance();
}

void AQuillstonePlayerCharacter::EnterWorldBorder(AActor* Border, const FWorldBorderDef& Definition)
{
    if (!PlayBindings.WorldBorderHandler)
    {
        return;
    }
    // The border is added first, so that the configuration read below takes it into account. If
    // the handler then has no configuration, nothing is broadcast.
    PlayBindings.WorldBorderHandler->AddBorder(Border, Definition);
    if (const auto& Configuration = PlayBindings.WorldBorderHandler->GetConfiguration())
    {
        OnOutOfWorldBounds.Broadcast(true, *Configuration);
    }
}

void AQuillstonePlayerCharacter::LeaveWorldBorder(AActor* Border)
{
    if (!PlayBindings.WorldBorderHandler)
    {
        return;
    }
    // The reverse of EnterWorldBorder: the configuration is read and sent while the border is
    // still registered, because removing it can leave the handler with none to report.
    if (const auto& Configuration = PlayBindings.WorldBorderHandler->GetConfiguration())
    {
        OnOutOfWorldBounds.Broadcast(false, *Configuration);
    }
    PlayBindings.WorldBorderHandler->RemoveBorder(Border);
}

void AQuillstonePlayerCharacter::UpdateBoneVelocities(float DeltaSeconds)
{
    // A zero delta measures nothing: the velocities would not be finite. Without a mesh nothing changes.
    const USkeletalMeshComponent* Mesh = GetMesh();
    // The negated form also rejects a delta that is not a number, which a plain test for 0 or less
    // would let through.
    if (!(DeltaSeconds > 0.0f) || !Mesh)
    {
        return;
    }
    const auto Update = [Mesh, DeltaSeconds](const char* Bone, FLimbMotion& Limb) {
        // A missing bone counts as the world origin.
        const FName BoneName(Bone);
        Limb.Follow(Mesh->GetBoneIndex(BoneName) != INDEX_NONE ? Mesh->GetBoneLocation(BoneName) : FVector::ZeroVector(), DeltaSeconds);
    };
    Update("foot_l", Limbs.FootLeft);
    Update("foot_r", Limbs.FootRight);
    Update("hand_l", Limbs.HandLeft);
    Update("hand_r", Limbs.HandRight);
}

// Keeps the raw axis value before moving, so MovementInput shows what the player asked for and not
// what combat makes of it. A value of 0 is stored too, which is how letting go of the stick is
// recorded.
void AQuillstonePlayerCharacter::MoveForward(float Value)
{
    MovementInput.Forward = Value;
    MoveAlong(false, Value);
}

void AQuillstonePlayerCharacter::MoveRight(float Value)
{
    MovementInput.Right = Value;
    MoveAlong(true, Value);
}

void AQuillstonePlayerCharacter::MoveAlong(bool bRight, float Value)
{
    // In combat the player moves relative to its fight, not to the camera, and at the combat's pace. The component
    // is active from the start, so being in combat also takes a combat mode.
    if (CombatComponent && CombatComponent->IsActive() && CombatComponent->GetCombatMode() != ECombatModeType::None)
    {
        const FVector Reference = CombatComponent->GetMovementReferenceDirection();
        // The right-hand direction is the reference turned by a yaw of 90 degrees: (1, 0, 0)
        // becomes (0, 1, 0). A negative Value then moves to the left, so there is no separate case
        // for it.
        const FVector Direction = bRight ? FRotator(0.0, 90.0, 0.0).RotateVector(Reference) : Reference;
        // The factor scales the input and not the direction: an axis value of 0.5 with a factor of
        // 0.6 asks for 0.3.
        AddMovementInput(Direction, Value * CombatComponent->GetMovementInputFactor());
        return;
    }
    AddMovementInput(ControlDirection(bRight), Value);
}

namespace
{
// Enemies at this squared distance from the player (units) or farther are left alone.
constexpr double DebugKillRadiusSquared = 1500.0 * 1500.0;
// The health an enemy is brought down to, as a fraction of its maximum.
constexpr float DebugKillHealthPercent = 0.001f;

using QuillstoneShared::RootLocation;

// A character without an ability system has no effects, so the answer is false and the caller does
// not exempt it.
bool HasActiveEffectOfClass(const AQuillstoneCharacterBase& Character, const UClass* EffectClass)
{
    const UAbilitySystemComponent* Abilities = Character.GetAbilitySystemComponent();
    return Abilities && !Abilities->GetActiveEffectsOfClass(EffectClass).empty();
}
} // namespace

// Collects the candidates, filters them by distance and kind, and brings down those that are
// hostile. Mode 0 takes the locked target alone if there is one and otherwise looks at all
// characters; mode 1 spares those with the configured immortality effect. Distances are measured
// from the first player controller's pawn.
void AQuillstonePlayerCharacter::DebugKillNearbyEnemies(uint8 Mode)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const APlayerController* FirstController = World->GetFirstPlayerController();
    const APawn* PlayerPawn = FirstController ? FirstController->GetPawn() : nullptr;
    const FVector Origin = RootLocation(PlayerPawn);

    std::vector<AActor*> Candidates;
    const UCombatComponentBase* Target = (Mode == 0 && CombatComponent) ? CombatComponent->GetLockTarget().Get() : nullptr;
    if (Target)
    {
        Candidates.push_back(Target->GetOwner());
    }
    else
    {
        // The actors are gathered first and dealt with afterwards, so a death that changes the
        // world's actors does not disturb the walk over them.
        World->ForEachActor(AQuillstoneCharacterBase::StaticClass(), [&Candidates](AActor* Actor) { Candidates.push_back(Actor); });
    }

    // Null in the other modes, and also when the settings name no effect class. The immortality
    // test in the loop is then left out and nobody is spared for it.
    const UClass* ImmortalityClass = Mode == 1 ? GetDefault<UVantrelQuestSettings>()->ImmortalityEffectClass.Get() : nullptr;
    const UOstraAIStub* PlayerStub = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
    for (AActor* Candidate : Candidates)
    {
        const auto* Character = Cast<AQuillstoneCharacterBase>(Candidate);
        // Squared distances save the square root. The edge counts as outside: an enemy offset by
        // (900, 1200, 0) gives 810000 + 1440000 = 2250000, exactly the limit, and is left alone. A
        // locked target is held to the same limit.
        if (!Character || Character == PlayerPawn || (ImmortalityClass && HasActiveEffectOfClass(*Character, ImmortalityClass)) ||
            FVector::DistSquared(RootLocation(Character), Origin) >= DebugKillRadiusSquared)
        {
            continue;
        }
        auto* Combat = Character->FindComponentByClass<UNPCCombatComponent>();
        if (!Combat)
        {
            continue;
        }
        // Characters driven by a stub have their attitude asked of it and die through an event
        // sent to it. The others keep their attitude in the combat component and are killed by it
        // directly.
        if (Combat->UsesStubAI())
        {
            UOstraAIStub* Stub = Combat->GetAIStub();
            if (Stub && Stub->GetAttitudeTowards(PlayerStub) == EOstraAIAttitude::Hostile)
            {
                Combat->SetHealthPercent(DebugKillHealthPercent);
                UOstraAISubsystem* AI = UOstraAISubsystem::Get();
                // The event needs an agent that is initialised and has a body. Without these the
                // health is still brought down, but no death is reported.
                if (AI && Stub->IsInitializedAndHasPawn())
                {
                    FOstraAIEvent Died;
                    Died.EventTag = TAG_OstraAI_Action_Reaction_Died;
                    AI->ReportEventToStub(Stub, Died);
                }
            }
        }
        else if (Combat->CurrentAttitude == ECharacterAttitude::Aggressive)
        {
            Combat->SetHealthPercent(DebugKillHealthPercent);
            Combat->Kill();
        }
    }
}

// Level 0 stands for no character development service, which keeps OnLevelUp from passing any of
// its thresholds.
int32 AQuillstonePlayerCharacter::GetCharacterLevel() const
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    return Development ? Development->GetCurrentLevel() : 0;
}

uint8 AQuillstonePlayerCharacter::GetMaxCharacterLevel() const
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    // The cap is narrowed to eight bits, so it has to stay at 255 or below: 300 would come out as
    // 44. Without the service the cap is taken to be 50.
    return Development ? uint8(Development->PlayerLevelCap) : 50;
}

bool AQuillstonePlayerCharacter::HasFireMeshTag() const
{
    return !Tags.empty() && std::find(Tags.begin(), Tags.end(), FName("FireMesh")) != Tags.end();
}

// --- input, focus mode and cheats ---

void AQuillstonePlayerCharacter::InputTraversalAbility(bool bInActive)
{
    // Only the press starts an ability. The release is ignored here, so an ability that ends on
    // release has to find that out by other means.
    if (bInActive && AbilitySystemComponent)
    {
        AbilitySystemComponent->TryActivateAbilitiesByTag(FGameplayTagContainer(TAG_Player_Input_Traversal), true);
    }
}

void AQuillstonePlayerCharacter::InputDrinkBlood(bool bInActive)
{
    (bInActive ? PlayerEvents.OnDrinkButtonPressed : PlayerEvents.OnDrinkButtonReleased).Broadcast();
}

// Cancels by the same input tag InputTraversalAbility activates with, so an ability started
// through that input is reached here without being named.
void AQuillstonePlayerCharacter::CancelVampireTraversalAbilitiesImmediately()
{
    if (AbilitySystemComponent)
    {
        const FGameplayTagContainer Traversal(TAG_Player_Input_Traversal);
        AbilitySystemComponent->CancelAbilities(&Traversal);
    }
}

void AQuillstonePlayerCharacter::ActivateAntiGravWallStepAbility()
{
    if (AbilitySystemComponent)
    {
        AbilitySystemComponent->TryActivateAbilitiesByTag(FGameplayTagContainer(TAG_Abilities_AntiGravWallStep), true);
    }
}

// Neither the component nor the flag is looked at: any call cancels the listed abilities,
// whichever value it brings. The list is filled in the constructor.
void AQuillstonePlayerCharacter::CancelAbilitiesDisabledInCombat(UActorComponent*, bool)
{
    if (AbilitySystemComponent && !AbilitiesDisabledInCombatTags.IsEmpty())
    {
        AbilitySystemComponent->CancelAbilities(&AbilitiesDisabledInCombatTags);
    }
}

// Ends focus by cancelling the abilities that carry FocusTag. What follows from the end, such as
// closing the sphere, hangs on the focus range attribute and is handled in
// OnActiveFocusRangeChanged.
void AQuillstonePlayerCharacter::EndFocusMode()
{
    if (AbilitySystemComponent && FocusTag.IsValid())
    {
        const FGameplayTagContainer Tags(FocusTag);
        AbilitySystemComponent->CancelAbilities(&Tags);
    }
}

void AQuillstonePlayerCharacter::Crouch()
{
    Super::Crouch();
    if (HeadHitboxForCrouching)
    {
        // QueryOnly lets traces and overlaps find the head sphere without making it a solid body,
        // so it cannot push against the surroundings while the player crouches.
        HeadHitboxForCrouching->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    }
}

void AQuillstonePlayerCharacter::UnCrouch()
{
    Super::UnCrouch();
    if (HeadHitboxForCrouching)
    {
        HeadHitboxForCrouching->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
}

// Acts on the press alone, so one push of the button changes the stance once and the release does
// not change it back. Without the player's movement component nothing happens, not even standing
// up.
void AQuillstonePlayerCharacter::ToggleCrouch(bool bPressed)
{
    UQSPlayerMovementComponent* Movement = GetQSPlayerMovementComponent();
    if (!bPressed || !Movement)
    {
        return;
    }
    if (bIsCrouched)
    {
        UnCrouch();
        return;
    }
    Movement->bCrouchRequested = false;
    Crouch();
}

// Also answers false while the player drinks blood, although he is alive then. Callers must not
// read false as dead; bPlayerDead holds that.
bool AQuillstonePlayerCharacter::IsAliveOrStubless() const
{
    if (AbilitySystemComponent && AbilitySystemComponent->HasMatchingGameplayTag(TAG_Abilities_DrinkBlood))
    {
        return false;
    }
    return Super::IsAliveOrStubless();
}

// Tries the sources in order: the main character's combat voices for kinds 1 and 2, the inner
// dialogue when Flag is 0, the voiceover event of the kind, and at last the base. Without a living
// voice emitter or the audio subsystem it goes straight to the base.
UAkAudioEvent* AQuillstonePlayerCharacter::GetVoiceEvent(uint8 Kind, int32 Flag) const
{
    auto* External = IsVoiceEmitterAlive() && GEngine ? GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>() : nullptr;
    if (External)
    {
        // The qualified name calls that class's version directly, passing by any override further
        // down. The event found in this branch is returned as it is, with no fallback to the
        // sources below.
        if ((Kind == 1 || Kind == 2) && StubComponent && AQuillstoneCommonCharacterBase::IsStubAlive())
        {
            return External->GetMainCharacterVoice(Kind == 1 ? EOstraMainCharacterVoice::CombatGameplay : EOstraMainCharacterVoice::CombatCinematicGameplay);
        }
        UAkAudioEvent* Event = Flag == 0 ? External->GetMainCharacterVoice(EOstraMainCharacterVoice::InternalDialogue) : nullptr;
        if (!Event)
        {
            Event = External->GetVoiceoverEvent(Kind);
        }
        if (Event)
        {
            return Event;
        }
    }
    return Super::GetVoiceEvent(Kind, Flag);
}

void AQuillstonePlayerCharacter::OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode)
{
    Super::OnMovementModeChanged(PrevMovementMode, PreviousCustomMode);
    const UCharacterMovementComponent* Movement = GetCharacterMovement();
    if (!Movement || !AbilitySystemComponent || !MovementEffectHandle.IsValid())
    {
        return;
    }
    const EMovementMode Mode = Movement->MovementMode;
    // Falling is among the modes that keep the effect, so a jump or a short drop does not take it
    // away. Other modes, such as swimming or flying, remove it.
    if (Mode != EMovementMode::MOVE_Walking && Mode != EMovementMode::MOVE_NavWalking && Mode != EMovementMode::MOVE_Falling)
    {
        AbilitySystemComponent->RemoveActiveGameplayEffect(MovementEffectHandle);
    }
}

// Follows the focus range to open and close the sphere, acting on crossings of 1 and not on the
// value itself. A change from 0 to 600 starts it, 600 to 400 does nothing and 600 to 0 ends it.
// The sphere is switched before its hook runs, so the hook finds the new state.
void AQuillstonePlayerCharacter::OnActiveFocusRangeChanged(float NewValue, float OldValue)
{
    if (NewValue >= 1.0f && OldValue < 1.0f)
    {
        SetFocusSphereActive(true);
        OnFocusSphereStarted();
    }
    else if (NewValue <= 1.0f && OldValue > 1.0f)
    {
        SetFocusSphereActive(false);
        OnFocusSphereEnded();
    }
    // A range rising from 0 marks a new focus. Charge and discharge effects left over are removed,
    // so they do not work on the value while it is in use.
    if (NewValue > 0.0f && OldValue <= 0.0f && AbilitySystemComponent)
    {
        FGameplayTagContainer Tags;
        Tags.AddTag(FocusDischargeTag);
        Tags.AddTag(FocusChargeTag);
        AbilitySystemComponent->RemoveActiveEffectsWithTags(Tags);
    }
}

// CheckLowHealth reads the health from the ability system and not from NewValue, so the attribute
// must already hold the new value here. The write is dropped until the saved attributes have been
// restored.
void AQuillstonePlayerCharacter::BroadcastHealthChanged(float NewValue, float OldValue)
{
    Super::BroadcastHealthChanged(NewValue, OldValue);
    CheckLowHealth();
    WriteSavedAttribute(uint8(ESavedAttributeType::Health), NewValue);
}

// Adds the abilities and effects of the player settings to those of the base. If the config or the
// ability system is missing, it returns before the flag is set, so a later call can still apply
// the effects.
void AQuillstonePlayerCharacter::GrantStartupAbilitiesAndEffects()
{
    Super::GrantStartupAbilitiesAndEffects();
    const UCharacterAbilityConfig* Extra = GetDefault<UPlayerConfigSettings>()->PlayerAbilityConfig.LoadSynchronous();
    if (!AbilitySystemComponent || !Extra)
    {
        return;
    }
    for (const TSubclassOf<UGameplayAbility>& Ability : Extra->DefaultAbilities)
    {
        // An ability the base or an earlier call has granted is not given again, so repeated
        // set-ups leave one copy of each. That is why the abilities need no flag, while the
        // effects do.
        if (Ability.Get() && !AbilitySystemComponent->FindAbilitySpecFromClass(Ability.Get()))
        {
            AbilitySystemComponent->GiveAbility(FGameplayAbilitySpec(Ability, 1, INDEX_NONE, this));
        }
    }
    // Once: a second set-up must not stack them.
    if (!bExtraDefaultEffectsApplied)
    {
        bExtraDefaultEffectsApplied = true;
        for (const TSubclassOf<UGameplayEffect>& Effect : Extra->DefaultEffects)
        {
            ApplyEffectToSelf(Effect);
        }
    }
}

void AQuillstonePlayerCharacter::ApplyDefaultEffects()
{
    Super::ApplyDefaultEffects();
    // The torch time belongs to the player's attribute set, so the step is skipped when the
    // character has another kind. The broadcast passes on the same duration, so a display starts
    // from the full time.
    if (AbilitySystemComponent && Cast<UPlayerAttributeSet>(CharacterAttributeSet))
    {
        const float Duration = UVantrelInventorySettings::Get()->SingleTorchDurationSeconds;
        AbilitySystemComponent->SetNumericAttributeBase(UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute(), Duration);
        OnTorchRemainingTimeChanged.Broadcast(Duration);
    }
}

// Applies or removes the low health effect when health crosses the threshold. The IsLowHealth tag
// serves as the memory of the current side, so the effect class has to grant that tag: without it,
// each further loss of health would apply the effect again and the removal would never be reached.
void AQuillstonePlayerCharacter::CheckLowHealth()
{
    const UVantrelStatsSettings* Settings = GetDefault<UVantrelStatsSettings>();
    if (!AbilitySystemComponent || !Settings->LowHealthEffectClass)
    {
        return;
    }
    const float Health = AbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute());
    const float MaxHealth = AbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute());
    // No maximum yet is no health to speak of, not a low one.
    const bool bLow = MaxHealth > 0.0f && Health / MaxHealth <= Settings->LowHealthThreshold * 0.01f;
    // The threshold is in percent and the ratio is a fraction. With a threshold of 25, 40 of 200
    // health is 0.2 and counts as low, while 60 of 200 is 0.3 and does not.
    if (bLow)
    {
        // The first tag stops a second application while the effect is active. The second keeps a
        // dead player, whose health is low as well, from being given the effect.
        if (!AbilitySystemComponent->HasMatchingGameplayTag(TAG_Character_State_IsLowHealth) &&
            !AbilitySystemComponent->HasMatchingGameplayTag(TAG_Character_State_Dead))
        {
            const UGameplayEffect* Effect = GetDefault<UGameplayEffect>(Settings->LowHealthEffectClass.Get());
            LowHealthEffectHandle = AbilitySystemComponent->ApplyGameplayEffectToSelf(Effect, 1.0f, AbilitySystemComponent->MakeEffectContext());
            PlayerEvents.OnLowHealthChangedEvent.Broadcast(true);
        }
    }
    else if (AbilitySystemComponent->HasMatchingGameplayTag(TAG_Character_State_IsLowHealth))
    {
        AbilitySystemComponent->RemoveActiveGameplayEffect(LowHealthEffectHandle);
        // The handle refers to nothing after the removal. Clearing it keeps a stale one from being
        // used again.
        LowHealthEffectHandle = FActiveGameplayEffectHandle();
        PlayerEvents.OnLowHealthChangedEvent.Broadcast(false);
    }
}

void AQuillstonePlayerCharacter::DealFallDamage(float FallHeight)
{
    if (FallDamageComponent)
    {
        FallDamageComponent->DealFallDamage(FallHeight);
    }
}

void AQuillstonePlayerCharacter::HealWounds()
{
    if (WoundContainerComponent)
    {
        WoundContainerComponent->HealAllWounds();
    }
}

void AQuillstonePlayerCharacter::MitigateWounds()
{
    if (WoundContainerComponent)
    {
        WoundContainerComponent->MitigateAllWounds();
    }
}

void AQuillstonePlayerCharacter::OnWalkingOffLedge(const FVector& PreviousFloorImpactNormal, const FVector& PreviousFloorContactNormal,
                                                   const FVector& PreviousLocation, float TimeDelta)
{
    // Names the base explicitly, so the call goes to that version whatever lies between. It runs
    // first, so the claw ride below starts from a character whose own ledge handling is done.
    AHumanoidCharacter::OnWalkingOffLedge(PreviousFloorImpactNormal, PreviousFloorContactNormal, PreviousLocation, TimeDelta);
    // The claw ride component hears of the fall only if its ability could start now. In the other
    // cases the player simply falls.
    if (ClawRideComponent && CanActivateClawRideAbility(ClawRideComponent))
    {
        ClawRideComponent->OnFallingFromLedge();
    }
}
