/*
 * Keeps the player's stance, combat mode, drawn weapons and AI stub in step with one another.
 * Outside events such as fights starting or ending, tag changes, stance toggles and state changes
 * mostly end in Activate or Deactivate, and UpdateCombatMode then derives the mode from the active
 * flag, the weapon animation type and the owner's tags. SetCombatMode publishes that mode to
 * listeners and the AI, while the small queries further down read their numbers from the mode's
 * configuration entry. Changes of weapon type or activity therefore have to come before
 * UpdateCombatMode. Fight start and end share one timer handle, so the later request replaces the
 * earlier.
 */
#include "Components/PlayerCombatComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/CombatAnimations.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharDevAttributeSet.h"
#include "Cinematic/CinematicSubsystem.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatComponentInternal.h"
#include "CombatComponentTags.h"
#include "CombatFocusComponent.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Data/CombatAction.h"
#include "Data/CombatMode.h"
#include "Data/EnemyConfig.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "Framework/Character.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "Items/ItemWeaponDataAsset.h"
#include "NPCCombatComponent.h"
#include "OstraCharacterMovement.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "PlayerAttributeSet.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "Tags/GameplayTagQuery.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatConsoleVariables.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsSettings.h"
#include "Weapons/WeaponBase.h"

#include <cmath>

using namespace CombatComponentTags;

QS_IMPLEMENT_CLASS(UPlayerCombatComponent, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, OmniBlockAction); })

UPlayerCombatComponent::UPlayerCombatComponent()
{
    // Active only while the player holds a combat stance.
    bAutoActivate = false;
    // Seeds the listed directions with time 0, so a lookup of one of them finds an entry even
    // before the player has first changed the block direction.
    for (EBlockingDirection Direction : {EBlockingDirection::None, EBlockingDirection::Top, EBlockingDirection::Bottom, EBlockingDirection::Left,
                                         EBlockingDirection::Right, EBlockingDirection::TopLeft, EBlockingDirection::TopRight, EBlockingDirection::BottomLeft,
                                         EBlockingDirection::BottomRight})
    {
        DefenceMemory.BlockingDirectionChangeTimes[Direction] = 0.0f;
    }
}

bool UPlayerCombatComponent::IsUntargetable() const
{
    // The weak pointer is empty when the owner has no focus component, and the base answer then
    // decides alone.
    const UCombatFocusComponent* Focus = CombatFocusComponent.Get();
    return Super::IsUntargetable() || (Focus && Focus->IsActive());
}

namespace
{
// The combat mode's stance; none while the mode is None or the configuration lacks it (no stance: both flags off).
const UCombatMode* CurrentMode(const UPlayerCombatComponent& Component)
{
    const UCombatConfig* Config = Component.GetConfig();
    if (!Config || Component.GetCombatMode() == ECombatModeType::None)
    {
        return nullptr;
    }
    auto Found = Config->CombatModes.find(Component.GetCombatMode());
    // A mode may be present in the map with a null stance, so finding the key is not enough;
    // callers have to test the returned pointer before reading settings from it.
    return Found != Config->CombatModes.end() ? Found->second : nullptr;
}
} // namespace

bool UPlayerCombatComponent::IsLeftPoseEnabled() const
{
    const UCombatMode* Mode = CurrentMode(*this);
    return Mode && Mode->LeftPoseSettings.bLeftPoseEnabled;
}

bool UPlayerCombatComponent::WantsRightPose() const
{
    const UCombatMode* Mode = CurrentMode(*this);
    return Mode && Mode->LeftPoseSettings.bWantsRightPose;
}

TSubclassOf<UGameplayEffect> UPlayerCombatComponent::GetHealthDamageEffectClass() const
{
    // Without a configuration the result is an empty class, which callers have to expect.
    return Config ? Config->HealthDamageEffectClass : TSubclassOf<UGameplayEffect>();
}

void UPlayerCombatComponent::RefreshEquippedWeapons()
{
    // Passes on only while no combat mode is set. During a stance the hands are filled by
    // SpawnEquippedWeapon and SpawnHandToHandWeapons, and a refresh here would compete with them.
    if (CombatModeState.Mode == ECombatModeType::None)
    {
        Super::RefreshEquippedWeapons();
    }
}

void UPlayerCombatComponent::OnItemEquipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle) { Super::OnItemEquipped(EquipmentSlot, ItemHandle); }

void UPlayerCombatComponent::OnItemUnequipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle)
{
    Super::OnItemUnequipped(EquipmentSlot, ItemHandle);
    // Losing the sword in mid-stance would leave the player active with nothing to fight with, so
    // fists or claws take its place at once. An inactive component needs no replacement, because a
    // weapon is chosen when it next activates.
    if (EquipmentSlot == EEquipmentSlotType::Weapon && IsActive())
    {
        SpawnHandToHandWeapons();
    }
}

void UPlayerCombatComponent::LoadPlayerCombatAnimationConfigs()
{
    if (!Config)
    {
        return;
    }
    // Form is read from the tag count at the moment of the call, so this has to run again whenever
    // the vampire tag changes; OnVampireTagChanged does that.
    const bool bVampire = ParentAbilitySystemComponent && ParentAbilitySystemComponent->GetTagCount(IsVampire) > 0;
    // A copy, not a reference: the load callback captures it and may run long after this call has
    // returned.
    const std::map<EWeaponAnimationType, TSoftClassPtr<UCombatAnimationConfig>> Map =
        bVampire ? Config->PlayerVampireCombatAnimationConfigs : Config->PlayerHumanCombatAnimationConfigs;
    bool bAllLoaded = true;
    std::vector<FSoftObjectPath> Paths;
    for (const auto& [Style, SoftClass] : Map)
    {
        // A null entry counts as loaded because there is nothing to fetch for it. One real class
        // that is not yet in memory is enough to send the whole set through the asynchronous path.
        bAllLoaded &= SoftClass.IsNull() || SoftClass.Get() != nullptr;
        Paths.push_back(SoftClass.ToSoftObjectPath());
    }
    // Numbering the requests lets the newest one win. If the player turns vampire (request 1) and
    // back (request 2) before the first load completes, callback 1 finds the counter at 2 and does
    // nothing. The number also rises when the classes are applied at once, which drops an older
    // load still under way.
    const int32 Request = ++AnimationConfigRequest;
    // The platform never completes a request inside the call: loaded classes apply at once.
    if (bAllLoaded)
    {
        ApplyLoadedAnimationConfigs(Map);
        return;
    }
    // The component may be destroyed while the classes load, so the callback holds a weak pointer
    // and checks it before use.
    TWeakObjectPtr<UPlayerCombatComponent> Self(this);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Paths, [Self, Request, Map]() {
        if (UPlayerCombatComponent* Component = Self.Get(); Component && Component->AnimationConfigRequest == Request)
        {
            Component->ApplyLoadedAnimationConfigs(Map);
        }
    });
}

// ---------------------------------------------------------------------------------------------------------------------
// Set-up and tear-down

namespace
{
// References bound at compile time: they alias the tag objects without copying them, and so do not
// depend on the order in which static objects are initialised.
constexpr const FNativeGameplayTag& EventNPCAttackStarted = TAG_OstraAI_Event_NPCAttackStarted;
constexpr const FNativeGameplayTag& EventNPCAttackPerformed = TAG_OstraAI_Event_NPCAttackPerformed;
constexpr const FNativeGameplayTag& EventAttackDefended = TAG_OstraAI_Event_AttackDefended;
constexpr const FNativeGameplayTag& EventSuccessfulHitDealt = TAG_OstraAI_Event_SuccessfulHitDealt;
constexpr const FNativeGameplayTag& EventWeakSpotChanged = TAG_OstraAI_Event_WeakSpotChanged;
constexpr const FNativeGameplayTag& EventCombatModeChanged = TAG_OstraAI_Event_CombatModeChanged;
constexpr const FNativeGameplayTag& EventWeaponEquipped = TAG_OstraAI_Event_WeaponEquipped;
constexpr const FNativeGameplayTag& WeaponSwordVampire = TAG_OstraAI_Weapon_Sword_Vampire;
constexpr const FNativeGameplayTag& ActionDefenseDodge = TAG_OstraAI_Action_Defense_Dodge;

// The three phases of one swing. DeactivateIfAllowed treats them as busy, and OnStateLeft uses
// them to tell a move between phases from the end of the swing.
bool IsAttackState(ECombatState State) { return State == ECombatState::Startup || State == ECombatState::Active || State == ECombatState::Recovery; }

bool OwnerHas(const UCombatComponentBase& Component, FGameplayTag Tag)
{
    // An owner without an ability system counts as having no tags, so callers can ask without
    // checking first.
    const UAbilitySystemComponent* AbilitySystem = Component.GetAbilitySystemComponent();
    return AbilitySystem && AbilitySystem->HasMatchingGameplayTag(Tag);
}

// Effects the fight puts on the player outlive a stance change: they are applied without this component as their
// source, so the base deactivation (which removes the component's own effects) leaves them.
FActiveGameplayEffectHandle ApplyToOwner(UAbilitySystemComponent* AbilitySystem, TSubclassOf<UGameplayEffect> EffectClass, float Level = 1.0f)
{
    // Configuration fields may be left unset. An empty class gives back an invalid handle, which
    // is why code that stores the result tests IsValid before removing the effect.
    if (!AbilitySystem || !EffectClass)
    {
        return FActiveGameplayEffectHandle();
    }
    return AbilitySystem->ApplyGameplayEffectToSelf(GetDefault<UGameplayEffect>(EffectClass.Get()), Level, AbilitySystem->MakeEffectContext());
}

void RemoveFromOwner(UAbilitySystemComponent* AbilitySystem, TSubclassOf<UGameplayEffect> EffectClass)
{
    // Removal goes by effect class, so effects such as the unarmed preference can be taken off
    // without anyone having kept their handle.
    if (AbilitySystem && EffectClass)
    {
        AbilitySystem->RemoveActiveGameplayEffectBySourceEffect(EffectClass, nullptr);
    }
}

template <typename Handler> auto AsBaseTagHandler(Handler Method)
{
    // Tag events are stored as base-class method pointers. The downcast hidden in such a pointer
    // holds only if it is later called on a real UPlayerCombatComponent, which is the case when
    // BeginPlay binds them for this object.
    return static_cast<void (UCombatComponentBase::*)(FGameplayTag, int32)>(Method);
}
} // namespace

void UPlayerCombatComponent::BeginPlay()
{
    // The code below reads CombatSubsystem, OwnerCharacter, ParentAbilitySystemComponent and
    // OutgoingSpecs without setting them, so they have to be in place when the base call returns.
    Super::BeginPlay();
    AActor* Owner = GetOwner();
    UWorld* World = GetWorld();
    CombatFocusComponent = Owner ? Owner->FindComponentByClass<UCombatFocusComponent>() : nullptr;
    const UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    FocusConfig = Focus ? Focus->GetConfig() : nullptr;

    // Cleared before the configuration test, so that without a focus configuration a lookup finds
    // no multiplier instead of an old pointer.
    ChargedSlotMultipliersByTag.clear();
    if (FocusConfig)
    {
        // The map stores addresses of the configuration's fields, not their values. Later edits to
        // the configuration are seen through it, and the configuration has to outlive the map.
        ChargedSlotMultipliersByTag = {{TAG_Effect_ActionSlotMultiplier1, &FocusConfig->ChargedSlotMultiplier_1},
                                       {TAG_Effect_ActionSlotMultiplier2, &FocusConfig->ChargedSlotMultiplier_2},
                                       {TAG_Effect_ActionSlotMultiplier3, &FocusConfig->ChargedSlotMultiplier_3},
                                       {TAG_Effect_ActionSlotMultiplier4, &FocusConfig->ChargedSlotMultiplier_4}};
    }

    if (World)
    {
        if (UCombatSubsystem* Subsystem = CombatSubsystem.Get(); Subsystem && OwnerCharacter.IsValid())
        {
            // These bindings are identified by object and name. EndPlay removes them with the same
            // names, so a name changed here has to be changed there too, or the binding stays
            // behind.
            Subsystem->OnCombatStarted.AddUnique(decltype(Subsystem->OnCombatStarted)::FDelegate::Create(this, FName("OnCombatStarted"), &ThisClass::OnCombatStarted));
            Subsystem->OnCombatEnded.AddUnique(decltype(Subsystem->OnCombatEnded)::FDelegate::Create(this, FName("OnCombatEnded"), &ThisClass::OnCombatEnded));
            Subsystem->OnCharacterPreDeath.AddUnique(
                decltype(Subsystem->OnCharacterPreDeath)::FDelegate::Create(this, FName("OnPreCharacterDeath"), &ThisClass::OnPreCharacterDeath));
            Subsystem->OnCharacterDied.AddUnique(
                decltype(Subsystem->OnCharacterDied)::FDelegate::Create(this, FName("OnCharacterDied"), &ThisClass::OnCharacterDied));
        }
        if (UCinematicSubsystem* Cinematics = World->GetSubsystem<UCinematicSubsystem>())
        {
            Cinematics->OnPlaybackStarted.AddUnique(
                decltype(Cinematics->OnPlaybackStarted)::FDelegate::Create(this, FName("OnCinematicStarted"), &ThisClass::OnCinematicStarted));
            Cinematics->OnDialogueFinished.AddUObject(this, &ThisClass::OnCinematicDialogueFinished);
        }
    }

    // Built even without a focus configuration, then from an empty class, so code using the spec
    // has to cope with one that holds no effect.
    ActionSlotsGainSpec = MakeOutgoingSpec(FocusConfig ? FocusConfig->ActionSlotsGainEffect : TSubclassOf<UGameplayEffect>());
    if (ParentAbilitySystemComponent && FocusConfig)
    {
        ParentAbilitySystemComponent->SetNumericAttributeBase(UCharDevAttributeSet::GetFocusChargesPassiveRegenPerSecondAttribute(),
                                                              FocusConfig->FocusChargeBaseRegenPerSecond);
        ParentAbilitySystemComponent->SetNumericAttributeBase(UCharDevAttributeSet::GetFocusChargesBaseActionRegenAttribute(), FocusConfig->FocusChargeBaseActionRegen);
    }

    BindTagEvent(TAG_Player_IsEffectivelyInCombat, AsBaseTagHandler(&ThisClass::OnEffectivelyInCombatTagChanged));
    BindTagEvent(TAG_Character_IsInCombat, AsBaseTagHandler(&ThisClass::OnInCombatTagChanged));
    BindTagEvent(IsVampire, AsBaseTagHandler(&ThisClass::OnVampireTagChanged));
    // Binding reports later changes, but the player may already carry the vampire tag. Calling the
    // handler by hand with the current count brings in the animation configs and the mode for the
    // form the player starts in.
    OnVampireTagChanged(IsVampire, ParentAbilitySystemComponent ? ParentAbilitySystemComponent->GetTagCount(IsVampire) : 0);

    // Turns the full block angle into the cosine of its half, since dividing by 360 instead of 180
    // halves the angle. A setting of 120 degrees gives cos(60) = 0.5, so a direction counts as
    // inside the arc when its dot product with the facing is at least about 0.5. Without a
    // configuration the preset value stays.
    DefenseAngleDot = Config ? float(std::cos(Config->BlockAngleDegrees * FMath::Pi / 360.0)) : DefenseAngleDot;
    if (FGameplayEffectSpec* Spec = OutgoingSpecs.HealthDamage.Data.get())
    {
        // Puts the player tag on the shared damage spec once, so that hits made from it can be
        // recognised as the player's by their source tags.
        Spec->CapturedSourceTags.AddTag(TAG_OstraAI_Def_IsPlayer);
    }

    BindTagEvent(TAG_Player_Input_Tutorial, AsBaseTagHandler(&ThisClass::OnTutorialInputTagChanged));
    BindTagEvent(TAG_Combat_BlockCameraDetach, AsBaseTagHandler(&ThisClass::OnBlockCameraDetach));

    // This listener lasts from BeginPlay to EndPlay, while the one in CombatListenerHandle covers
    // a single fight. The test prevents a second registration under the same handle.
    if (!NPCAttackListenerHandle.IsValid())
    {
        NPCAttackListenerHandle = RegisterAIListener({EventNPCAttackStarted, EventNPCAttackPerformed});
    }
}

FOstraAITagListenerHandle UPlayerCombatComponent::RegisterAIListener(std::initializer_list<FGameplayTag> EventTags)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!AI)
    {
        // The empty handle is invalid, so the callers' IsValid tests still see the listener as
        // missing and a later call can register it.
        return {};
    }
    FGameplayTagContainer Events;
    for (const FGameplayTag& Tag : EventTags)
    {
        Events.AddTag(Tag);
    }
    TWeakObjectPtr<UPlayerCombatComponent> Self(this);
    // Both listeners arrive at OnNPCAttackEvent, whatever tags they were registered for, so that
    // method has to tell attack, defence, hit and weak-spot events apart by the event itself.
    return AI->RegisterTagListener(this, Events, [Self](const FOstraAIEvent& Event) {
        if (UPlayerCombatComponent* Component = Self.Get())
        {
            Component->OnNPCAttackEvent(Event);
        }
    });
}

void UPlayerCombatComponent::EndPlay(EEndPlayReason Reason)
{
    if (UCombatSubsystem* Subsystem = CombatSubsystem.Get())
    {
        // Object and name have to match the pairs bound in BeginPlay.
        Subsystem->OnCombatStarted.Remove(this, FName("OnCombatStarted"));
        Subsystem->OnCombatEnded.Remove(this, FName("OnCombatEnded"));
        Subsystem->OnCharacterPreDeath.Remove(this, FName("OnPreCharacterDeath"));
        Subsystem->OnCharacterDied.Remove(this, FName("OnCharacterDied"));
    }
    if (UWorld* World = GetWorld())
    {
        if (UCinematicSubsystem* Cinematics = World->GetSubsystem<UCinematicSubsystem>())
        {
            Cinematics->OnPlaybackStarted.Remove(this, FName("OnCinematicStarted"));
            // This one was bound by method pointer and kept no handle, so it is removed by owner
            // rather than by name.
            Cinematics->OnDialogueFinished.RemoveAll(this);
        }
    }
    // Both listeners go: the service outlives the component, and its callbacks hold only a weak reference.
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        for (FOstraAITagListenerHandle* Handle : {&NPCAttackListenerHandle, &CombatListenerHandle})
        {
            if (Handle->IsValid())
            {
                AI->UnregisterTagListener(*Handle);
            }
        }
    }
    NPCAttackListenerHandle.Reset();
    CombatListenerHandle.Reset();
    // The attribute delegate belongs to the ability system, so the binding made in Activate is
    // taken off here in case the component ends while still in a stance.
    if (ParentAbilitySystemComponent && EnhancedVisualizationHandle.IsValid())
    {
        ParentAbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetEnhancedAttackIntensityVisualizationAttribute())
            .Remove(EnhancedVisualizationHandle);
    }
    EnhancedVisualizationHandle.Reset();
    // The base releases every tag event registered through BindTagEvent, the player's included.
    Super::EndPlay(Reason);
}

UOstraAIStub* UPlayerCombatComponent::GetAIStub() const
{
    // The base's stub is preferred, and the AI subsystem's player stub is the fallback. The result
    // can still be null, for instance without an AI subsystem, so callers test it.
    if (UOstraAIStub* Stub = Super::GetAIStub())
    {
        return Stub;
    }
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    return AI ? AI->FindPlayerStub() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------
// Combat mode

void UPlayerCombatComponent::OnVampireTagChanged(FGameplayTag GameplayTag, int32 Count)
{
    // Weapons are swapped before the mode is worked out, because SpawnHandToHandWeapons may change
    // the animation type UpdateCombatMode reads. A player who loses the vampire tag with claws out
    // goes to FistFightMode, and the mode becomes HandToHand. With a sword, drawing again renews
    // the off-hand claws or fists.
    if (IsActive())
    {
        if (ModeState.CurrentWeaponAnimationType == EWeaponAnimationType::HandToHand)
        {
            SpawnHandToHandWeapons();
        }
        else if (ModeState.CurrentWeaponAnimationType == EWeaponAnimationType::Sword)
        {
            SpawnEquippedWeapon(true);
        }
    }
    LoadPlayerCombatAnimationConfigs();
    UpdateCombatMode(nullptr);
    RelinkAnimLayers();
}

void UPlayerCombatComponent::UpdateCombatMode(UCombatComponentBase* InTarget)
{
    // The order of the tests sets the priority: inactivity beats a forced fistfight, which beats
    // the weapon type. For an active player without a sword, a vampire gets VampireHandToHand, but
    // one with TAG_Player_UseFistsAsVampire gets HandToHand, as a human does. InTarget is not
    // read; it is there so the method can be bound to OnLockTargetChanged.
    ECombatModeType Mode = ECombatModeType::None;
    if (!IsActive())
    {
        Mode = ECombatModeType::None;
    }
    else if (ModeState.bForcedFistfight)
    {
        Mode = ECombatModeType::Fistfight;
    }
    else
    {
        const bool bVampire = OwnerHas(*this, IsVampire);
        const bool bFists = OwnerHas(*this, TAG_Player_UseFistsAsVampire);
        if (ModeState.CurrentWeaponAnimationType == EWeaponAnimationType::Sword)
        {
            Mode = bVampire ? ECombatModeType::VampireSword : ECombatModeType::Sword;
        }
        else
        {
            Mode = (!bVampire || bFists) ? ECombatModeType::HandToHand : ECombatModeType::VampireHandToHand;
        }
    }
    SetCombatMode(Mode);
}

void UPlayerCombatComponent::SetCombatMode(ECombatModeType Mode)
{
    // UpdateCombatMode is called from many places, often with nothing changed. Returning here
    // keeps listeners and the AI from being told of the same mode again.
    if (Mode == CombatModeState.Mode)
    {
        return;
    }
    // Stored before the broadcast, so that a listener asking for the mode gets the new one.
    CombatModeState.Mode = Mode;
    PlayerEvents.OnCombatModeChanged.Broadcast();
    if (Config)
    {
        // A mode without a stance entry, such as None when it is not configured, leaves the
        // previous blend times in force.
        if (auto Found = Config->CombatModes.find(Mode); Found != Config->CombatModes.end() && Found->second)
        {
            CustomBlendTimesMatrix = Found->second->CustomBlendTimesMatrix;
        }
    }
    UOstraAIStub* Stub = GetAIStub();
    // The mode and the broadcast above stand even without a stub; just the AI side is skipped.
    if (!Stub)
    {
        return;
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        FOstraAIEvent Event;
        Event.EventTag = EventCombatModeChanged;
        FOstraAI_CombatMode_Payload Payload;
        Payload.Stub = Stub;
        Payload.CombatMode = uint8(Mode);
        Event.Payload = FInstancedStruct::Make(Payload);
        Event.Recipient = Stub;
        AI->ReportEventToStub(Stub, Event);
    }
    switch (Mode)
    {
    case ECombatModeType::None: Stub->CurrentWeaponTag = FGameplayTag(); break;
    case ECombatModeType::VampireSword: Stub->CurrentWeaponTag = WeaponSwordVampire; break;
    case ECombatModeType::Sword: Stub->CurrentWeaponTag = WeaponSword; break;
    case ECombatModeType::VampireHandToHand: Stub->CurrentWeaponTag = WeaponClaws; break;
    // Both unarmed modes look the same to the AI: it sees fists whether or not the fistfight was
    // forced.
    case ECombatModeType::HandToHand:
    case ECombatModeType::Fistfight: Stub->CurrentWeaponTag = WeaponFists; break;
    }
}

// Count is not consulted, so a call clears the flag whether the tag was gained or lost. Activate
// is where it is set again.
void UPlayerCombatComponent::OnBlockCameraDetach(FGameplayTag GameplayTag, int32 Count) { LockTargets.bCameraDetached = false; }

FGameplayTagContainer UPlayerCombatComponent::GetCombatModeTags(const UAbilitySystemComponent* AbilitySystem)
{
    FGameplayTagContainer Result;
    if (!AbilitySystem)
    {
        return Result;
    }
    // Picks out the tags under TAG_Combat_Mode. SetCombatStance compares two such sets to see
    // whether the stance really changed, and a null ability system gives an empty set.
    for (const FGameplayTag& Tag : AbilitySystem->GetOwnedGameplayTags())
    {
        if (Tag.MatchesTag(TAG_Combat_Mode))
        {
            Result.AddTag(Tag);
        }
    }
    return Result;
}

// ---------------------------------------------------------------------------------------------------------------------
// Activation

void UPlayerCombatComponent::Activate(bool bReset)
{
    // Comes first because UpdateCombatMode answers None for a component that is not active yet.
    Super::Activate(bReset);
    LockTargets.bCameraDetached = true;
    if (UCombatSubsystem* Subsystem = CombatSubsystem.Get())
    {
        Subsystem->bHasCombatComponentActive = true;
    }
    // A new lock target makes the mode be worked out again. Deactivate removes this binding by the
    // same name.
    PlayerEvents.OnLockTargetChanged.AddUnique(decltype(PlayerEvents.OnLockTargetChanged)::FDelegate::Create(this, FName("UpdateCombatMode"), &ThisClass::UpdateCombatMode));
    if (!MainWeaponSpawnedHandle.IsValid())
    {
        // Deactivate leaves this binding in place, so the handle test keeps repeated activations
        // from adding the lambda again and updating the mode several times per spawned weapon.
        MainWeaponSpawnedHandle = Events.OnMainWeaponSpawned.AddWeakLambda(this, [this](AWeaponBase*) { UpdateCombatMode(nullptr); });
    }
    // The toggles set a stance before activating, and this test respects their choice. If none is
    // set, the sword is taken when one is equipped and the player has no unarmed preference;
    // otherwise fists.
    if (!IsInAnyCombatMode())
    {
        const bool bSword = HasEquippedWeapon() && !OwnerHas(*this, TAG_Player_PreferUnarmedCombat);
        SetCombatStance(bSword ? EWeaponAnimationType::Sword : EWeaponAnimationType::FistFightMode);
    }
    UpdateCombatMode(nullptr);
    Counts.Kills = 0;
    CombatModeState.bEnded = false;
    if (ParentAbilitySystemComponent && !EnhancedVisualizationHandle.IsValid())
    {
        const FGameplayAttribute Attribute = UCharacterBaseAttributeSet::GetEnhancedAttackIntensityVisualizationAttribute();
        // The delegate bound below reports only later changes, so the cache is filled with the
        // current value first. Negative values are clamped to 0, which
        // IsEnhancedAttackVisualizationEnabled reads as off.
        CachedEnhancedAttackVisualization = std::max(0.0f, ParentAbilitySystemComponent->GetNumericAttribute(Attribute));
        EnhancedVisualizationHandle =
            ParentAbilitySystemComponent->GetGameplayAttributeValueChangeDelegate(Attribute).AddUObject(this, &ThisClass::OnEnhancedAttackVisualizationChanged);
    }
}

void UPlayerCombatComponent::OnEnhancedAttackVisualizationChanged(const FOnAttributeChangeData& Data)
{
    CachedEnhancedAttackVisualization = std::max(0.0f, Data.NewValue);
}

void UPlayerCombatComponent::Deactivate()
{
    // Has to run before the base deactivation and the mode update, which turn the mode to None and
    // lose the stance being remembered. The IsActive test keeps a second call from touching the
    // preference. A Fistfight mode matches neither branch, so a forced fistfight leaves the
    // player's preference as it was.
    if (IsActive() && Config && ParentAbilitySystemComponent)
    {
        // The stance the player left in is the one it comes back to.
        const TSubclassOf<UGameplayEffect> Preference =
            OwnerHas(*this, IsVampire) ? Config->VampirePreferUnarmedEffectClass : Config->HumanPreferUnarmedEffectClass;
        if (CombatModeState.Mode == ECombatModeType::VampireSword || CombatModeState.Mode == ECombatModeType::Sword)
        {
            RemoveFromOwner(ParentAbilitySystemComponent, Preference);
        }
        else if (CombatModeState.Mode == ECombatModeType::VampireHandToHand || CombatModeState.Mode == ECombatModeType::HandToHand)
        {
            ApplyToOwner(ParentAbilitySystemComponent, Preference);
        }
    }
    // Once the base has cleared the active flag, the UpdateCombatMode call below yields None and
    // tells listeners and the AI that the stance is over.
    Super::Deactivate();
    if (UCombatSubsystem* Subsystem = CombatSubsystem.Get())
    {
        Subsystem->bHasCombatComponentActive = false;
    }
    ClearLockTarget(false);
    CombatModeState.bEnded = false;
    // Drops a deactivation still waiting on state changes; otherwise the next state change could
    // close a stance the player has since taken up again.
    Events.OnStateChanged.Remove(DeactivateWhenAllowedHandle);
    DeactivateWhenAllowedHandle.Reset();
    PlayerEvents.OnLockTargetChanged.Remove(this, FName("UpdateCombatMode"));
    UpdateCombatMode(nullptr);
    Counts.Kills = 0;
    CombatModeState.bFocusOnHelperReported = false;
    PlayerEvents.OnFocusOnHelperChanged.Broadcast(nullptr);
    if (Finishers.bInProgress)
    {
        EndFinisher();
    }
}

// Fits DeactivateIfAllowed to the state-changed event. The previous state does not matter, as the
// current one is tested again.
void UPlayerCombatComponent::DeactivateWhenAllowed(ECombatState PreviousState) { DeactivateIfAllowed(); }

void UPlayerCombatComponent::DeactivateIfAllowed()
{
    if (!IsActive())
    {
        return;
    }
    // Ending the stance in the middle of a swing, dash or synchronised move would take the weapon
    // away while it is in use. A forced fistfight holds the stance as well, until
    // SetForcedFistfight(false) calls Deactivate directly.
    const bool bBusy = IsAttackState(CurrentState) || CurrentState == ECombatState::Dashing || CurrentState == ECombatState::Synchronised;
    if (!bBusy && !ModeState.bForcedFistfight)
    {
        if (ParentAbilitySystemComponent)
        {
            // Charged slots are emptied on this path, not in Deactivate itself, so putting the
            // weapon away by a toggle keeps them.
            ParentAbilitySystemComponent->SetNumericAttributeBase(UPlayerAttributeSet::GetChargedActionSlotsAttribute(), 0.0f);
        }
        Deactivate();
        return;
    }
    // Tries again at each state change until the player is free, and binds once however often it
    // is refused. For example, a request during Recovery waits here, and the change to Idle
    // carries it out; Deactivate then removes the binding.
    if (!DeactivateWhenAllowedHandle.IsValid())
    {
        DeactivateWhenAllowedHandle = Events.OnStateChanged.AddUObject(this, &ThisClass::DeactivateWhenAllowed);
    }
}

bool UPlayerCombatComponent::IsCombatActive() const
{
    // Tells whether a fight is going on, which is not the same as IsActive: the player can hold a
    // stance without a fight, or be in a fight before the stance is up.
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    return Subsystem && Subsystem->bIsInCombat;
}

// ---------------------------------------------------------------------------------------------------------------------
// Combat start and end

bool UPlayerCombatComponent::CanStartCombat() const { return CurrentState != ECombatState::Synchronised && !ModeState.bCombatBlocked; }

void UPlayerCombatComponent::OnCombatStarted()
{
    UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    if (FocusConfig)
    {
        // An empty class or missing ability system leaves an invalid handle here.
        ActionSlotsRegenHandle = ApplyToOwner(AbilitySystem, FocusConfig->ActionSlotsRegenEffect);
    }
    if (AbilitySystem)
    {
        // Each fight starts with the slots the character's attributes grant, overwriting whatever
        // was left. The double-cast charges below are refilled in the same way.
        AbilitySystem->SetNumericAttributeBase(UPlayerAttributeSet::GetChargedActionSlotsAttribute(),
                                               AbilitySystem->GetNumericAttribute(UCharDevAttributeSet::GetFocusChargesAtCombatStartAttribute()));
        AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetSpellDoubleCastChargesAttribute(),
                                               AbilitySystem->GetNumericAttribute(UCharDevAttributeSet::GetSpellDoubleCastsPerCombatAttribute()));
        const UVantrelStatsSettings* Stats = UVantrelStatsSettings::GetVantrelStatsSettings();
        // Food is scaled for the length of the fight; OnCombatEnded puts the multiplier back to 1.
        // Missing settings mean no scaling.
        AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetHumanConsumableFoodEffectMultiplierAttribute(),
                                               Stats ? Stats->FoodEffectivenessInCombatMultiplier : 1.0f);
    }

    const UOstraAIStub* Stub = GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    UWorld* World = GetWorld();
    // If the AI already counts the player as in combat, the stance comes up at once; otherwise it
    // waits half a second.
    if (Board && Board->Combat.bInCombat)
    {
        if (World)
        {
            // The handle may still hold the delayed deactivation of the previous fight. Without
            // this, that timer would close the stance just opened.
            World->GetTimerManager().ClearTimer(CombatStateTimerHandle);
        }
        DeferredCombatStart();
    }
    else if (World)
    {
        World->GetTimerManager().SetTimer(CombatStateTimerHandle, this, &ThisClass::DeferredCombatStart, 0.5f, false);
    }

    if (Config)
    {
        ApplyToOwner(AbilitySystem, Config->EffectivelyInCombatEffectClass);
        // This effect is removed by its stored handle at the end of the fight, while the one above
        // is removed by class.
        CombatStartedEffectHandle = ApplyToOwner(AbilitySystem, Config->PlayerCombatStartedEffectClass);
    }
    UFocusAbilityBase::SetSpellsChainCounter(this, 0);
    SetCombatMovementRequest(true);
    ApplyComboCooldownEffect();

    // Listens for hits, defences and weak-spot changes during the fight alone; OnCombatEnded
    // unregisters it.
    if (Stub && !CombatListenerHandle.IsValid())
    {
        CombatListenerHandle = RegisterAIListener({EventAttackDefended, EventSuccessfulHitDealt, EventWeakSpotChanged});
    }
}

void UPlayerCombatComponent::DeferredCombatStart()
{
    // Checked when the timer fires, not when it was set, because the player may have entered a
    // synchronised move in the meantime.
    if (!CanStartCombat())
    {
        return;
    }
    if (!IsActive())
    {
        Activate(false);
    }
    // A target already chosen is kept. Otherwise the first enemy in the aggressive list that still
    // exists is taken; stale entries are passed over, and distance plays no part.
    if (!LockTargets.Lock.IsValid())
    {
        if (const UCombatSubsystem* Subsystem = CombatSubsystem.Get())
        {
            for (const TWeakObjectPtr<UNPCCombatComponent>& Enemy : Subsystem->AggressiveNPCs)
            {
                if (Enemy.IsValid())
                {
                    SetLockTarget(Enemy.Get());
                    break;
                }
            }
        }
    }
}

void UPlayerCombatComponent::ResetCombatMode()
{
    // A dead player must not be brought back into a stance by a reset. For the others the stance
    // and lock are restored before the base does its own reset.
    if (CurrentState != ECombatState::Dead)
    {
        DeferredCombatStart();
    }
    Super::ResetCombatMode();
}

void UPlayerCombatComponent::OnCombatEnded()
{
    UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    if (AbilitySystem && CombatStartedEffectHandle.IsValid())
    {
        // Taken off by handle, so just the instance this component applied goes. The handle is
        // then cleared so that a second end does not try again.
        AbilitySystem->RemoveActiveGameplayEffect(CombatStartedEffectHandle);
    }
    CombatStartedEffectHandle = FActiveGameplayEffectHandle();
    if (AbilitySystem)
    {
        AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetHumanConsumableFoodEffectMultiplierAttribute(), 1.0f);
    }
    // An attack still waiting in the queue belongs to the fight that just ended and must not start
    // afterwards.
    ResetQueuedAttack();
    CombatModeState.bEnded = true;
    if (UWorld* World = GetWorld())
    {
        // The same handle as the deferred start: a fight that ends within half a second never starts it.
        World->GetTimerManager().SetTimer(CombatStateTimerHandle, this, &ThisClass::DeactivateIfAllowed, 1.0f, false);
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get(); AI && CombatListenerHandle.IsValid())
    {
        // Reset follows, so the IsValid test in the next OnCombatStarted lets the listener be
        // registered again.
        AI->UnregisterTagListener(CombatListenerHandle);
    }
    CombatListenerHandle.Reset();
    UFocusAbilityBase::SetSpellsChainCounter(this, 0);
    if (Config)
    {
        ApplyToOwner(AbilitySystem, Config->PlayerCombatEndedEffectClass, 0.0f);
        RemoveFromOwner(AbilitySystem, Config->EffectivelyInCombatEffectClass);
    }
    AttackQueue.LastDirection = EWeaponSwingDirection::None;
    SetCombatMovementRequest(false);
    if (AbilitySystem && EnhancedVisualizationHandle.IsValid())
    {
        AbilitySystem->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetEnhancedAttackIntensityVisualizationAttribute())
            .Remove(EnhancedVisualizationHandle);
    }
    EnhancedVisualizationHandle.Reset();
}

// Only records the wish. TickComponent takes it back while the player sprints or runs on with no
// enemies about.
void UPlayerCombatComponent::SetCombatMovementRequest(bool bRequested) { CombatModeState.bMovementRequested = bRequested; }

// ---------------------------------------------------------------------------------------------------------------------
// State changes and cinematics

void UPlayerCombatComponent::OnStateLeft(ECombatState PreviousState)
{
    // CurrentState already holds the new state when this runs; the one being left arrives as the
    // parameter.
    const ECombatState NewState = CurrentState;
    // Moving from Startup to Active keeps the unblockable flag, and leaving the swing altogether
    // clears it. An attack broken off during Startup is covered too.
    if (IsAttackState(PreviousState) && !IsAttackState(NewState))
    {
        if (UOstraAIStub* Stub = GetAIStub(); Stub && Stub->GetAIBoard())
        {
            Stub->GetAIBoard()->Combat.bIsDuringUnblockableAttack = false;
        }
    }
    // Raising the guard cancels the player's own offence: the queued attack is dropped, so it does
    // not fire when the block ends.
    if (NewState == ECombatState::Blocking)
    {
        ResetQueuedAttack();
        ReleaseWarnedEnemies();
    }
    // Second chance for a fight whose stance was refused. If it began during a synchronised move,
    // DeferredCombatStart gave up, and leaving that state starts it here.
    if (CanStartCombat() && !IsActive() && IsCombatActive())
    {
        OnCombatStarted();
    }
    if (NewState == ECombatState::Startup)
    {
        WarnEnemiesInRange();
    }
    // Enemies warned in Startup stay warned through Active, while the blow can still land. From
    // Recovery onwards the warning has no purpose, and the lock can move to an enemy that was hit.
    if (NewState != ECombatState::Startup && NewState != ECombatState::Active)
    {
        ReleaseWarnedEnemies();
        LockOntoHitEnemy();
    }
    Super::OnStateLeft(PreviousState);
}

void UPlayerCombatComponent::OnCinematicStarted(UCinematicDialogue* Dialogue, bool bWasStateKept)
{
    // Hides the meshes but leaves the weapons spawned and in their slots, so showing them again
    // needs no new spawn. A slot may hold no weapon, and a weapon may have no mesh.
    for (const auto& [Slot, Weapon] : WeaponState.SpawnedWeapons)
    {
        if (Weapon)
        {
            if (Weapon->BaseMesh)
            {
                Weapon->BaseMesh->SetVisibility(false, false);
            }
        }
    }
}

void UPlayerCombatComponent::OnCinematicFinished()
{
    // Goes through the weapons in the slots now, which need not be the ones that were hidden.
    for (const auto& [Slot, Weapon] : WeaponState.SpawnedWeapons)
    {
        if (Weapon)
        {
            if (Weapon->BaseMesh)
            {
                Weapon->BaseMesh->SetVisibility(true, false);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Stance

bool UPlayerCombatComponent::IsStanceToggleBlocked() const { return ModeState.bCombatBlocked || IsInForcedFistfight() || CurrentState == ECombatState::Synchronised; }

// The tag pins the sword in the player's hand; the toggles ask here before sheathing it or
// changing to fists.
bool UPlayerCombatComponent::CanPutSwordAway() const { return !OwnerHas(*this, TAG_Combat_DisablePlayerSwordUnequip); }

bool UPlayerCombatComponent::HasSwordSlotWeapon() const
{
    const UInventoryComponent* Inventory = OwnerInventory.Get();
    // Asks the inventory, not the hands: the item in the weapon slot has to be a weapon asset,
    // drawn or not. The sword toggles fall back to fists when this fails.
    return Inventory && Cast<UItemWeaponDataAsset>(CombatItemAsset(this, Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, false)));
}

void UPlayerCombatComponent::ToggleHandToHand()
{
    if (IsStanceToggleBlocked() || (ModeState.CurrentWeaponAnimationType == EWeaponAnimationType::Sword && !CanPutSwordAway()))
    {
        return;
    }
    // Unarmed and active means the key puts the fists down. With a sword drawn, the code goes on
    // and changes to fists without leaving the stance.
    if (IsActive() && ModeState.CurrentWeaponAnimationType != EWeaponAnimationType::Sword)
    {
        Deactivate();
        return;
    }
    // Set before Activate, which would otherwise choose a stance itself and might draw the sword.
    SetCombatStance(EWeaponAnimationType::FistFightMode);
    if (!IsActive())
    {
        Activate(false);
    }
}

void UPlayerCombatComponent::ToggleSwordfight()
{
    if (!HasSwordSlotWeapon())
    {
        ToggleHandToHand();
        return;
    }
    if (IsStanceToggleBlocked())
    {
        return;
    }
    // Only a drawn sword is put away here. A player with raised fists goes on below and changes to
    // the sword, which is where this differs from ToggleWeaponDrawn.
    if (IsActive() && ModeState.CurrentWeaponAnimationType == EWeaponAnimationType::Sword)
    {
        if (CanPutSwordAway())
        {
            Deactivate();
        }
        return;
    }
    if (HasEquippedWeapon())
    {
        SetCombatStance(EWeaponAnimationType::Sword);
    }
    if (!IsActive())
    {
        Activate(false);
    }
}

void UPlayerCombatComponent::ToggleWeaponDrawn()
{
    if (!HasSwordSlotWeapon())
    {
        ToggleHandToHand();
        return;
    }
    if (IsStanceToggleBlocked())
    {
        return;
    }
    // A plain on and off switch: when active, it ends the stance whatever is in the hands, as long
    // as the sword is not pinned by its tag.
    if (!IsActive())
    {
        if (HasEquippedWeapon())
        {
            SetCombatStance(EWeaponAnimationType::Sword);
        }
        Activate(false);
    }
    else if (CanPutSwordAway())
    {
        Deactivate();
    }
}

void UPlayerCombatComponent::ToggleActiveWeapon()
{
    // Swaps between sword and fists inside a stance and does nothing outside one. With fists up
    // and no equipped weapon, the choice falls to fists again.
    if (!IsInAnyCombatMode() || !CanPutSwordAway())
    {
        return;
    }
    SetCombatStance(IsInFistfightMode() && HasEquippedWeapon() ? EWeaponAnimationType::Sword : EWeaponAnimationType::FistFightMode);
}

void UPlayerCombatComponent::SetCombatStance(EWeaponAnimationType Type)
{
    // Taken before the base call changes the tags, since the comparison below needs the old set.
    // The hit counter survives a call that keeps the same stance, while the parry count starts
    // over in either case.
    const FGameplayTagContainer Before = GetCombatModeTags(ParentAbilitySystemComponent);
    Super::SetCombatStance(Type);
    if (!(GetCombatModeTags(ParentAbilitySystemComponent) == Before))
    {
        ResetHitCounter();
    }
    Counts.Parries = 0;
}

void UPlayerCombatComponent::SetForcedFistfight(bool bEnabled)
{
    if (!bEnabled)
    {
        // Called directly, because DeactivateIfAllowed would hold back for as long as the forced
        // flag is set.
        Deactivate();
        Super::SetForcedFistfight(false);
        return;
    }
    SetCombatStance(EWeaponAnimationType::FistFightMode);
    if (!IsActive())
    {
        Activate(false);
    }
    Super::SetForcedFistfight(true);
    // From here the hands are rebuilt in order: the type is fixed, old weapons go, fists come in
    // both hands, then the tags follow. UpdateCombatMode tests the forced flag before the weapon
    // type, so the mode becomes Fistfight even for a vampire. Layers are linked last, to match the
    // finished state.
    ModeState.CurrentWeaponAnimationType = EWeaponAnimationType::FistFightMode;
    RemoveAllWeapons(false);
    SpawnUnarmedWeapons(false, false);
    UpdateAnimationTypeTags();
    UpdateCombatMode(nullptr);
    RelinkAnimLayers();
}

// ---------------------------------------------------------------------------------------------------------------------
// Weapons

void UPlayerCombatComponent::SpawnUnarmedWeapons(bool bClaws, bool bSkipRightHand)
{
    if (!Config)
    {
        return;
    }
    const auto& Weapons = bClaws ? Config->PlayerClawWeapons : Config->PlayerFistWeapons;
    for (const auto& [Slot, WeaponClass] : Weapons)
    {
        // Skipping the right hand leaves the sword there untouched while the other slots get fists
        // or claws.
        if (!bSkipRightHand || Slot != EWeaponSlot::RightHand)
        {
            // The slot is emptied first so that the new weapon does not join an old one.
            RemoveWeapon(Slot, false);
            // Fist and claw classes are small and needed at once: the stance cannot wait for a load.
            SpawnWeaponOfClass(Slot, WeaponClass.LoadSynchronous(), nullptr);
        }
    }
}

bool UPlayerCombatComponent::SpawnEquippedWeapon(bool bUpdateCombatModeGameplayTag)
{
    // Without a weapon item nothing was drawn: the AI is not told of a sword.
    if (!Super::SpawnEquippedWeapon(bUpdateCombatModeGameplayTag))
    {
        return false;
    }
    // The sword sits in the right hand, so just the remaining slots are filled: claws for a
    // vampire, fists for a human.
    SpawnUnarmedWeapons(OwnerHas(*this, IsVampire), true);
    UOstraAIStub* Stub = GetAIStub();
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get(); AI && Stub)
    {
        FOstraAIEvent Event;
        Event.EventTag = EventWeaponEquipped;
        FOstraAI_WeaponEquipped_Payload Payload;
        Payload.Stub = Stub;
        // The AI distinguishes a vampire's sword from a human's, as the weapon tag in
        // SetCombatMode does.
        Payload.Weapon = OwnerHas(*this, IsVampire) ? FGameplayTag(WeaponSwordVampire) : FGameplayTag(WeaponSword);
        Event.Payload = FInstancedStruct::Make(Payload);
        Event.Recipient = Stub;
        AI->ReportEventToStub(Stub, Event);
    }
    UpdateAnimationTypeTags();
    RelinkAnimLayers();
    return true;
}

bool UPlayerCombatComponent::SpawnHandToHandWeapons()
{
    // Claws need the vampire tag without TAG_Player_UseFistsAsVampire; everyone else, a vampire
    // told to use fists included, fights with fists.
    const bool bClaws = OwnerHas(*this, IsVampire) && !OwnerHas(*this, TAG_Player_UseFistsAsVampire);
    // Set first, because the mode tag and UpdateCombatMode below are derived from it.
    ModeState.CurrentWeaponAnimationType = bClaws ? EWeaponAnimationType::HandToHand : EWeaponAnimationType::FistFightMode;
    // The hand-to-hand preparation: the sword goes back to its sheath, the fist-fight mode tag is taken.
    RemoveAllWeapons(false);
    SetCombatModeForAnimationType(ModeState.CurrentWeaponAnimationType);
    SpawnUnarmedWeapons(bClaws, false);
    UpdateAnimationTypeTags();
    UpdateCombatMode(nullptr);
    RelinkAnimLayers();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Per-frame update

void UPlayerCombatComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UOstraAIStub* Stub = GetAIStub();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;

    // 1. The helper the player should look at.
    if (Board)
    {
        const UAnimInstance* AnimInstance = GetOwnerAnimInstance();
        // A montage that is gone, or an owner without an animation instance, counts as not
        // playing.
        const auto IsPlaying = [AnimInstance](const TWeakObjectPtr<UAnimMontage>& Montage) {
            return AnimInstance && Montage.IsValid() && AnimInstance->Montage_IsPlaying(Montage.Get());
        };
        // The focus lasts as long as the player's last reaction or action montage; once neither
        // plays, the board's flag is dropped and listeners are told there is no helper.
        if (Board->Combat.bFocusOnHelper && !IsPlaying(MontageWatch.LastPlayedReactionMontage) && !IsPlaying(MontageWatch.LastPlayedActionMontage))
        {
            Board->Combat.bFocusOnHelper = false;
            PlayerEvents.OnFocusOnHelperChanged.Broadcast(nullptr);
        }
        // The reported flag makes this a single announcement instead of one per frame. It falls
        // again when the board has dropped the focus and the helper is gone.
        if (Board->Combat.bFocusOnHelper && !CombatModeState.bFocusOnHelperReported)
        {
            CombatModeState.bFocusOnHelperReported = true;
            PlayerEvents.OnFocusOnHelperChanged.Broadcast(Attackers.Helper.Get());
        }
        else if (CombatModeState.bFocusOnHelperReported && !Board->Combat.bFocusOnHelper && !Attackers.Helper.IsValid())
        {
            CombatModeState.bFocusOnHelperReported = false;
            PlayerEvents.OnFocusOnHelperChanged.Broadcast(nullptr);
        }
    }

    // 2. Out of the fight's way: no enemies and sprinting, or moving where the player faces, releases the combat
    // movement until neither holds.
    if (const UCombatSubsystem* Subsystem = CombatSubsystem.Get(); Subsystem && Subsystem->bIsInCombat)
    {
        const FVector Facing = GetCombatForwardDirection().GetSafeNormal();
        const FVector Desired = GetMovementReferenceDirection().GetSafeNormal();
        // A dot product above 0.95 means the player moves within about 18 degrees of the facing
        // direction. One aggressive enemy is enough to keep the combat movement, even while
        // sprinting. Standing still gives a zero direction and a dot of 0, which does not release
        // it.
        const bool bRelease = Subsystem->GetAggressiveNpcCount() == 0 && (OwnerHas(*this, Sprint) || Facing.Dot(Desired) > 0.95);
        // The flag records which side was last asked for, so a request goes out at the change and
        // not in each frame.
        if (bRelease && !CombatModeState.bMovementReleasedForSprint)
        {
            CombatModeState.bMovementReleasedForSprint = true;
            SetCombatMovementRequest(false);
        }
        else if (!bRelease && CombatModeState.bMovementReleasedForSprint)
        {
            CombatModeState.bMovementReleasedForSprint = false;
            SetCombatMovementRequest(true);
        }
    }

    // 3. The base update.
    Super::TickComponent(DeltaTime, TickType);

    // 4. Root motion owns the turn while the lock target dodges.
    const UCombatComponentBase* Target = LockTargets.Lock.Get();
    const UOstraAIStub* TargetStub = Target ? Target->GetAIStub() : nullptr;
    const UOstraAIBoard* TargetBoard = TargetStub ? TargetStub->GetAIBoard() : nullptr;
    // Without this, the character's own rotation would turn it against the animation while the
    // target slips aside.
    if (TargetBoard && TargetBoard->HasActiveActionWithTag(ActionDefenseDodge))
    {
        if (ACharacter* Character = Cast<ACharacter>(GetOwner()); Character && Character->GetCharacterMovement())
        {
            Character->GetCharacterMovement()->bAllowPhysicsRotationDuringAnimRootMotion = false;
        }
    }

    // 5 to 8.
    UpdateDetachedCameraSearch(DeltaTime);
    UpdatePendingParryWindows();
    // Attacks queued while the player was busy are played here, at the first frame in which one is
    // allowed; it follows the base update, so it sees this frame's state.
    if (CanPerformAttack())
    {
        DequeueAndPerformAttack();
    }
    UpdateFinisher(DeltaTime);

    // 9. Auto-unequip out of combat.
    const float Delay = CVarAutoUnequipDelay.GetValueOnGameThread();
    // Counts time during which the tag is held but no fight runs; a fight or the loss of the tag
    // sets it back to 0. A delay of 0 or less turns the feature off. With a delay of 5 and frames
    // of 0.5 seconds, the tenth frame reaches 5.0, which is not above 5, and the eleventh puts the
    // weapon away.
    if (Delay > 0.0f && CombatModeState.bInCombatTag && !IsCombatActive())
    {
        CombatModeState.AutoUnequipElapsed += DeltaTime;
        // While a focus ability targets the player, the weapon stays out but the time keeps adding
        // up, so it may go in the first frame after the tag is lost.
        if (CombatModeState.AutoUnequipElapsed > Delay && !OwnerHas(*this, TAG_Character_State_TargetedByFocusAbility))
        {
            CombatModeState.AutoUnequipElapsed = 0.0f;
            Deactivate();
        }
    }
    else
    {
        CombatModeState.AutoUnequipElapsed = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Tag handlers

void UPlayerCombatComponent::OnInCombatTagChanged(FGameplayTag ChangedTag, int32 Count)
{
    // Cached for the frame update. A change in either direction also restarts the auto-unequip
    // count.
    CombatModeState.bInCombatTag = Count > 0;
    CombatModeState.AutoUnequipElapsed = 0.0f;
}

void UPlayerCombatComponent::OnEffectivelyInCombatTagChanged(FGameplayTag Tag, int32 Count)
{
    const UWorld* World = GetWorld();
    // Stamped when the tag is gained and when it is lost, in world seconds; without a world the
    // time is 0.
    CombatModeState.EffectiveChangeTime = World ? World->GetTimeSeconds() : 0.0;
}

void UPlayerCombatComponent::OnTutorialInputTagChanged(FGameplayTag GameplayTag, int32 Count)
{
    // The loss of the tag also arrives here and must not announce tutorial input.
    if (Count > 0)
    {
        PlayerEvents.OnTutorialInput.Broadcast();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Queries and small overrides

bool UPlayerCombatComponent::IsDuringActiveAbility() const
{
    const UWorld* World = GetWorld();
    const UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    return Focus && Focus->IsAnyVatsMontagePlaying();
}

void UPlayerCombatComponent::DebugResurrect()
{
    if (UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent)
    {
        const int32 DeadCount = AbilitySystem->GetExplicitTagCount(Dead);
        if (DeadCount > 0)
        {
            // Loose tags are counted: three additions need three removals, so the full count is
            // taken off, or the player would still carry the tag once Idle.
            AbilitySystem->RemoveLooseGameplayTag(Dead, DeadCount);
        }
        if (AbilitySystem->GetExplicitTagCount(TAG_Character_State_BlockPerkReviveOnDeath) > 0)
        {
            AbilitySystem->RemoveLooseGameplayTag(TAG_Character_State_BlockPerkReviveOnDeath);
        }
    }
    SetCurrentState(ECombatState::Idle);
}

float UPlayerCombatComponent::GetDodgeBloodCost() const
{
    const UCombatMode* Mode = CurrentMode(*this);
    // Without a stance there is no price to read, and a dodge costs no blood.
    return Mode ? Mode->DodgeBloodCost : 0.0f;
}

float UPlayerCombatComponent::GetDodgeStaminaCost() const
{
    const UCombatMode* Mode = CurrentMode(*this);
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    const FCombatDifficultyEntry* Difficulty = Subsystem ? Subsystem->GetCurrentDifficultyEntry() : nullptr;
    if (!Mode || !Difficulty)
    {
        return 0.0f;
    }
    // The stance's price scaled by difficulty: 20 stamina at a multiplier of 0.5 costs 10. If
    // either the stance or the difficulty entry is missing, the cost is 0.
    return Mode->DodgeStaminaCost * Difficulty->PlayerCombatStaminaCostsMultiplier;
}

bool UPlayerCombatComponent::IsEnhancedAttackVisualizationEnabled(float& OutIntensity) const
{
    // Answers from the cache that Activate fills and the attribute delegate updates, so no
    // attribute is looked up here. The intensity is written even when the result is false.
    OutIntensity = CachedEnhancedAttackVisualization;
    return CachedEnhancedAttackVisualization > 0.0f;
}

float UPlayerCombatComponent::GetDistanceCapsuleRadiusOffset() const
{
    const UCombatMode* Mode = CurrentMode(*this);
    return Mode ? Mode->DistanceCapsuleRadiusOffset : 0.0f;
}

float UPlayerCombatComponent::GetTurnInPlacePlayRate(const UOstraCharacterMovement* Movement) const
{
    const auto* AnimInstance = Movement ? Cast<UOstraCharacterAnimInstance>(Movement->CachedAnimInstance) : nullptr;
    // The cast also fails for an animation instance of another type, and the rate is then 0 and
    // not the base's.
    if (!AnimInstance)
    {
        return 0.0f;
    }
    const UCombatMode* Mode = CurrentMode(*this);
    // Only a turn the animation fully drives runs at the stance's rate; a mode missing from the configuration
    // leaves the profile's.
    if (AnimInstance->RemainingTurnAngleWeight != 1.0f || !Mode)
    {
        return Super::GetTurnInPlacePlayRate(Movement);
    }
    return Mode->MetricsScalingSettings.TurnInPlacePlayrate;
}

FSlidingConfig UPlayerCombatComponent::GetSlidingConfig() const
{
    const UCombatMode* Mode = CurrentMode(*this);
    return Mode ? Mode->SlidingConfig : Super::GetSlidingConfig();
}

float UPlayerCombatComponent::GetRootMotionScale(const UAnimMontage* Montage) const
{
    const UCombatMode* Mode = CurrentMode(*this);
    // A scale of 1 leaves the montage's movement as authored when there is no stance to scale it.
    return Mode ? UCombatBlueprintFunctionLibrary::GetRootMotionScalingFromMontage(GetOwnerAnimInstance(), Montage, Mode->MetricsScalingSettings) : 1.0f;
}

void UPlayerCombatComponent::OnAllowMovementBegin()
{
    // While the player is the target of a focus ability, a montage's movement window is ignored.
    if (OwnerHas(*this, TAG_Character_State_TargetedByFocusAbility))
    {
        return;
    }
    Super::OnAllowMovementBegin();
}

void UPlayerCombatComponent::OnActiveAbilityAllowMovementBegin()
{
    if (UWorld* World = GetWorld())
    {
        if (UFocusAbilitiesSubsystem* Focus = World->GetSubsystem<UFocusAbilitiesSubsystem>())
        {
            // The subsystem hears of the window first, and does so even when OnAllowMovementBegin
            // goes on to ignore it.
            Focus->OnActiveAbilityAllowMovement();
        }
    }
    OnAllowMovementBegin();
}

bool UPlayerCombatComponent::PredictContact(const FVector& Start, const FVector& Velocity, const AActor* MoverOwner, FVector& OutContactPoint,
                                            float& OutFraction) const
{
    const UNPCCombatComponent* Opponent = MoverOwner ? MoverOwner->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    const UEnemyConfig* EnemyConfig = Opponent ? Opponent->EnemyConfig : nullptr;
    const AActor* Owner = GetOwner();
    // A valid EnemyConfig implies a valid Opponent, which is why the last term can use it
    // unchecked. Suspended collision on either side switches the distance capsule off.
    if (!EnemyConfig || !Owner || !EnemyConfig->bEnableCombatDistanceCapsule || BodyEffects.CollisionSuspensionCount > 0 || Opponent->GetBodyEffects().CollisionSuspensionCount > 0)
    {
        return false;
    }
    // The stance's offset and the enemy's radius add up: 20 and 80 make a circle of 100.
    const double Radius = GetDistanceCapsuleRadiusOffset() + EnemyConfig->DistanceCapsuleRadius;
    // The circle around the owner in the horizontal plane; the move's first entry into it.
    const FVector Location = Owner->GetActorLocation();
    const FVector Offset(Start.X - Location.X, Start.Y - Location.Y, 0.0);
    const FVector Move(Velocity.X, Velocity.Y, 0.0);
    // Coefficients of the quadratic for the move crossing the circle, with Velocity taken as the
    // whole displacement. With the owner at the origin, radius 100, a start at X 200 and a move of
    // -200, A is 40000, B is -80000 and C is 30000.
    const double A = Move.Dot(Move);
    const double B = 2.0 * Offset.Dot(Move);
    const double C = Offset.Dot(Offset) - Radius * Radius;
    // A move with no horizontal part would divide by nearly zero below. It reports no contact,
    // even from inside the circle.
    if (A <= 1e-8)
    {
        return false;
    }
    const double Discriminant = B * B - 4.0 * A * C;
    // No real root means the line of the move misses the circle.
    if (Discriminant < 0.0)
    {
        return false;
    }
    // The smaller root is the entry point. In the example the discriminant is 1.6e9 with root
    // 40000, so the fraction is (80000 - 40000) / 80000 = 0.5 and contact is at X 100. A start on
    // or inside the circle has C at or below 0 and counts as contact at once.
    const double Fraction = C <= 0.0 ? 0.0 : (-B - std::sqrt(Discriminant)) / (2.0 * A);
    // Below 0 the circle lies behind the move; above 1 the move ends short of it.
    if (Fraction < 0.0 || Fraction > 1.0)
    {
        return false;
    }
    // The outputs are written on success alone, so a caller must not read them after false. Height
    // plays no part: the contact point keeps the start's Z.
    OutFraction = float(Fraction);
    OutContactPoint = FVector(Start.X + Velocity.X * Fraction, Start.Y + Velocity.Y * Fraction, Start.Z);
    return true;
}
