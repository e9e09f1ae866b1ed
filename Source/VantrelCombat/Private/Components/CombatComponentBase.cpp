/*
 * Runs one fighter's combat state: which state it is in, which it may enter, and when it falls
 * back to idle. SetState asks CanEnterState, then SetCurrentState stores the state and OnStateLeft
 * does the follow-up work. Montage notifies, gameplay tag events and the tick drive these calls,
 * and the notify windows they share decide when a combo, a counter or free movement may begin.
 * BeginPlay has to come first, since it gathers the config, owner references and bindings the rest
 * reads. Owners run by the stub AI take a much smaller path, which UpdateAIMode can enter during
 * play but does not leave.
 */
#include "Components/CombatComponentBase.h"
#include "CombatHelpers.h"
#include "Components/CombatFaceHolder.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatComponentInternal.h"
#include "CombatComponentTags.h"
#include "Content/Curves.h"
#include "Core/MessageLog.h"
#include "Core/Random.h"
#include "Data/CombatAction.h"
#include "Weapons/WeaponBase.h"
#include "Framework/CharacterMovementComponent.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "Framework/TimelineComponent.h"
#include "Framework/World.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Framework/StaticMesh.h"
#include "Framework/CollisionQueries.h"
#include "Object/ClassRegistration.h"
#include "NPCCombatComponent.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"

#include <algorithm>
#include <cmath>

using namespace CombatComponentTags;
using namespace CombatHelpers;

bool GIsOfflineDamageCalculation = false;

QS_IMPLEMENT_ABSTRACT_CLASS(UCombatComponentBase, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, ComponentActiveGameplayEffects);
    QS_PROPERTY(C, AttackTargetFilterClass);
    QS_PROPERTY(C, WarpTargetAttack);
    QS_PROPERTY(C, LeftFootBoneName);
    QS_PROPERTY(C, RightFootBoneName);
    QS_PROPERTY(C, TurnInPlaceWeightCurve);
    QS_PROPERTY(C, PelvisBoneName);
    QS_PROPERTY(C, LeftPosePelvisForwardDotRightMax);
    QS_PROPERTY(C, BlockAction);
    QS_PROPERTY(C, ParryAction);
    QS_PROPERTY(C, AttackWarningRange);
    QS_PROPERTY(C, TicketsTickInterval);
    QS_PROPERTY(C, AdditiveCharacterRotation);
    QS_PROPERTY(C, OnAttackHitEffectName);
    QS_PROPERTY(C, CombatAnimationConfigs);
    QS_PROPERTY(C, CustomBlendTimesMatrix);
    QS_PROPERTY(C, BlockingDirection);
    QS_PROPERTY(C, CurrentAttack);
    QS_PROPERTY(C, OpponentResponse);
    QS_PROPERTY(C, PerformedAttack);
    QS_PROPERTY(C, CurrentState);
    QS_PROPERTY(C, DefenseAngleDot);
    QS_PROPERTY(C, SlidingConfigDefault);
    QS_PROPERTY(C, EquippedWeapon);
    QS_PROPERTY(C, EquippedWeaponOffHand);
})

namespace
{
// A dash counts as an action together with the attacks, so TickReturnToIdle ends it by the same
// montage test, and an open combo window lets an attack start out of it.
bool IsActionState(ECombatState State) { return IsAttackingState(State) || State == ECombatState::Dashing; }
double DotOf(const FVector& A, const FVector& B) { return A.Dot(B); }
// Tests each component on its own, so the accepted region is a cube and not a sphere: (1e-4, 1e-4,
// 0) passes at a tolerance of 1e-4 although its length is larger.
bool IsNearlyZeroVector(const FVector& V, double Tolerance) { return std::abs(V.X) <= Tolerance && std::abs(V.Y) <= Tolerance && std::abs(V.Z) <= Tolerance; }
// Gives 0 for a missing object or world, so time comparisons still get a number instead of needing
// a test of their own.
double WorldSeconds(const UObject* Object)
{
    const UWorld* World = Object ? Object->GetWorld() : nullptr;
    return World ? World->GetTimeSeconds() : 0.0;
}
} // namespace

UCombatComponentBase::UCombatComponentBase()
{
    PrimaryComponentTick.bCanEverTick = true;
    bWantsInitializeComponent = true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Lifecycle

void UCombatComponentBase::InitializeComponent()
{
    Super::InitializeComponent();
    AActor* Owner = GetOwner();
    // An owner without the ability interface leaves the pointer null. The component still works
    // then: specs get a blank context, tag bindings are skipped and IsAlive answers false.
    const auto* AbilityOwner = Cast<IAbilitySystemInterface>(Owner);
    ParentAbilitySystemComponent = AbilityOwner ? AbilityOwner->GetAbilitySystemComponent() : nullptr;
    const auto* CharacterOwner = Cast<ACharacter>(Owner);
    ParentCapsuleComponent = CharacterOwner ? CharacterOwner->GetCapsuleComponent() : nullptr;
    WeaponState.SheathedWeaponHolder = Cast<ISheathedWeaponHolder>(Owner);
    // The snapshot is shared with ReadThreadSafeState, so even this single flag is written under
    // the lock. The other fields wait for the first RefreshThreadSafeState.
    std::scoped_lock Lock(ThreadSafeLock);
    ThreadSafeState.bHasSheathedWeaponHolder = WeaponState.SheathedWeaponHolder != nullptr;
}

// Builds a level 1 spec with this component as source object and the ability system's owner as
// instigator, or the component's owner if there is no ability system. A null class still gives a
// valid handle, but with a null Def, so a caller has to test Def and not only the handle.
FGameplayEffectSpecHandle UCombatComponentBase::MakeOutgoingSpec(TSubclassOf<UGameplayEffect> EffectClass) const
{
    UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    FGameplayEffectContextHandle Context = AbilitySystem ? AbilitySystem->MakeEffectContext() : FGameplayEffectContextHandle(std::make_shared<FGameplayEffectContext>());
    AActor* AbilityOwner = AbilitySystem ? AbilitySystem->GetOwnerActor() : GetOwner();
    Context.AddInstigator(AbilityOwner, AbilityOwner);
    Context.AddSourceObject(this);
    const UGameplayEffect* Def = EffectClass ? GetDefault<UGameplayEffect>(EffectClass.Get()) : nullptr;
    return FGameplayEffectSpecHandle(new FGameplayEffectSpec(Def, Context, 1.0f));
}

// Ties a tag event to a handler of this component and remembers the pair for UnbindTagEvents.
// Nothing here looks for an earlier binding of the same tag, so bind each tag once per begin play.
void UCombatComponentBase::BindTagEvent(FGameplayTag Tag, void (UCombatComponentBase::*Handler)(FGameplayTag, int32))
{
    if (!ParentAbilitySystemComponent)
    {
        return;
    }
    // Weakly bound and removed at EndPlay: a later map's tag change never reaches a destroyed component.
    FDelegateHandle Handle = ParentAbilitySystemComponent->RegisterGameplayTagEvent(Tag).AddUObject(this, Handler);
    TagBindings.push_back({Tag, Handle});
    if (Tag == FGameplayTag(UnderSpell))
    {
        UnderSpellTagHandle = Handle;
    }
}

void UCombatComponentBase::UnbindTagEvents()
{
    if (ParentAbilitySystemComponent)
    {
        // Unregistering takes both the handle and the tag it was registered for, which is why the
        // list stores them as pairs. The list is emptied even without an ability system, so no
        // stale handle outlives this call.
        for (const FTagBinding& Binding : TagBindings)
        {
            ParentAbilitySystemComponent->UnregisterGameplayTagEvent(Binding.Handle, Binding.Tag);
        }
    }
    TagBindings.clear();
    UnderSpellTagHandle.Reset();
}

void UCombatComponentBase::BeginPlay()
{
    Super::BeginPlay();
    UWorld* World = GetWorld();
    UCombatSubsystem* Subsystem = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    Config = Subsystem ? Subsystem->GetCombatConfig() : nullptr;
    // Needs Config, fetched just above, because the effect classes come from it. It runs before
    // the controller test, so the specs exist even for an owner that has no controller.
    BuildOutgoingSpecs();
    // Without a controller nothing below runs, and neither AI mode is marked as begun.
    // UpdateAIMode covers that case when the tick later asks for the mode.
    if (!FindOwnerReferences())
    {
        return;
    }
    // Reads the inventory that FindOwnerReferences has just stored, so the two calls cannot change
    // places.
    TakeEquippedWeaponClasses();
    BindFatigueAndSpellTagEvents();
    CombatSubsystem = Subsystem;
    // At this point bLegacyPlayBegun is still false, so UsesStubAI really asks the AI subsystem.
    // Setting that flag any earlier would make the answer false for an owner that the stub AI
    // runs.
    if (UsesStubAI())
    {
        bUsesStubAI = true;
        BeginStubAIPlay();
        return;
    }
    bLegacyPlayBegun = true;
    PrepareHitImpactTimeline();
    if (World && TicketsTickInterval > 0.0f)
    {
        // Loops at the interval. The first delay of 0 makes the first ticket update due at once
        // instead of one whole interval later.
        World->GetTimerManager().SetTimer(TicketsTimerHandle, this, &UCombatComponentBase::OnTicketsTick, TicketsTickInterval, true, 0.0f);
    }
    BindTagEvent(Stun, &UCombatComponentBase::OnStunTagChanged);
    BindTagEvent(AbilityCasting, &UCombatComponentBase::OnAbilityCastingTagChanged);
    BindTagEvent(Dead, &UCombatComponentBase::OnDeadTagChanged);
    BindTagEvent(PreDeath, &UCombatComponentBase::OnPreDeathTagChanged);
    // Half the block angle, as the limit of a dot product.
    DefenseAngleDot = Config ? float(std::cos(Config->BlockAngleDegrees * FMath::Pi / 360.0)) : 0.0f;
    // Comes last because it may call OnItemEquipped straight away for items already worn, and by
    // now the config, specs and tag bindings are in place.
    BindInventory();
}

// Prepares one reusable spec per kind of outgoing effect. They are built once, at begin play, so a
// later change of Config does not reach them until this runs again.
void UCombatComponentBase::BuildOutgoingSpecs()
{
    // Takes a pointer to the config member, so the missing-config test stands in one place.
    // Without a config every class chosen through it is null, and its spec has no definition.
    auto ClassOf = [this](TSubclassOf<UGameplayEffect> UCombatConfig::*Member) { return Config ? Config->*Member : TSubclassOf<UGameplayEffect>(); };
    OutgoingSpecs.HybridDamage = MakeOutgoingSpec(ClassOf(&UCombatConfig::HybridDamageEffectClass));
    OutgoingSpecs.HealthDamage = MakeOutgoingSpec(GetHealthDamageEffectClass());
    OutgoingSpecs.StaminaDamage = MakeOutgoingSpec(ClassOf(&UCombatConfig::StaminaDamageEffectClass));
    OutgoingSpecs.ReflectDamage = MakeOutgoingSpec(ClassOf(&UCombatConfig::ReflectDamageEffectClass));
    OutgoingSpecs.OmniblockStaminaDamage = MakeOutgoingSpec(ClassOf(&UCombatConfig::OmniblockStaminaDamageEffectClass));
    OutgoingSpecs.StaminaCombatRestore = MakeOutgoingSpec(ClassOf(&UCombatConfig::StaminaCombatRestoreEffectClass));
    OutgoingSpecs.BlockStaminaRegen = MakeOutgoingSpec(ClassOf(&UCombatConfig::BlockStaminaRegenEffectClass));
    OutgoingSpecs.Stun = MakeOutgoingSpec(ClassOf(&UCombatConfig::StunEffectClass));
    OutgoingSpecs.Bleeding = MakeOutgoingSpec(ClassOf(&UCombatConfig::BleedingEffectClass));
    // A bleed's total is spread over its ticks, so each tick carries the share period / duration.
    // With a period of 1 s and a duration of 5 s the multiplier is 0.2, and five ticks add up to
    // the whole. CalculateDuration has to run first, because GetDuration is read right after it. A
    // duration of 0 gives 0 instead of a division by zero.
    if (FGameplayEffectSpec* Bleeding = OutgoingSpecs.Bleeding.Data.get())
    {
        Bleeding->CalculateDuration();
        const float Duration = Bleeding->GetDuration();
        Bleeding->SetSetByCallerMagnitude(DamageMultiplier, Duration != 0.0f ? Bleeding->GetPeriod() / Duration : 0.0f);
    }
    OutgoingSpecs.Weakness = MakeOutgoingSpec(ClassOf(&UCombatConfig::WeaknessEffectClass));
    OutgoingSpecs.FatiguedState = MakeOutgoingSpec(ClassOf(&UCombatConfig::FatiguedStateEffectClass));
    OutgoingSpecs.HealthRestore = MakeOutgoingSpec(ClassOf(&UCombatConfig::HealthRestoreClass));
    OutgoingSpecs.StaminaRestore = MakeOutgoingSpec(ClassOf(&UCombatConfig::StaminaRestoreClass));
    OutgoingSpecs.HealthOverride = MakeOutgoingSpec(ClassOf(&UCombatConfig::HealthOverrideClass));
    OutgoingSpecs.StaminaOverride = MakeOutgoingSpec(ClassOf(&UCombatConfig::StaminaOverrideClass));
    OutgoingSpecs.Finisher = MakeOutgoingSpec(ClassOf(&UCombatConfig::FinisherEffectClass));
}

// Returns false only when the owner has no controller, and BeginPlay then stops. A missing
// character, inventory or motion warping component is accepted and leaves its pointer null, so
// users of those pointers test them.
bool UCombatComponentBase::FindOwnerReferences()
{
    const APawn* Pawn = Cast<APawn>(GetOwner());
    OwnerController = Pawn ? Pawn->GetController() : nullptr;
    if (!OwnerController.IsValid())
    {
        FMessageLog("VantrelCombat").Error("MissingController", "Character has a combat component, but no controller. Things WILL break!");
        ModeState.bMissingController = true;
        return false;
    }
    ModeState.bMissingController = false;
    // The character is taken from the controller's pawn and not from GetOwner, so OwnerCharacter
    // depends on the controller found above.
    OwnerCharacter = Cast<ACharacter>(OwnerController->GetPawn());
    OwnerInventory = OwnerCharacter.IsValid() ? OwnerCharacter->FindComponentByClass<UInventoryComponent>() : nullptr;
    MotionWarping = OwnerCharacter.IsValid() ? OwnerCharacter->FindComponentByClass<UMotionWarpingComponent>() : nullptr;
    return true;
}

void UCombatComponentBase::TakeEquippedWeaponClasses()
{
    EquippedWeapon = GetEquippedWeapon(EEquipmentSlotType::Weapon);
    EquippedWeaponOffHand = GetEquippedWeapon(EEquipmentSlotType::OffHand);
    // Cleared before the lookup, so a change to a weapon without a scabbard, or to no weapon at
    // all, does not keep the previous mesh.
    WeaponState.EquippedScabbardMesh = nullptr;
    if (UInventoryComponent* Inventory = OwnerInventory.Get())
    {
        const FItemHandle Item = Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, false);
        if (const auto* Data = Cast<UItemWeaponDataAsset>(CombatItemAsset(this, Item)))
        {
            WeaponState.EquippedScabbardMesh = Cast<UStaticMesh>(Data->GetScabbardMesh().Get());
        }
    }
}

void UCombatComponentBase::BindFatigueAndSpellTagEvents()
{
    BindTagEvent(Fatigued, &UCombatComponentBase::SetFatigued);
    BindTagEvent(UnderSpell, &UCombatComponentBase::OnUnderSpellTagChanged);
    // The tag event reports changes only. A spell already on the fighter has to be counted by hand
    // here, or the decrease sent later by the tag event or by EndPlay would have no matching
    // increase.
    if (ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(UnderSpell))
    {
        OnUnderSpellTagChanged(UnderSpell, 1);
    }
}

// Starts the reduced mode, from BeginPlay or from UpdateAIMode when an owner changes over during
// play. It shows the main hand weapon already worn and then only listens for the weapon being
// drawn or put away.
void UCombatComponentBase::BeginStubAIPlay()
{
    UInventoryComponent* Inventory = OwnerInventory.Get();
    const FItemHandle MainHand = Inventory ? Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, false) : INDEX_NONE;
    if (Inventory && CombatItemAsset(this, MainHand))
    {
        OnItemEquipped(EEquipmentSlotType::Weapon, MainHand);
    }
    // Registered whatever the slot holds now: an item equipped later still drives the sheath.
    BindTagEvent(WeaponInHand, &UCombatComponentBase::OnWeaponInHandTagChanged);
}

// Creates the timeline that plays the hit impact curve. Without the curve HitImpactTimeline stays
// null, which TickComponent tests before ticking it.
void UCombatComponentBase::PrepareHitImpactTimeline()
{
    if (!Config || !Config->HitImpactTimeCurve)
    {
        FMessageLog("VantrelCombat").Warning("MissingHitImpactCurve", "Character's Combat Component is missing Hit Impact Time Curve.");
        return;
    }
    // An existing timeline is reused, so a second begin play does not create another object under
    // the same name.
    if (!HitImpactTimeline)
    {
        HitImpactTimeline = NewObject<UTimelineComponent>(this, nullptr, "HitImpactTimeline");
    }
    HitImpactTimeline->SetPlayRate(1.0f);
    HitImpactTimeline->AddInterpFloat(Config->HitImpactTimeCurve, TDelegate<void(float)>::CreateUObject(this, &UCombatComponentBase::OnHitImpactTimelineUpdate));
}

// Subscribes to inventory changes and then replays what is already worn, because those items were
// equipped before the subscription and will send no event. The handles are kept so that EndPlay
// and LeaveLegacyAIPlay can remove exactly these three bindings.
void UCombatComponentBase::BindInventory()
{
    UInventoryComponent* Inventory = OwnerInventory.Get();
    if (!Inventory)
    {
        return;
    }
    InventoryEquippedHandle = Inventory->OnItemEquippedNative.AddUObject(this, &UCombatComponentBase::OnItemEquipped);
    InventoryUnequippedHandle = Inventory->OnItemUnequippedNative.AddUObject(this, &UCombatComponentBase::OnItemUnequipped);
    InventoryContentsHandle = Inventory->OnInventoryContentsChanged.AddUObject(this, &UCombatComponentBase::OnInventoryContentsChanged);
    for (EEquipmentSlotType Slot : {EEquipmentSlotType::Weapon, EEquipmentSlotType::OffHand})
    {
        const FItemHandle Item = Inventory->GetEquippedHandle(Slot, -1, false);
        // An empty slot, or an item without a combat asset, is not replayed as an equipped weapon.
        if (CombatItemAsset(this, Item))
        {
            OnItemEquipped(Slot, Item);
        }
    }
}

void UCombatComponentBase::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    if (ParentAbilitySystemComponent)
    {
        // The tag is read, the bindings are removed, and only then is the count lowered by hand.
        // With the event gone nothing else would take this fighter off the shared under-spell
        // count, and with the event still bound a tag removal could lower it a second time.
        const bool bUnderSpell = ParentAbilitySystemComponent->HasMatchingGameplayTag(UnderSpell);
        UnbindTagEvents();
        if (bUnderSpell)
        {
            OnUnderSpellTagChanged(UnderSpell, 0);
        }
    }
    StopListeningForMontageBreak();
    if (UInventoryComponent* Inventory = OwnerInventory.Get())
    {
        Inventory->OnItemEquippedNative.Remove(InventoryEquippedHandle);
        Inventory->OnItemUnequippedNative.Remove(InventoryUnequippedHandle);
        Inventory->OnInventoryContentsChanged.Remove(InventoryContentsHandle);
    }
    // UsesStubAI depends on bLegacyPlayBegun, so this question has to come before the flag is
    // cleared below. In stub mode the timers and montage delegates were either not set up or
    // already released by LeaveLegacyAIPlay.
    if (!UsesStubAI())
    {
        ReleaseLegacyPlayBindings();
    }
    bLegacyPlayBegun = false;
    WeaponState.WeaponLoadHandle = 0;
    Events.OnCombatEndPlayEvent.Broadcast();
}

void UCombatComponentBase::ApplyComponentActiveGameplayEffects()
{
    if (!ParentAbilitySystemComponent)
    {
        return;
    }
    // Each class gets a new spec when it is applied, unlike the prepared OutgoingSpecs. Empty
    // array entries give a spec without a definition and are skipped.
    for (const TSubclassOf<UGameplayEffect>& EffectClass : ComponentActiveGameplayEffects)
    {
        const FGameplayEffectSpecHandle Spec = MakeOutgoingSpec(EffectClass);
        if (Spec.IsValid() && Spec.Data->Def)
        {
            ParentAbilitySystemComponent->ApplyGameplayEffectSpecToSelf(*Spec.Data);
        }
    }
}

void UCombatComponentBase::Activate(bool bReset)
{
    // Effects, events and hitbox binding are set up only on a real activation or a forced reset.
    // The ability effect and the refresh calls further down run on every call.
    if (bReset || ShouldActivate())
    {
        SetComponentTickEnabled(true);
        SetActiveFlag(true);
        ApplyComponentActiveGameplayEffects();
        if (ACharacter* Character = Cast<ACharacter>(GetOwner()))
        {
            Character->UnCrouch();
        }
        OnComponentActivated.Broadcast(this, bReset);
        SetHitboxOverlapBinding(true);
    }
    if (ParentAbilitySystemComponent && Config && Config->CoreCombatAbilitiesEffectClass)
    {
        // Applied on every call; the previous application goes first, so Deactivate leaves none behind.
        if (AppliedEffects.CoreCombatAbilities.IsValid())
        {
            ParentAbilitySystemComponent->RemoveActiveGameplayEffect(AppliedEffects.CoreCombatAbilities);
        }
        const FGameplayEffectSpecHandle Spec = MakeOutgoingSpec(Config->CoreCombatAbilitiesEffectClass);
        AppliedEffects.CoreCombatAbilities = ParentAbilitySystemComponent->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
    // Both calls read IsActive, so they come after the active flag has been set. Called earlier,
    // the guard snapshot would still say inactive and no animation layer would be linked.
    RefreshThreadSafeState();
    RelinkAnimLayers();
}

// Undoes Activate when the component is active. Removing the warp targets, renewing the snapshot
// and unlinking the layers happen on every call, even if it was already inactive.
void UCombatComponentBase::Deactivate()
{
    if (!ShouldActivate())
    {
        SetActiveFlag(false);
        RemoveOwnEffects();
        OnComponentDeactivated.Broadcast(this);
        SetHitboxOverlapBinding(false);
        // Stops the attack montage and drops the combat mode tags. It comes after the active flag
        // is cleared, so listeners to its event already find the component inactive.
        ExitCombatModes();
        ModeState.bWantsToBlock = false;
        TicketState.TicketParameters = FAttackTicketParameters();
        if (ParentAbilitySystemComponent && AppliedEffects.CoreCombatAbilities.IsValid())
        {
            ParentAbilitySystemComponent->RemoveActiveGameplayEffect(AppliedEffects.CoreCombatAbilities);
        }
        // The handle is blanked so the next Activate does not try to remove an effect that has
        // already gone.
        AppliedEffects.CoreCombatAbilities = FActiveGameplayEffectHandle();
        SetComponentTickEnabled(false);
        if (ACharacter* Character = Cast<ACharacter>(GetOwner()))
        {
            // Puts root motion back to full length. The tick has just been switched off, so a
            // scale set during an attack would otherwise stay on the character outside combat.
            Character->SetAnimRootMotionTranslationScale(1.0f);
        }
    }
    if (UMotionWarpingComponent* Warping = MotionWarping.Get())
    {
        Warping->RemoveWarpTarget("WarpTargetCamera04");
        // The component's own warp target name wins, then the config's. With neither, an empty
        // name is passed.
        Warping->RemoveWarpTarget(!WarpTargetAttack.IsNone() ? WarpTargetAttack : (Config ? Config->WarpTargetAttack : FName()));
        if (Config)
        {
            Warping->RemoveWarpTarget(Config->WarpTargetFinisher);
        }
    }
    RefreshThreadSafeState();
    RelinkAnimLayers();
}

void UCombatComponentBase::BlockCombat()
{
    // Set before Deactivate runs, so listeners called on the way out already see that combat is
    // blocked.
    ModeState.bCombatBlocked = true;
    if (IsActive())
    {
        Deactivate();
    }
}

// Releases what only the full, non-stub mode uses. EndPlay calls it to finish and
// LeaveLegacyAIPlay calls it to change over to the stub AI.
void UCombatComponentBase::ReleaseLegacyPlayBindings()
{
    EventBusSubscriptionHandle.Reset();
    if (UWorld* World = GetWorld())
    {
        // Clears every timer that belongs to this component, not just the ticket timer, so any
        // other timer set on this object stops here as well.
        World->GetTimerManager().ClearAllTimersForObject(this);
    }
    if (CachedAnimInstance && MontageWatch.bMontageDelegatesBound)
    {
        CachedAnimInstance->OnMontageBlendingOut.Remove(MontageBlendingOutHandle);
        CachedAnimInstance->OnMontageStarted.Remove(MontageStartedHandle);
        MontageWatch.bMontageDelegatesBound = false;
    }
}

// Takes down the full mode's timers, montage delegates, inventory bindings and four of its tag
// events. UpdateAIMode calls it just before BeginStubAIPlay adds the weapon-in-hand event.
void UCombatComponentBase::LeaveLegacyAIPlay()
{
    ReleaseLegacyPlayBindings();
    // Stub mode keeps only the fatigue, under-spell and weapon-in-hand tag events.
    if (ParentAbilitySystemComponent)
    {
        // Unregisters and erases in a single pass. An entry left in the list would be unregistered
        // a second time by UnbindTagEvents.
        std::erase_if(TagBindings, [this](const FTagBinding& Binding) {
            const bool bLegacyOnly = Binding.Tag == FGameplayTag(Stun) || Binding.Tag == FGameplayTag(AbilityCasting) ||
                                     Binding.Tag == FGameplayTag(Dead) || Binding.Tag == FGameplayTag(PreDeath);
            if (bLegacyOnly)
            {
                ParentAbilitySystemComponent->UnregisterGameplayTagEvent(Binding.Handle, Binding.Tag);
            }
            return bLegacyOnly;
        });
    }
    if (UInventoryComponent* Inventory = OwnerInventory.Get())
    {
        Inventory->OnItemEquippedNative.Remove(InventoryEquippedHandle);
        Inventory->OnItemUnequippedNative.Remove(InventoryUnequippedHandle);
        Inventory->OnInventoryContentsChanged.Remove(InventoryContentsHandle);
    }
    // The handles are reset as well as removed, because EndPlay passes them to the inventory again
    // whatever the mode.
    InventoryEquippedHandle.Reset();
    InventoryUnequippedHandle.Reset();
    InventoryContentsHandle.Reset();
}

bool UCombatComponentBase::IsOwnerRunByStubAI() const { return UOstraAISubsystem::BP_IsNewAIEnabledForPawn(Cast<APawn>(GetOwner())); }

// A yes is remembered in bUsesStubAI and stays. Before full play has begun the subsystem is asked
// afresh. Once full play has begun the answer is no until UpdateAIMode makes the change, so half
// the component cannot act in one mode and half in the other.
bool UCombatComponentBase::UsesStubAI() const { return bUsesStubAI || (!bLegacyPlayBegun && IsOwnerRunByStubAI()); }

// Lets an owner pass from full play to the stub AI while the game runs, in that direction only. On
// the frame the subsystem first says yes, the full bindings are released, the flags change and
// stub play begins; later frames leave at the first test. Returns true when the tick should do no
// combat work.
bool UCombatComponentBase::UpdateAIMode()
{
    if (bUsesStubAI || !IsOwnerRunByStubAI())
    {
        return UsesStubAI();
    }
    if (!bLegacyPlayBegun)
    {
        // Not started in either mode (no controller at begin play): the yes is kept all the same.
        bUsesStubAI = true;
        return true;
    }
    LeaveLegacyAIPlay();
    bLegacyPlayBegun = false;
    bUsesStubAI = true;
    BeginStubAIPlay();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Guard snapshot

void UCombatComponentBase::RefreshThreadSafeState()
{
    // All values are worked out before the lock is taken, so it is held only for a few copies.
    // Readers use a try-lock, and a longer hold would make more of their reads fail.
    const bool bActiveAndAlive = IsActive() && IsAlive();
    // Blocking and both pose flags are masked by active and alive, so a dead or inactive fighter
    // never shows a guard in the snapshot.
    const bool bBlocking = IsBlocking() && bActiveAndAlive;
    const bool bLeftPose = IsLeftPoseEnabled() && Pose.bLeftPoseActive && bActiveAndAlive;
    const bool bRightPose = WantsRightPose() && bActiveAndAlive;
    std::scoped_lock Lock(ThreadSafeLock);
    ThreadSafeState.bActiveAndAlive = bActiveAndAlive;
    ThreadSafeState.bBlocking = bBlocking;
    ThreadSafeState.bLeftPose = bLeftPose;
    ThreadSafeState.bWantsRightPose = bRightPose;
    ThreadSafeState.BlockingDirection = BlockingDirection;
    ThreadSafeState.bHasSheathedWeaponHolder = WeaponState.SheathedWeaponHolder != nullptr;
}

// Never waits. If the lock is taken it returns false and leaves InOut untouched, so a caller that
// passes in its last copy simply goes on using it.
bool UCombatComponentBase::ReadThreadSafeState(FCombatThreadSafeState& InOut) const
{
    std::unique_lock Lock(ThreadSafeLock, std::try_to_lock);
    if (!Lock.owns_lock())
    {
        return false;
    }
    InOut = ThreadSafeState;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Per-frame update

void UCombatComponentBase::TickComponent(float DeltaTime, ELevelTick TickType)
{
    // Asked before anything else, because the change to stub mode can happen on this very frame.
    // From then on only the base class tick runs.
    if (UpdateAIMode())
    {
        Super::TickComponent(DeltaTime, TickType);
        return;
    }
    // A requested stop takes effect at the next tick, and that tick does no work, not even the
    // base class part.
    if (ModeState.bDisableTickRequested)
    {
        SetComponentTickEnabled(false);
        return;
    }
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    TickFatiguedAttackPlayRate(AnimInstance);
    Super::TickComponent(DeltaTime, TickType);
    // The timeline is advanced by hand from this tick, so it stands still whenever the component's
    // own tick is off.
    if (HitImpactTimeline)
    {
        HitImpactTimeline->TickComponent(DeltaTime, TickType);
    }
    if (!AnimInstance)
    {
        return;
    }
    // Comes first among the animation steps, so a new animation instance is bound before the steps
    // below read or change montage state.
    TickMontageEventBinding(*AnimInstance);
    TickMovementTowardsTarget();
    UpdateWarpTargets();
    UpdateRootMotionAttraction();
    TickPoseTags();
    TickFacingTags();
    // Runs before the block tests, so a fighter whose action has just ended is already Idle when
    // they are asked and can raise its guard on the same frame.
    TickReturnToIdle(*AnimInstance);
    // Starting is tested before stopping, and only one of the two can happen in a frame. Both go
    // through SetState, so CanEnterState can still refuse.
    if (ShouldStartBlocking())
    {
        SetState(ECombatState::Blocking);
    }
    else if (ShouldStopBlocking())
    {
        SetState(ECombatState::Idle);
    }
    // Not clamped, so it keeps falling below zero once the time is up. It counts down only on
    // frames that get this far, which needs an animation instance.
    TicketState.TicketBlockTimeLeft -= DeltaTime;
}

// While a fatigued fighter attacks, the play rate is read every frame from a curve over the
// montage position. The attack can thus slow down and speed up along its length instead of having
// one fixed rate.
void UCombatComponentBase::TickFatiguedAttackPlayRate(UAnimInstance* AnimInstance)
{
    if (IsAttackingState(CurrentState) && AnimInstance && IsFatigued() && Config && Config->FatiguedStateAttackPlayRateCurve)
    {
        if (FAnimMontageInstance* Active = AnimInstance->GetActiveMontageInstance())
        {
            AnimInstance->Montage_SetPlayRate(Active->GetMontage(), Config->FatiguedStateAttackPlayRateCurve->GetFloatValue(Active->GetPosition()));
        }
    }
}

// Keeps the montage delegates on the mesh's current animation instance. The mesh may be given a
// new instance at run time, so the pointer is compared each frame and the bindings move from the
// old instance to the new one.
void UCombatComponentBase::TickMontageEventBinding(UAnimInstance& AnimInstance)
{
    if (&AnimInstance == CachedAnimInstance)
    {
        return;
    }
    if (CachedAnimInstance && MontageWatch.bMontageDelegatesBound)
    {
        CachedAnimInstance->OnMontageBlendingOut.Remove(MontageBlendingOutHandle);
        CachedAnimInstance->OnMontageStarted.Remove(MontageStartedHandle);
    }
    MontageBlendingOutHandle = AnimInstance.OnMontageBlendingOut.AddUObject(this, &UCombatComponentBase::OnCombatMontageBlendingOut);
    MontageStartedHandle = AnimInstance.OnMontageStarted.AddUObject(this, &UCombatComponentBase::OnCombatMontageStarted);
    MontageWatch.bMontageDelegatesBound = true;
    CachedAnimInstance = &AnimInstance;
}

void UCombatComponentBase::TickMovementTowardsTarget()
{
    AActor* Owner = GetOwner();
    const ACharacter* OwnerAsCharacter = Cast<ACharacter>(Owner);
    const FVector Velocity = OwnerAsCharacter && OwnerAsCharacter->GetCharacterMovement() ? OwnerAsCharacter->GetCharacterMovement()->Velocity : FVector::ZeroVector();
    // A signed speed along the facing direction: a fighter facing +X and moving at (-300, 0, 0)
    // gets -300, which means it is backing away.
    Pose.ForwardSpeed = float(DotOf(Owner->GetActorForwardVector(), Velocity));
    const UCombatComponentBase* Targeted = GetTargetedEnemy();
    const AActor* TargetOwner = Targeted ? Targeted->GetOwner() : nullptr;
    // The safe normal is zero when both stand on the same spot, which gives a speed of 0 and no
    // division by zero. Positive means closing in, negative means moving off.
    Pose.SpeedTowardsTarget = TargetOwner ? float(DotOf((TargetOwner->GetActorLocation() - Owner->GetActorLocation()).GetSafeNormal(1e-8), Velocity)) : 0.0f;
}

void UCombatComponentBase::FollowPoseTag(bool& bFlag, bool bNew, FGameplayTag Tag)
{
    // Loose tags are counted, so the tag is touched only when the flag really changes. Adding it
    // every frame would pile up counts that a single removal could not clear.
    if (!FCombatPoseState::Follow(bFlag, bNew))
    {
        return;
    }
    if (ParentAbilitySystemComponent)
    {
        bNew ? ParentAbilitySystemComponent->AddLooseGameplayTag(Tag) : ParentAbilitySystemComponent->RemoveLooseGameplayTag(Tag);
    }
    // The snapshot holds the pose flags, so it is renewed here whenever one of them changes and
    // not on every frame.
    RefreshThreadSafeState();
}

void UCombatComponentBase::TickPoseTags()
{
    const AActor* Owner = GetOwner();
    const ACharacter* Character = Cast<ACharacter>(Owner);
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh<USkeletalMeshComponent>() : nullptr;
    if (!Mesh)
    {
        return;
    }
    // This and the other two answers are all taken before the first tag changes, so the tags
    // written at the end cannot influence any of them.
    const bool bNewLeftPose = FCombatPoseState::IsLeftFootBack(Mesh->GetBoneLocation(LeftFootBoneName), Mesh->GetBoneLocation(RightFootBoneName), Owner->GetActorForwardVector());
    FVector Axis = FVector::ZeroVector();
    // Names the bone's own axis that counts as forward. Any other setting leaves the zero vector,
    // whose dot product with the right vector is 0 whichever way the pelvis turns.
    switch (PelvisForwardAxis)
    {
    case EAxis::X: Axis = FVector(1, 0, 0); break;
    case EAxis::Y: Axis = FVector(0, 1, 0); break;
    case EAxis::Z: Axis = FVector(0, 0, 1); break;
    default: break;
    }
    // Turns the axis from bone space into world space, because it is compared with the actor's
    // right vector, which is in world space.
    Axis = Mesh->GetSocketQuaternion(PelvisBoneName).RotateVector(Axis);
    const bool bNewPelvisLeftPose = FCombatPoseState::IsPelvisTurnedLeft(Axis, Owner->GetActorRightVector(), LeftPosePelvisForwardDotRightMax);
    const bool bNewWantsRightPose = WantsRightPose();
    FollowPoseTag(Pose.bLeftPoseActive, bNewLeftPose, LeftPose);
    FollowPoseTag(Pose.bPelvisLeftPoseActive, bNewPelvisLeftPose, PelvisLeftPose);
    FollowPoseTag(Pose.bWantsRightPoseActive, bNewWantsRightPose, CombatComponentTags::WantsRightPose);
}

void UCombatComponentBase::TickFacingTags()
{
    // Facing tags count the frames' "not" side, then the movement takes this fighter's turn-in-place rate.
    const ACharacter* OwnerAsCharacter = Cast<ACharacter>(GetOwner());
    auto* Movement = OwnerAsCharacter ? Cast<UOstraCharacterMovement>(OwnerAsCharacter->GetCharacterMovement()) : nullptr;
    if (!Movement)
    {
        return;
    }
    // Works the opposite way to FollowPoseTag: the tags name the failing case, so the tag is
    // removed when the condition holds and added when it stops holding.
    auto FollowFacing = [this](bool& bCached, bool bNow, FGameplayTag NotTag) {
        if (!FCombatPoseState::Follow(bCached, bNow))
        {
            return;
        }
        if (ParentAbilitySystemComponent)
        {
            bNow ? ParentAbilitySystemComponent->RemoveLooseGameplayTag(NotTag) : ParentAbilitySystemComponent->AddLooseGameplayTag(NotTag);
        }
    };
    FollowFacing(Pose.bInAimYawRange, Movement->GetTargetInFOV(), NotInAimYawRange);
    FollowFacing(Pose.bFacingTarget, Movement->GetIsFacingTarget(), NotFacingTarget);
    // The same rate is used for both scales, and it is 1 when the movement has no profile.
    const float PlayRate = GetTurnInPlacePlayRate(Movement);
    Movement->SetCombatSpeedScales(PlayRate, PlayRate);
}

void UCombatComponentBase::TickReturnToIdle(const UAnimInstance& AnimInstance)
{
    // Return to idle, and the counter attack a defence allowed.
    auto ReturnToIdle = [this] {
        // Idle first, counter second. CanEnterState lets an attack start from Idle, whereas most
        // of the states that lead here would refuse it.
        SetState(ECombatState::Idle);
        if (CounterLatches.PendingCounterKind != ECounterAttackType::None)
        {
            TryCounterAttack(CounterLatches.PendingCounterKind, false);
        }
    };
    // A hit window opened by an active ability holds the fighter in its state even while movement
    // is allowed.
    const bool bAllowedToLeave = Windows.bAllowMovement && !Windows.bHitWindowFromActiveAbility;
    if (IsActionState(CurrentState))
    {
        RotateTowardsAttackTarget(AnimInstance);
        const UAnimMontage* Action = MontageWatch.LastPlayedActionMontage.Get();
        const bool bActionPlays = Action && AnimInstance.Montage_IsPlaying(Action);
        // An attack or dash ends when its montage no longer plays or when the movement window
        // opens. In both cases an ability's open hit window delays the return.
        if ((!bActionPlays || Windows.bAllowMovement) && !Windows.bHitWindowFromActiveAbility)
        {
            ReturnToIdle();
        }
    }
    else if (CurrentState == ECombatState::ParryRecovery || CurrentState == ECombatState::BlockRecovery || CurrentState == ECombatState::Hitstun)
    {
        const UAnimMontage* Reaction = MontageWatch.LastPlayedReactionMontage.Get();
        // Differs from the action test above: a reaction that has finished returns to idle
        // regardless of an ability's hit window, and only one that is still playing needs the
        // movement window with no such hit window.
        if (!(Reaction && AnimInstance.Montage_IsPlaying(Reaction)) || bAllowedToLeave)
        {
            ReturnToIdle();
        }
    }
}

float UCombatComponentBase::GetTurnInPlacePlayRate(const UOstraCharacterMovement* Movement) const
{
    const UOstraCharacterMovementProfile* Profile = Movement ? Movement->GetCurrentMovementProfile() : nullptr;
    return Profile ? Profile->CombatTurnInPlacePlayRate : 1.0f;
}

// Turns the actor along with the montage's blend-in. While the weight is below its target, the
// rotation is that share of the way from start to target: yaw 0 to 90 at weight 0.5 gives 45. It
// works from the stored start rotation, not the current one, so frames do not add up. Once the
// blend is done, or the montage is gone, the exact target is set a single time.
void UCombatComponentBase::RotateTowardsAttackTarget(const UAnimInstance& AnimInstance)
{
    // Only a character that faces its movement direction is turned; in any other mode the turn waits.
    AActor* Owner = GetOwner();
    const ACharacter* Character = Cast<ACharacter>(Owner);
    const auto* Movement = Character ? Cast<UOstraCharacterMovement>(Character->GetCharacterMovement()) : nullptr;
    if (!Movement || Movement->GetCurrentRotationMode() != EOstraRotationMode::FaceDirection)
    {
        return;
    }
    const FAnimMontageInstance* Instance = MontageWatch.LastPlayedActionMontage.IsValid() ? AnimInstance.GetActiveInstanceForMontage(MontageWatch.LastPlayedActionMontage.Get()) : nullptr;
    if (Instance && Instance->GetWeight() < Instance->GetDesiredWeight())
    {
        // Each component the short way round, in (-180, 180].
        auto Delta = [](double From, double To) {
            // From 350 to 10 the difference is -340, fmod keeps it, and adding 360 gives a turn of
            // +20. From 10 to 350 it is 340, above 180, and becomes -20. Without this the actor
            // would spin almost a full circle.
            double D = std::fmod(To - From, 360.0);
            D += D < 0.0 ? 360.0 : 0.0;
            return D > 180.0 ? D - 360.0 : D;
        };
        const double Weight = Instance->GetWeight();
        Owner->SetActorRotation(FRotator(AttackExecution.AttackStartRotation.Pitch + Weight * Delta(AttackExecution.AttackStartRotation.Pitch, AttackExecution.AttackTargetRotation.Pitch),
                                         AttackExecution.AttackStartRotation.Yaw + Weight * Delta(AttackExecution.AttackStartRotation.Yaw, AttackExecution.AttackTargetRotation.Yaw),
                                         AttackExecution.AttackStartRotation.Roll + Weight * Delta(AttackExecution.AttackStartRotation.Roll, AttackExecution.AttackTargetRotation.Roll)));
    }
    else if (AttackExecution.bRotateToAttackTarget)
    {
        Owner->SetActorRotation(AttackExecution.AttackTargetRotation);
        // Cleared after the final step, so later frames of the same action leave the rotation to
        // movement.
        AttackExecution.bRotateToAttackTarget = false;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// States

bool UCombatComponentBase::SetState(ECombatState NewState)
{
    // The normal way to change state: false means the gate refused and nothing was changed. Code
    // that must not be refused calls SetCurrentState directly.
    if (!CanEnterState(NewState))
    {
        return false;
    }
    // The attack parry latch survives only into ParryRecovery and Hitstun, the two states from
    // which CanEnterState may allow a riposte because of it. Any other change of state uses it up.
    if (CounterLatches.bRespondedWithAttackParry && NewState != ECombatState::ParryRecovery && NewState != ECombatState::Hitstun)
    {
        CounterLatches.bRespondedWithAttackParry = false;
    }
    SetCurrentState(NewState);
    return true;
}

// Changes state without asking CanEnterState. CurrentState is written before OnStateLeft runs,
// since OnStateLeft reads it as the new state. Setting the state it already has still runs the
// follow-up work and the events.
void UCombatComponentBase::SetCurrentState(ECombatState NewState)
{
    const ECombatState Previous = CurrentState;
    CurrentState = NewState;
    OnStateLeft(Previous);
}

void UCombatComponentBase::OnStateLeft(ECombatState PreviousState)
{
    // Copied at the start, so the rest of this method keeps to one answer even if a listener
    // changes the state during a broadcast.
    const ECombatState NewState = CurrentState;
    // Raising the guard or starting an attack ends a sprint. The sprint ability is cancelled by
    // tag, so this code needs no reference to it.
    if ((NewState == ECombatState::Startup || NewState == ECombatState::Blocking) && ParentAbilitySystemComponent)
    {
        const FGameplayTagContainer SprintTags(Sprint);
        ParentAbilitySystemComponent->CancelAbilities(&SprintTags);
    }
    if (NewState == ECombatState::Blocking)
    {
        Events.OnBlockStarted.Broadcast();
        if (BlockingDirection != EBlockingDirection::None)
        {
            Events.OnDirectionalBlockStarted.Broadcast();
        }
        const APawn* Pawn = Cast<APawn>(GetOwner());
        UAnimInstance* AnimInstance = GetOwnerAnimInstance();
        UAnimMontage* ActiveMontage = AnimInstance ? AnimInstance->GetCurrentActiveMontage() : nullptr;
        // For a player, a montage that is neither a block nor a parry is blended out so the guard
        // shows at once. ResetActionState then shuts the windows that montage opened; the state is
        // already Blocking, so it does not push the fighter into Recovery.
        if (Pawn && Pawn->IsPlayerControlled() && ActiveMontage)
        {
            const FGameplayTag Type = UCombatBlueprintFunctionLibrary::GetTagFromMontageData(ActiveMontage);
            if (Type != FGameplayTag(AnimationBlock) && Type != FGameplayTag(AnimationParry))
            {
                UCombatBlueprintFunctionLibrary::StopMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, AnimationGuard, ActiveMontage);
                ResetActionState();
            }
        }
    }
    else if (PreviousState == ECombatState::Blocking)
    {
        // Reached only when the new state is something other than Blocking, so going from Blocking
        // to Blocking sends another start event but no end event.
        Events.OnBlockEnded.Broadcast();
    }
    // The warning belongs to the wind-up and the strike. An attack cut short by any other state
    // withdraws it here, because its hit window may never close in the normal way.
    if (NewState != ECombatState::Startup && NewState != ECombatState::Active && Windows.bAttackWarningActive)
    {
        Windows.bAttackWarningActive = false;
        Events.OnAttackWarning.Broadcast(false, FName());
    }
    if (PreviousState == ECombatState::Dashing)
    {
        // The extra rotation belongs to the dodge and must not tilt later animations.
        // PlayDodgeAnimation changes state before it writes the new value, so a dodge chained out
        // of a dodge is not wiped by this line.
        AdditiveCharacterRotation = FRotator();
    }
    if (NewState == ECombatState::Dashing && TicketState.CurrentAttacker &&
        (TicketState.CurrentAttacker->CurrentState == ECombatState::Startup || TicketState.CurrentAttacker->CurrentState == ECombatState::Active))
    {
        Events.OnDashDuringEnemyAttack.Broadcast();
    }
    if (PreviousState == ECombatState::Stunned)
    {
        // Leaving the stun early must take its effects along, or their tag would go on saying the
        // fighter is stunned while its state says otherwise.
        RemoveStunEffects();
    }
    Events.OnCombatStateChangedNative.Broadcast(NewState);
    Events.OnStateChanged.Broadcast(NewState);
    // Any change of state closes the combo window, except leaving Active. A window opened during
    // the strike therefore stays open into Recovery, where the next attack can be chained.
    if (PreviousState != ECombatState::Active)
    {
        SetComboWindow(false, true);
    }
    // Done last, so the snapshot holds the new state together with all the flags changed above.
    RefreshThreadSafeState();
}

void UCombatComponentBase::LeaveSynchronised()
{
    if (CurrentState == ECombatState::Synchronised)
    {
        SetState(ECombatState::Idle);
    }
}

void UCombatComponentBase::ResetCombatMode()
{
    ResetActionState();
    if (IsActive())
    {
        SetCombatModeForAnimationType(ModeState.CurrentWeaponAnimationType);
    }
}

// Only records the wish to block. The state itself follows in TickComponent through SetState, so
// between this call and the next tick the wish and the state can differ.
void UCombatComponentBase::SetDesiredBlockState(bool bInWantsToBlock)
{
    ModeState.bWantsToBlock = bInWantsToBlock;
    Events.OnBlockingDirectionChanged.Broadcast();
    if (CurrentState == ECombatState::Blocking)
    {
        Events.OnDirectionalBlockStarted.Broadcast();
    }
    RefreshThreadSafeState();
}

void UCombatComponentBase::SetForcedFistfight(bool bEnabled)
{
    ModeState.bForcedFistfight = bEnabled;
    Events.OnForcedFistFightChanged.Broadcast(bEnabled);
}

void UCombatComponentBase::SetFatigued(FGameplayTag Tag, int32 Count) { Events.OnFatiguedStateChanged.Broadcast(Count > 0); }

void UCombatComponentBase::OnAbilityCastingTagChanged(FGameplayTag Tag, int32 Count)
{
    // A character that died while casting stays dead when the cast's tag goes.
    if (CurrentState == ECombatState::Dead)
    {
        return;
    }
    // Skips the gate, so input locks cannot leave a fighter stuck in or out of casting. When the
    // tag goes, the state becomes Idle whatever it was, except Dead as tested above.
    SetCurrentState(Count > 0 ? ECombatState::AbilityCasting : ECombatState::Idle);
}

// Adds or takes away one on a count shared by all targets. Every increase needs exactly one
// decrease, which is why an already present tag is counted when binding and a remaining one is
// released in EndPlay.
void UCombatComponentBase::OnUnderSpellTagChanged(FGameplayTag Tag, int32 Count)
{
    if (UWorld* World = GetWorld(); World && World->GetSubsystem<UFocusAbilitiesSubsystem>())
    {
        UFocusAbilitiesSubsystem::ChangeTargetsUnderSpellCount(World->GetSubsystem<UFocusAbilitiesSubsystem>(), Count > 0 ? 1 : -1);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Gates

bool UCombatComponentBase::CanEnterState(ECombatState State) const
{
    const double Now = WorldSeconds(this);
    const APawn* Pawn = Cast<APawn>(GetOwner());
    // Timed locks are tested first and can refuse any state, the unlisted ones included. They are
    // also told whether a player controls the pawn.
    if (ActivityTimes.IsStateLocked(State, Now, FCombatInputLocks::From(Config), Pawn && Pawn->IsPlayerControlled()))
    {
        return false;
    }
    // Nothing leaves Dead through SetState. Only a direct SetCurrentState could do so.
    if (CurrentState == ECombatState::Dead)
    {
        return false;
    }
    const ECombatState C = CurrentState;
    switch (State)
    {
    case ECombatState::Startup:
    {
        if (C == ECombatState::AbilityCasting)
        {
            return false;
        }
        // With the combo window open this answer is final. A blocking fighter is refused here even
        // after letting go of the block, though the next test would accept it with the window
        // closed.
        if (Windows.bComboWindowOpen)
        {
            return IsActionState(C) || C == ECombatState::Hitstun || C == ECombatState::Idle;
        }
        // The block has been released but the tick has not yet moved the state to Idle. Accepting
        // the attack here avoids losing an input given in that gap.
        if (C == ECombatState::Blocking && !ModeState.bWantsToBlock)
        {
            return true;
        }
        const float CancelTime = Config ? Config->TimeToCancelAttackIntoComboEnder : 0.0f;
        // An attack just begun may be swapped for a queued combo ender. With a cancel time of 0.2
        // s and a start at 10.0, an ender at 10.15 is accepted and one at 10.25 is not. Without a
        // config the time is 0 and the swap does not happen.
        if (C == ECombatState::Startup && Now - CurrentAttack.TimePerformed < CancelTime && HasQueuedAttackTags(FGameplayTagContainer(ComboAttackEnder)))
        {
            return true;
        }
        // A fighter who answered an attack with an attack parry may riposte out of hitstun or
        // parry recovery, but only when the difficulty settings allow it.
        if ((C == ECombatState::Hitstun || C == ECombatState::ParryRecovery) && CounterLatches.bRespondedWithAttackParry)
        {
            const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
            if (Subsystem && Subsystem->GetActionDifficultySettings().bAlwaysRiposteAfterAttackParry)
            {
                return true;
            }
        }
        return C == ECombatState::Idle;
    }
    case ECombatState::Active:
        return C != ECombatState::Blocking;
    case ECombatState::Recovery:
    case ECombatState::ParryRecovery:
    case ECombatState::BlockRecovery:
        // The recovery states follow a strike and nothing else, so a late notify cannot pull a
        // fighter from Idle or Blocking into recovery.
        return C == ECombatState::Active;
    case ECombatState::Hitstun:
        // A cast is not interrupted by hitstun, and the casting case below in turn refuses to
        // start out of hitstun.
        return C != ECombatState::AbilityCasting;
    case ECombatState::Blocking:
        return CanBlock();
    case ECombatState::Dashing:
        return CanDodge();
    case ECombatState::AbilityCasting:
        return C != ECombatState::ParryRecovery && C != ECombatState::BlockRecovery && C != ECombatState::Hitstun;
    default:
        // States without a case of their own, such as Idle and Stunned, can be entered from
        // anything that passed the lock and Dead tests.
        return true;
    }
}

// The common test for blocking and dodging. Without an ability system no tag counts as present, so
// only the state decides.
bool UCombatComponentBase::CanDefend() const
{
    const UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    auto Has = [AbilitySystem](FGameplayTag Tag) { return AbilitySystem && AbilitySystem->HasMatchingGameplayTag(Tag); };
    if (Has(Stun) || Has(DisableDefending))
    {
        return false;
    }
    const ECombatState C = CurrentState;
    if (Has(DisableReactionsDuringAttacks) && (CounterLatches.bAttackParryArmed || IsAttackingState(C)))
    {
        return false;
    }
    if (IsAttackingState(C))
    {
        // An ordinary attack can be broken off to defend, but a combo ender commits the fighter
        // until it is over.
        return !CurrentAttack.AttackTags.HasTag(ComboAttackEnder);
    }
    switch (C)
    {
    case ECombatState::Idle:
    case ECombatState::ParryRecovery:
    case ECombatState::BlockRecovery:
    case ECombatState::Hitstun:
    case ECombatState::Blocking:
    case ECombatState::Dashing:
        return true;
    default:
        return false;
    }
}

bool UCombatComponentBase::CanBlock() const
{
    if (ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(DisableBlocking))
    {
        return false;
    }
    return CanDefend();
}

bool UCombatComponentBase::CanDodge() const
{
    if (ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(DisableDashing))
    {
        return false;
    }
    // A dodge can follow a dodge only along another main axis. After one to the right, (0, 1, 0),
    // a second to the right is refused, while one forward, (1, 0, 0), goes on to CanDefend, which
    // accepts Dashing.
    if (CurrentState == ECombatState::Dashing)
    {
        const FVector Desired = GetRequestedDodgeVector(FGameplayTagContainer(), false);
        const FVector Quantised = FCombatDodge::SnapToMainAxis(Desired);
        if (Quantised == LastDodge.LastDodgeDirection)
        {
            return false;
        }
        // After a backward dodge, a request with almost no direction is refused too, so holding no
        // direction does not chain dodges.
        if (LastDodge.LastDodgeDirection == FVector(-1, 0, 0) && IsNearlyZeroVector(Desired, 1e-4))
        {
            return false;
        }
    }
    return CanDefend();
}

bool UCombatComponentBase::CanPerformAttack(bool bEarlyTest) const
{
    return IsActive() && CanEnterState(ECombatState::Startup) && !(ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(DisableAttacking));
}

bool UCombatComponentBase::CanPerformAttackInDirection(EWeaponSwingDirection Direction) const
{
    const UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    auto Has = [AbilitySystem](FGameplayTag Tag) { return AbilitySystem && AbilitySystem->HasMatchingGameplayTag(Tag); };
    if (Has(DisableAttacking))
    {
        return false;
    }
    switch (Direction)
    {
    case EWeaponSwingDirection::None:
        // An attack with no set direction might come from any side, so a ban on any single side
        // refuses it.
        return !(Has(DisableAttackingLeft) || Has(DisableAttackingRight) || Has(DisableAttackingTop) || Has(DisableAttackingBottom));
    case EWeaponSwingDirection::Left: return !Has(DisableAttackingLeft);
    case EWeaponSwingDirection::Right: return !Has(DisableAttackingRight);
    case EWeaponSwingDirection::Top: return !Has(DisableAttackingTop);
    case EWeaponSwingDirection::Bottom: return !Has(DisableAttackingBottom);
    default: return true;
    }
}

bool UCombatComponentBase::CanPerformBlockInDirection(EBlockingDirection Direction) const
{
    const UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    auto Has = [AbilitySystem](FGameplayTag Tag) { return AbilitySystem && AbilitySystem->HasMatchingGameplayTag(Tag); };
    switch (Direction)
    {
    case EBlockingDirection::Top: return !Has(DisableDefendingTop);
    case EBlockingDirection::Bottom: return !Has(DisableDefendingBottom);
    case EBlockingDirection::Left: return !Has(DisableDefendingLeft);
    case EBlockingDirection::Right: return !Has(DisableDefendingRight);
    // A block without a direction passes here whatever sides are disabled, unlike an attack
    // without one, which needs all four sides free.
    default: return true;
    }
}

bool UCombatComponentBase::CanPerformAnyAction() const { return !HasLostAllStamina(); }

// An owner without an ability system counts as not alive, and through IsUntargetable it is also no
// target.
bool UCombatComponentBase::IsAlive() const { return ParentAbilitySystemComponent && !ParentAbilitySystemComponent->HasMatchingGameplayTag(Dead); }

bool UCombatComponentBase::IsUntargetable() const { return Windows.bUntargetable || !IsAlive(); }

bool UCombatComponentBase::IsValidCombatTargetForStub(const AActor* Candidate) const
{
    const UNPCCombatComponent* Npc = Candidate ? Candidate->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    // An owner on its way out (destroyed this frame) is no target any more.
    const bool bOwnerValid = Npc && IsValid(Npc->GetOwner());
    UOstraAIStub* CandidateStub = bOwnerValid ? Npc->AIStub.Get() : nullptr;
    // Only a friendly attitude rules the candidate out; any other attitude passes on to the tests
    // below.
    if (!bOwnerValid || UOstraAISubsystem::GetAttitudeOfStubs(CandidateStub, AIStub.Get()) == EOstraAIAttitude::Friendly)
    {
        return false;
    }
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    if (Subsystem && Subsystem->bCiviliansExcluded && CandidateStub && CandidateStub->HasTag(TAG_OstraAI_Def_IsCivilian))
    {
        return false;
    }
    UOstraAIBoard* Board = CandidateStub ? CandidateStub->GetAIBoard() : nullptr;
    // The candidate's board is asked whether there is a combat path to this fighter's stub. A
    // candidate without a stub has no board and is refused here.
    if (!Board || !Board->CheckCombatPathToStub(AIStub.Get()))
    {
        return false;
    }
    // Built once, on the first call, and shared by all components after that. A single one of
    // these tags is enough to rule the candidate out.
    static const FGameplayTagContainer LostTags = [] {
        FGameplayTagContainer Tags;
        Tags.AddTag(Dead);
        Tags.AddTag(TAG_OstraAI_Flag_FakeDeath);
        Tags.AddTag(TAG_OstraAI_CharacterState_Untargetable);
        return Tags;
    }();
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Candidate, true);
    return Abilities && !Abilities->HasAnyMatchingGameplayTags(LostTags);
}

EDefenseType UCombatComponentBase::GetDefenseTypeForAttack(const FCombatNotifyData&, const FAttackData&) const
{
    return CurrentState == ECombatState::Blocking ? EDefenseType::SpecialDefense : EDefenseType::None;
}

UCombatAction* UCombatComponentBase::GetOmniBlockAction() const { return Config ? Config->NoneAction : nullptr; }
UCombatAction* UCombatComponentBase::GetAttackParryAction() const { return Config ? Config->AttackParryAction : nullptr; }
FSlidingConfig UCombatComponentBase::GetSlidingConfig() const { return Config ? Config->SlidingConfig : SlidingConfigDefault; }

// Ends the current attack for the animation and for listeners, but does not change CurrentState,
// so the caller or the tick has to do that. The events go out even when no montage was playing.
void UCombatComponentBase::StopCurrentAttack(bool bFlag)
{
    if (UAnimInstance* AnimInstance = GetOwnerAnimInstance(); AnimInstance && CurrentAttack.PlayedAttackMontage)
    {
        // The first argument is the blend-out time in seconds, so the attack fades over 0.35 s and
        // does not snap to the pose below.
        AnimInstance->Montage_Stop(0.35f, CurrentAttack.PlayedAttackMontage);
    }
    Events.OnAttackFinishedNative.Broadcast(CurrentAttack);
    Events.OnAttackEnded.Broadcast(CurrentAttack);
    Events.OnAttackStoppedEvent.Broadcast(bFlag);
}

void UCombatComponentBase::RemoveStunEffects()
{
    if (ParentAbilitySystemComponent)
    {
        ParentAbilitySystemComponent->RemoveActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(FGameplayTagContainer(Stun)));
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Queries

ACharacter* UCombatComponentBase::GetCharacter() const { return OwnerCharacter.Get(); }

UAnimInstance* UCombatComponentBase::GetOwnerAnimInstance() const
{
    const ACharacter* Character = Cast<ACharacter>(GetOwner());
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh<USkeletalMeshComponent>() : nullptr;
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

bool UCombatComponentBase::IsPlayingLastReaction() const
{
    const UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    return AnimInstance && MontageWatch.LastPlayedReactionMontage.IsValid() && AnimInstance->Montage_IsPlaying(MontageWatch.LastPlayedReactionMontage.Get());
}

FVector UCombatComponentBase::GetCombatForwardDirection() const
{
    const AActor* Owner = GetOwner();
    FVector Forward = Owner ? Owner->GetActorRotation().Vector() : FVector(1, 0, 0);
    // Flattened but not scaled back to length 1: at a pitch of 60 degrees the result is 0.5 long.
    // Use it for its direction, or normalise it first.
    Forward.Z = 0.0;
    return Forward;
}

FVector UCombatComponentBase::GetLockOnLocation() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->GetActorLocation() : FVector::ZeroVector();
}

void UCombatComponentBase::GetActorsInRadius(std::vector<AActor*>& OutActors, float Radius) const
{
    // Cleared before any early return, so a caller gets an empty list and not the last result when
    // there is no character or world.
    OutActors.clear();
    const ACharacter* Centre = OwnerCharacter.Get();
    const UWorld* World = GetWorld();
    if (!Centre || !World)
    {
        return;
    }
    // The project's fifth and sixth game trace channels: the object types fighters' bodies use.
    FCollisionObjectQueryParams ObjectTypes;
    ObjectTypes.AddObjectTypesToQuery(ECollisionChannel::ECC_GameTraceChannel5);
    ObjectTypes.AddObjectTypesToQuery(ECollisionChannel::ECC_GameTraceChannel6);
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(GetOwner());
    std::vector<FOverlapResult> Overlaps;
    World->OverlapMultiByObjectType(Overlaps, Centre->GetActorLocation(), FQuat::Identity(), ObjectTypes, FCollisionShape::MakeSphere(Radius), Params);
    const UClass* Filter = AttackTargetFilterClass.Get();
    for (const FOverlapResult& Overlap : Overlaps)
    {
        AActor* Actor = Overlap.GetActor();
        // An actor with several matching bodies appears once per body in the overlaps, so the
        // search keeps it to one entry. With no filter class set, any actor type passes.
        if (Actor && Actor != GetOwner() && (!Filter || Actor->IsA(Filter)) && std::find(OutActors.begin(), OutActors.end(), Actor) == OutActors.end())
        {
            OutActors.push_back(Actor);
        }
    }
}

void UCombatComponentBase::GetActorsInRadiusAndAngle(std::vector<AActor*>& OutActors, float Radius, float AngleRadians) const
{
    GetActorsInRadius(OutActors, Radius);
    UFocusAbilitiesSubsystem::ValidateTargetsInAngle(OwnerCharacter.Get(), OutActors, AngleRadians);
}

FGameplayTag UCombatComponentBase::GetDodgeDirectionTag() const
{
    const FVector Axis = FCombatDodge::SnapToMainAxis(GetRequestedDodgeVector(FGameplayTagContainer(), false));
    if (Axis.X > 0.5)
        return DirTop;
    if (Axis.X < -0.5)
        return DirBottom;
    // The sideways case is what remains after the two X tests. Y must be above 0 to count as
    // right, so a Y of exactly 0 falls to the left.
    return Axis.Y > 0.0 ? FGameplayTag(DirRight) : FGameplayTag(DirLeft);
}

// ---------------------------------------------------------------------------------------------------------------------
// Notify windows

void UCombatComponentBase::SetComboWindow(bool bOpen, bool bCheckRequirements)
{
    // Opens or closes the window in which the next attack may be chained. PendingComboNotifyData
    // must be filled before opening, because the required tags, the chance and the added tags are
    // read from it. Requirements can refuse only an opening; closing always goes through.
    UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    bool bMet = true;
    if (bCheckRequirements)
    {
        const FGameplayTagContainer& Required = Windows.PendingComboNotifyData.TagsRequired;
        // The required tags may come from the fighter or from the attack it has queued, so a
        // window can be kept for one particular follow-up.
        bMet = (AbilitySystem && AbilitySystem->HasAllMatchingGameplayTags(Required)) || HasQueuedAttackTags(Required);
    }
    if (bOpen && !bMet)
    {
        // ActivationChance is the chance that the window opens anyway.
        const float Chance = Windows.PendingComboNotifyData.ActivationChance;
        // Fifteen random bits over 32767 give a value from 0 to 1, both ends included.
        const float R = float(FMath::Rand() & 0x7FFF) / 32767.0f;
        // With a chance of 0.25 a roll of 0.2 opens the window and 0.3 does not. A chance of 0
        // never opens it, since no roll is below 0. A chance of 1 is tested on its own because a
        // roll of exactly 1 would fail the comparison.
        if (!(Chance >= 1.0f || R < Chance))
        {
            return;
        }
    }
    Windows.bComboWindowOpen = bOpen;
    if (bOpen)
    {
        // A window may open while another is still open. The old window's tags come off before its
        // data is replaced; afterwards nobody would know which tags to remove.
        if (AbilitySystem && !Windows.ActiveComboNotifyData.AddCombatTags.IsEmpty())
        {
            AbilitySystem->RemoveLooseGameplayTags(Windows.ActiveComboNotifyData.AddCombatTags);
        }
        Windows.ActiveComboNotifyData = Windows.PendingComboNotifyData;
        if (AbilitySystem)
        {
            AbilitySystem->AddLooseGameplayTags(Windows.ActiveComboNotifyData.AddCombatTags);
        }
        // For listeners the attack ends when the combo window opens, not when its montage does, so
        // they may hear of the end while the animation still plays.
        if (IsAttackingState(CurrentState))
        {
            Events.OnAttackFinishedNative.Broadcast(CurrentAttack);
            Events.OnAttackEnded.Broadcast(CurrentAttack);
        }
    }
    else
    {
        if (AbilitySystem && !Windows.ActiveComboNotifyData.AddCombatTags.IsEmpty())
        {
            AbilitySystem->RemoveLooseGameplayTags(Windows.ActiveComboNotifyData.AddCombatTags);
        }
        // Emptied so that closing twice removes the tags once. OnStateLeft closes the window on
        // most state changes, so repeated calls are normal.
        Windows.ActiveComboNotifyData.AddCombatTags = FGameplayTagContainer();
    }
}

void UCombatComponentBase::SetInvincible(bool bInvincible)
{
    // The loose tag is counted. Ignoring repeated calls means this component holds at most one
    // count of it, and removing that count leaves invincibility from other sources in place.
    if (bInvincible == Windows.bInvincibleFromNotify)
    {
        return;
    }
    Windows.bInvincibleFromNotify = bInvincible;
    if (ParentAbilitySystemComponent)
    {
        bInvincible ? ParentAbilitySystemComponent->AddLooseGameplayTag(Invincibility) : ParentAbilitySystemComponent->RemoveLooseGameplayTag(Invincibility);
    }
}

void UCombatComponentBase::OnCombatAnimNotifyBegin(const FCombatNotifyData& Data, UAnimSequenceBase* Animation)
{
    switch (Data.NotifyType)
    {
    case ECombatNotifyType::AttackHit:
        // The strike begins only if the state gate agrees. A blocking fighter, or a harmless
        // notify, opens no hit window, turns on no collision and costs no stamina.
        if (!Data.bIsHarmless && SetState(ECombatState::Active))
        {
            auto Found = WeaponState.SpawnedWeapons.find(Data.WeaponSlot);
            AWeaponBase* Weapon = Found != WeaponState.SpawnedWeapons.end() ? Found->second : nullptr;
            if (Weapon)
            {
                Weapon->ResetSwingHistory();
                Weapon->SetNewHitColliderHalfHeight(Weapon->GetColliderHeight() + Data.BonusColliderLength);
            }
            // Listeners to the change to Active may already have moved the state on. A fighter
            // knocked into hitstun by then does not pay, and neither does an active ability
            // through this path.
            if (CurrentState != ECombatState::Hitstun && !Data.bIsFromActiveAbility)
            {
                // The notify's own action takes precedence over the one that started the attack.
                // Stamina is charged here, at the strike, so an attack cancelled in its wind-up
                // costs nothing through this path.
                const UCombatAction* Action = Data.CombatAction ? Data.CombatAction : CurrentAttack.Action;
                const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
                const float Multiplier = Subsystem ? Subsystem->GetRPGDifficultySettings().PlayerCombatStaminaCostsMultiplier : 1.0f;
                const float Cost = Action ? Action->GetStaminaCost(this) * Multiplier : 0.0f;
                ApplyActionStaminaCost(Cost, Config ? Config->StaminaRegenBlockTime_AfterAttack : 0.0f, Weapon);
            }
            Windows.bHitWindowFromActiveAbility = Data.bIsFromActiveAbility;
            if (Windows.bHitWindowFromActiveAbility)
            {
                HitWindow.HitActorsThisWindow.clear();
            }
            Windows.bAttackHitWindowOpen = true;
            // Stored before the collision is switched on below, so a hit found at that moment
            // already reads this notify's data and direction.
            Windows.AttackHitNotifyData = Data;
            CurrentAttack.Direction = Data.ActionDirection;
            if (Data.CombatAction)
            {
                CurrentAttack.Action = Data.CombatAction;
            }
            // Off and then on, so collision still enabled from an earlier window starts afresh for
            // this swing.
            SetWeaponHitCollision(Data.WeaponSlot, false);
            SetWeaponHitCollision(Data.WeaponSlot, true);
            Events.OnAttackHitWindowOpened.Broadcast();
        }
        break;
    case ECombatNotifyType::AllowBlendOut: Windows.bAllowBlendOut = true; break;
    case ECombatNotifyType::Untargetability: Windows.bUntargetable = true; break;
    case ECombatNotifyType::ComboWindow:
        // SetComboWindow reads the pending data, so it has to be stored first.
        Windows.PendingComboNotifyData = Data;
        SetComboWindow(true, true);
        break;
    case ECombatNotifyType::LeftPose: Windows.bLeftPoseWindow = true; break;
    case ECombatNotifyType::AutoParry:
        Windows.bAutoParryWindow = true;
        Windows.AutoParryWindowStartTime = WorldSeconds(this);
        break;
    case ECombatNotifyType::AllowMovement: OnAllowMovementBegin(); break;
    case ECombatNotifyType::AfterHitComboWindow:
    {
        const UCombatComponentBase* Target = GetAttackTarget();
        const float AfterHit = Config ? Config->TEST_OtherAnimationAfterHitTime : 0.0f;
        // Opens only shortly after a hit: with a last hit at 20.0 and a time of 0.5, the notify
        // must arrive before 20.5. The target must also allow it through CanAttackAfterHit.
        if (Target && WorldSeconds(this) < ActivityTimes.LastHitTime + AfterHit && Target->CanAttackAfterHit())
        {
            Windows.PendingComboNotifyData = Data;
            // Passing false skips the required tags and the chance, as the hit itself is the
            // condition here.
            SetComboWindow(true, false);
        }
        break;
    }
    case ECombatNotifyType::Invincibility: SetInvincible(true); break;
    case ECombatNotifyType::ActiveAbilityAllowMovement: OnActiveAbilityAllowMovementBegin(); break;
    default: break;
    }
    // Renewed before the event, so listeners that read the snapshot see the window that has just
    // changed.
    RefreshThreadSafeState();
    Events.OnCombatNotifyBegan.Broadcast(Data.NotifyType);
}

void UCombatComponentBase::OnCombatAnimNotifyEnd(const FCombatNotifyData& Data, UAnimSequenceBase* Animation)
{
    const UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (!AnimInstance)
    {
        return;
    }
    // The end of a notify can arrive after its montage was stopped or replaced. Acting on it would
    // shut windows that now belong to the next montage.
    if (const auto* Montage = Cast<UAnimMontage>(Animation); Animation && !AnimInstance->Montage_IsActive(Montage))
    {
        return;
    }
    switch (Data.NotifyType)
    {
    case ECombatNotifyType::AttackHit:
        HitWindow.Close();
        Windows.bAttackHitWindowOpen = false;
        Windows.bHitWindowFromActiveAbility = false;
        SetWeaponHitCollision(Data.WeaponSlot, false);
        // Recovery can be entered only from Active, so a fighter already hit or defending keeps
        // its state here.
        SetState(ECombatState::Recovery);
        Events.OnAttackHitWindowClosed.Broadcast();
        if (Windows.bAttackWarningActive)
        {
            Windows.bAttackWarningActive = false;
            Events.OnAttackWarning.Broadcast(false, GetSocketNameForSlot(Data.WeaponSlot));
        }
        break;
    case ECombatNotifyType::AllowBlendOut: Windows.bAllowBlendOut = false; break;
    case ECombatNotifyType::Untargetability: Windows.bUntargetable = false; break;
    case ECombatNotifyType::ComboWindow: SetComboWindow(false, true); break;
    case ECombatNotifyType::LeftPose: Windows.bLeftPoseWindow = false; break;
    case ECombatNotifyType::AutoParry: Windows.bAutoParryWindow = false; break;
    case ECombatNotifyType::AllowMovement:
        Windows.bAllowMovement = false;
        StopListeningForMontageBreak();
        break;
    case ECombatNotifyType::Invincibility: SetInvincible(false); break;
    default: break;
    }
    RefreshThreadSafeState();
    Events.OnCombatNotifyEnded.Broadcast(Data.NotifyType);
}

// Shuts the windows a montage may leave open when it is cut off, because OnCombatAnimNotifyEnd
// ignores ends from a montage that is no longer active. It runs when a combat montage starts, when
// one is broken or replaced by a guard, and on a mode reset.
void UCombatComponentBase::ResetActionState()
{
    HitWindow.HitActorsPreviousWindows.clear();
    if (Windows.bAttackHitWindowOpen)
    {
        // The flag is cleared before the state changes, so listeners to that change already see
        // the hit window as closed.
        Windows.bAttackHitWindowOpen = false;
        if (CurrentState == ECombatState::Active)
        {
            SetState(ECombatState::Recovery);
        }
    }
    Windows.bAllowBlendOut = false;
    Windows.bUntargetable = false;
    if (Windows.bComboWindowOpen)
    {
        SetComboWindow(false, true);
    }
    Windows.bLeftPoseWindow = false;
    if (Windows.bAllowMovement)
    {
        Windows.bAllowMovement = false;
        // The tags that may break a montage are watched only while movement is allowed, so the two
        // end together.
        StopListeningForMontageBreak();
    }
    RootMotion.EndWindows();
    SetCharacterInvisibility(false, true);
    BodyEffects.bCharacterInvisible = false;
    if (Windows.bInvincibleFromNotify)
    {
        SetInvincible(false);
    }
    Windows.bAutoParryWindow = false;
    RefreshThreadSafeState();
    Events.OnCombatNotifyStatesReset.Broadcast();
}

void UCombatComponentBase::OnAllowMovementBegin()
{
    Windows.bAllowMovement = true;
    ListenForMontageBreak();
}

void UCombatComponentBase::ListenForMontageBreak()
{
    // Existing handles mean the listening is already set up; registering again would overwrite
    // them in the map and leave the first bindings without a way to remove them.
    if (!MontageWatch.BreakingTagHandles.empty() || !ParentAbilitySystemComponent)
    {
        return;
    }
    // Reset before the loop, because BreakCurrentMontage refuses to act while the montage still
    // counts as broken from an earlier window.
    MontageWatch.bListeningForMontageBreak = true;
    MontageWatch.bCurrentMontageBroken = false;
    const FGameplayTagContainer BreakingTags = Config ? Config->TagsWhichBreakCombatAnimations : FGameplayTagContainer();
    for (const FGameplayTag& Tag : BreakingTags)
    {
        // A tag already present will send no event, so it is tried at once. If it breaks the
        // montage, BreakCurrentMontage has also removed the watches registered so far, and the
        // remaining tags need none.
        if (ParentAbilitySystemComponent->HasMatchingGameplayTag(Tag) && BreakCurrentMontage(Tag, ParentAbilitySystemComponent->GetTagCount(Tag)))
        {
            return;
        }
        // A tag that is present but did not break is watched too.
        MontageWatch.BreakingTagHandles[Tag] =
            ParentAbilitySystemComponent->RegisterGameplayTagEvent(Tag).AddUObject(this, &UCombatComponentBase::BreakCurrentMontageOut);
    }
}

void UCombatComponentBase::StopListeningForMontageBreak()
{
    if (ParentAbilitySystemComponent)
    {
        for (const auto& [Tag, Handle] : MontageWatch.BreakingTagHandles)
        {
            if (Handle.IsValid())
            {
                ParentAbilitySystemComponent->UnregisterGameplayTagEvent(Handle, Tag);
            }
        }
    }
    MontageWatch.BreakingTagHandles.clear();
    MontageWatch.bListeningForMontageBreak = false;
}

// Blends out the current montage because a watched tag has appeared, at most once for each
// listening period. A count below 1 means the tag went away, which breaks nothing. True means the
// break was carried out, even when no montage was found to stop.
bool UCombatComponentBase::BreakCurrentMontage(FGameplayTag CallbackTag, int32 NewCount)
{
    if (MontageWatch.bCurrentMontageBroken || NewCount < 1)
    {
        return false;
    }
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    UAnimMontage* Montage = nullptr;
    if (AnimInstance)
    {
        // Looks for a playing return montage first, then the last action, and only then whatever
        // montage is active.
        if (MontageWatch.LastPlayedReturnMontage.IsValid() && AnimInstance->Montage_IsPlaying(MontageWatch.LastPlayedReturnMontage.Get()))
            Montage = MontageWatch.LastPlayedReturnMontage.Get();
        else if (MontageWatch.LastPlayedActionMontage.IsValid() && AnimInstance->Montage_IsPlaying(MontageWatch.LastPlayedActionMontage.Get()))
            Montage = MontageWatch.LastPlayedActionMontage.Get();
        else
            Montage = AnimInstance->GetCurrentActiveMontage();
    }
    FGameplayTag Next = AnimationNoAnimation;
    if (CallbackTag == FGameplayTag(InputBlock))
    {
        if (Montage && UCombatBlueprintFunctionLibrary::GetTagFromMontageData(Montage) == FGameplayTag(AnimationBlock))
        {
            // A block montage is not broken by the block input that belongs to it. The watch stays
            // in place, so another tag can still break it.
            return false;
        }
        // The tag decides which kind of animation is expected next, and that picks the blend time
        // in the matrix: guard for a block input, turn in place for a lost facing, none otherwise.
        Next = AnimationGuard;
    }
    else if (CallbackTag == FGameplayTag(NotFacingTarget))
    {
        Next = AnimationTurnInPlace;
    }
    if (Montage)
    {
        UCombatBlueprintFunctionLibrary::StopMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, Next, Montage);
        ResetActionState();
    }
    StopListeningForMontageBreak();
    MontageWatch.bCurrentMontageBroken = true;
    return true;
}

bool UCombatComponentBase::CanReplaceDodgeAnimation(float MaxAnimStartTime) const
{
    if (CurrentState != ECombatState::Dashing)
    {
        return false;
    }
    const UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    const FAnimMontageInstance* Instance = AnimInstance && MontageWatch.LastPlayedActionMontage.IsValid() ? AnimInstance->GetActiveInstanceForMontage(MontageWatch.LastPlayedActionMontage.Get()) : nullptr;
    // Allows 0.05 s beyond the limit, so with a limit of 0.2 a dodge at 0.22 can still be replaced
    // and one at 0.3 cannot.
    return Instance && Instance->GetPosition() <= MaxAnimStartTime + 0.05f;
}

void UCombatComponentBase::OnCombatMontageStarted(UAnimMontage* Montage)
{
    if (!Montage || !Config)
    {
        return;
    }
    for (const FSlotAnimationTrack& Track : Montage->SlotAnimTracks)
    {
        // Only a montage with real segments in one of the two combat slots clears the action
        // windows. Others can start during an attack without shutting its hit window.
        if ((Track.SlotName == Config->CombatAnimSlotName || Track.SlotName == Config->CombatBlockAnimSlotName) && !Track.AnimSegments.empty())
        {
            ResetActionState();
            return;
        }
    }
}

void UCombatComponentBase::OnCombatMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted)
{
    if (Montage == CurrentAttack.PlayedAttackMontage)
    {
        Events.OnAttackMontageEndedNative.Broadcast(CurrentAttack);
    }
    // A custom stun recovery ends with its montage and not with a tag. The kind goes back to the
    // plain stun before the state changes, so another montage blending out cannot end a later stun
    // this way.
    if (CounterLatches.PendingStunKind == EStunType::CustomStunRecovery && CurrentState == ECombatState::Stunned)
    {
        CounterLatches.PendingStunKind = EStunType::Stun;
        SetState(ECombatState::Idle);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Animation configuration

void UCombatComponentBase::SetAnimationConfig(const std::map<EWeaponAnimationType, TSubclassOf<UCombatAnimationConfig>>& Map)
{
    CombatAnimationConfigs.clear();
    for (const auto& [Style, Class] : Map)
    {
        // Stores the class default object, which is shared by every user of the class, so treat it
        // as read-only. A null class keeps its key with a null value, and
        // GetCurrentCombatAnimations returns null for that just as for a missing key.
        CombatAnimationConfigs[Style] = Class ? Cast<UCombatAnimationConfig>(Class.Get()->GetDefaultObject()) : nullptr;
    }
    Events.OnAnimationsChanged.Broadcast();
}

void UCombatComponentBase::ApplyLoadedAnimationConfigs(const std::map<EWeaponAnimationType, TSoftClassPtr<UCombatAnimationConfig>>& Map)
{
    CombatAnimationConfigs.clear();
    for (const auto& [Style, SoftClass] : Map)
    {
        // Gives the class only if it is already loaded and does not load it. Call this after
        // loading has finished, or the style is stored without animations.
        UClass* Class = SoftClass.Get();
        CombatAnimationConfigs[Style] =
            Class && Class->IsChildOf(UCombatAnimationConfig::StaticClass()) ? Cast<UCombatAnimationConfig>(Class->GetDefaultObject()) : nullptr;
    }
    Events.OnAnimationsChanged.Broadcast();
}

UCombatAnimationConfig* UCombatComponentBase::GetCurrentCombatAnimations() const
{
    auto Found = CombatAnimationConfigs.find(ModeState.CurrentWeaponAnimationType);
    return Found != CombatAnimationConfigs.end() ? Found->second : nullptr;
}

void UCombatComponentBase::RelinkAnimLayers()
{
    auto* AnimInstance = Cast<UOstraCharacterAnimInstance>(GetOwnerAnimInstance());
    if (!AnimInstance)
    {
        return;
    }
    const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations();
    const TSubclassOf<UAnimInstance> Wanted = Animations ? Animations->AnimLayers : TSubclassOf<UAnimInstance>();
    const UClass* Current = nullptr;
    for (const FOstraStackedLinkedAnimLayers& Layer : AnimInstance->GetLinkedAnimLayers())
    {
        // Other code may push layers on the same instance, so this component recognises its own
        // entry by the handle.
        if (Layer.LinkedAnimLayersHandle == MontageWatch.LinkedAnimLayerHandle)
        {
            Current = Layer.LinkedAnimLayersClass.Get();
        }
    }
    bool bAnyWeapon = false;
    for (const auto& [Slot, Weapon] : WeaponState.SpawnedWeapons)
    {
        bAnyWeapon |= Weapon != nullptr;
    }
    const bool bShouldLink = IsActive() && bAnyWeapon && Wanted.Get();
    // When the wanted class is already linked nothing is touched, so the repeated calls from
    // Activate do not restart its animations.
    if (bShouldLink && Wanted.Get() == Current)
    {
        return;
    }
    // The old layers are popped before new ones are pushed, so this component holds at most one
    // entry. A handle of -1 means it has none, and it stays so when the fighter is inactive,
    // unarmed or without a layer class.
    if (MontageWatch.LinkedAnimLayerHandle != -1)
    {
        AnimInstance->PopLinkedAnimLayersByHandle(MontageWatch.LinkedAnimLayerHandle);
        MontageWatch.LinkedAnimLayerHandle = -1;
    }
    if (bShouldLink)
    {
        MontageWatch.LinkedAnimLayerHandle = AnimInstance->PushLinkedAnimLayers(Wanted);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Combat modes and dodge

void UCombatComponentBase::UpdateAnimationTypeTags()
{
    UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    if (!AbilitySystem)
    {
        return;
    }
    // All three tags are removed before one is added, so this code need not know the previous type
    // and the tags of two types do not mix.
    AbilitySystem->RemoveLooseGameplayTag(AnimTypeHandToHand);
    AbilitySystem->RemoveLooseGameplayTag(AnimTypeSword);
    AbilitySystem->RemoveLooseGameplayTag(AnimTypeFistfight);
    switch (ModeState.CurrentWeaponAnimationType)
    {
    case EWeaponAnimationType::FistFightMode: AbilitySystem->AddLooseGameplayTag(AnimTypeFistfight); break;
    case EWeaponAnimationType::HandToHand: AbilitySystem->AddLooseGameplayTag(AnimTypeHandToHand); break;
    case EWeaponAnimationType::Sword: AbilitySystem->AddLooseGameplayTag(AnimTypeSword); break;
    }
}

void UCombatComponentBase::SetCombatModeForAnimationType(EWeaponAnimationType Type)
{
    UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent;
    if (!AbilitySystem)
    {
        return;
    }
    // Only Sword has its own mode; every other type shares the fistfight mode.
    const FGameplayTag Wanted = Type == EWeaponAnimationType::Sword ? FGameplayTag(ModeHumanSword) : FGameplayTag(ModeFistfight);
    const FGameplayTag Other = Type == EWeaponAnimationType::Sword ? FGameplayTag(ModeFistfight) : FGameplayTag(ModeHumanSword);
    if (!AbilitySystem->HasMatchingGameplayTag(Wanted))
    {
        // The wanted mode is added before the other is removed, so IsInAnyCombatMode does not turn
        // false in between. The test above keeps the counted tag from being added twice.
        AbilitySystem->AddLooseGameplayTag(Wanted);
        if (AbilitySystem->HasMatchingGameplayTag(Other))
        {
            AbilitySystem->RemoveLooseGameplayTag(Other);
        }
    }
}

bool UCombatComponentBase::IsInSwordMode() const { return ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(ModeHumanSword); }
bool UCombatComponentBase::IsInFistfightMode() const { return ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(ModeFistfight); }
bool UCombatComponentBase::IsInAnyCombatMode() const { return IsInSwordMode() || IsInFistfightMode(); }

void UCombatComponentBase::ExitCombatModes()
{
    if (UAnimInstance* AnimInstance = GetOwnerAnimInstance(); AnimInstance && CurrentAttack.PlayedAttackMontage)
    {
        AnimInstance->Montage_Stop(0.35f, CurrentAttack.PlayedAttackMontage);
    }
    if (UAbilitySystemComponent* AbilitySystem = ParentAbilitySystemComponent)
    {
        for (FGameplayTag Tag : {FGameplayTag(ModeHumanSword), FGameplayTag(ModeFistfight)})
        {
            // Counts the exact tag only, so a mode implied by a child tag is not removed by
            // mistake.
            if (AbilitySystem->GetExplicitTagCount(Tag) > 0)
            {
                AbilitySystem->RemoveLooseGameplayTag(Tag);
            }
        }
    }
    Events.OnCombatModesExited.Broadcast();
}

void UCombatComponentBase::SetCombatStance(EWeaponAnimationType Type)
{
    if (UAnimInstance* AnimInstance = GetOwnerAnimInstance(); AnimInstance && CurrentAttack.PlayedAttackMontage)
    {
        AnimInstance->Montage_Stop(0.35f, CurrentAttack.PlayedAttackMontage);
    }
    SetCombatModeForAnimationType(Type);
    Events.OnCombatStanceChanged.Broadcast(Type);
}

namespace
{
// The first montage of the set whose combat meta data's query matches the tags; the first montage without one matching.
UAnimMontage* QueryMontageSet(const FAnimMontageSet& Set, const FGameplayTagContainer& Tags)
{
    for (UAnimMontage* Montage : Set.AnimMontages)
    {
        const UCombatAnimMetaData* Meta = UCombatBlueprintFunctionLibrary::GetCombatMetaData(Montage);
        // An empty query is skipped and not taken as matching everything. Such a montage can still
        // be played as the fallback, if it is first in the set.
        if (Montage && Meta && !Meta->TagQuery.IsEmpty() && Meta->TagQuery.Matches(Tags))
        {
            return Montage;
        }
    }
    return Set.AnimMontages.empty() ? nullptr : Set.AnimMontages.front();
}
} // namespace

// Starts a dodge: settles the direction, enters Dashing, picks a montage by tags and stores the
// rotation the tick will turn towards. An empty tag means no dodge began, because of missing
// animations or a refused state.
FGameplayTag UCombatComponentBase::PlayDodgeAnimation(const FGameplayTagContainer& QueryTags, bool bIgnoreStateTransitionRules)
{
    LastDodge.DodgeVector = GetRequestedDodgeVector(QueryTags, bIgnoreStateTransitionRules);
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    UCombatAnimationConfig* Animations = GetCurrentCombatAnimations();
    if (!AnimInstance || !Animations)
    {
        return FGameplayTag();
    }
    // A caller that ignores the rules skips the gate and with it the locks, the disabling tags and
    // the repeated-direction test in CanDodge.
    if (bIgnoreStateTransitionRules)
    {
        SetCurrentState(ECombatState::Dashing);
    }
    else if (!SetState(ECombatState::Dashing))
    {
        return FGameplayTag();
    }
    // Kept until the dodge is over, when TickReturnToIdle tries this counter attack.
    CounterLatches.PendingCounterKind = CounterLatches.bNoEscapeCounter ? ECounterAttackType::NoEscape : ECounterAttackType::AfterDodge;
    // Has to follow the state change, because CanDodge compares the request with the previous
    // dodge's direction. Taken earlier, a chained dodge would be compared with itself and refused.
    LastDodge.TakeDirection();
    LastDodge.LastDodgeDirectionTag = GetDodgeDirectionTag();
    FGameplayTagContainer Tags = QueryTags;
    Tags.AddTag(LastDodge.LastDodgeDirectionTag);
    if (ParentAbilitySystemComponent)
    {
        Tags.AppendTags(ParentAbilitySystemComponent->GetOwnedGameplayTags());
    }
    UAnimMontage* Montage = QueryMontageSet(Animations->Dodges, Tags);
    const FRotator Requested = LastDodge.DodgeVector.Rotation();
    const FRotator Snapped = LastDodge.LastDodgeDirection.Rotation();
    // The montage covers a main axis only, and this rotation makes up the rest. A request at yaw
    // 30 snaps to forward, yaw 0, and leaves 30 degrees to add.
    AdditiveCharacterRotation = FRotator(Requested.Pitch - Snapped.Pitch, Requested.Yaw - Snapped.Yaw, Requested.Roll - Snapped.Roll);
    // Without a montage the fighter is still Dashing, but no action plays, so the next tick can
    // send it back to Idle.
    if (Montage)
    {
        UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, Montage,
                                                              GetMontagePlayRate(Montage) * ScaleByDifficulty(EPlayRateType::Dodge, 1.0f),
                                                              EMontagePlayReturnType::MontageLength, 0.0f, true);
    }
    PlayFaceAnimation(AnimationDodge);
    MontageWatch.LastPlayedActionMontage = Montage;
    AttackExecution.AttackStartRotation = GetOwner()->GetActorRotation();
    const FRotator Forward = GetCombatForwardDirection().Rotation();
    // Pitch is fixed at 0 to keep the character upright. A fighter facing yaw 90 with 30 degrees
    // to add turns to yaw 120, blended in by RotateTowardsAttackTarget.
    AttackExecution.AttackTargetRotation = FRotator(0.0, Forward.Yaw + AdditiveCharacterRotation.Yaw, Forward.Roll + AdditiveCharacterRotation.Roll);
    AttackExecution.bRotateToAttackTarget = true;
    ActivityTimes.LastDodgeTime = float(WorldSeconds(this));
    Events.OnDodgeStarted.Broadcast();
    return LastDodge.LastDodgeDirectionTag;
}

// Swaps the montage of a dodge in progress for one that fits the new tags. Direction, state,
// target rotation and dodge time stay as PlayDodgeAnimation set them, and no new start event is
// sent.
void UCombatComponentBase::ReplaceDodgeAnimation(const FGameplayTagContainer& QueryTags)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    UCombatAnimationConfig* Animations = GetCurrentCombatAnimations();
    if (!AnimInstance || !Animations || !MontageWatch.LastPlayedActionMontage.IsValid() || !AnimInstance->Montage_IsPlaying(MontageWatch.LastPlayedActionMontage.Get()))
    {
        return;
    }
    FGameplayTagContainer Tags = QueryTags;
    Tags.AddTag(LastDodge.LastDodgeDirectionTag);
    if (ParentAbilitySystemComponent)
    {
        Tags.AppendTags(ParentAbilitySystemComponent->GetOwnedGameplayTags());
    }
    UAnimMontage* Montage = QueryMontageSet(Animations->Dodges, Tags);
    MontageWatch.LastPlayedActionMontage = Montage;
    if (Montage)
    {
        UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, Montage, GetMontagePlayRate(Montage),
                                                              EMontagePlayReturnType::MontageLength, 0.0f, true);
    }
    PlayFaceAnimation(AnimationDodge);
}

bool UCombatComponentBase::TryActivateDodgeAbility()
{
    return ParentAbilitySystemComponent && ParentAbilitySystemComponent->TryActivateAbilitiesByTag(FGameplayTagContainer(Dodge), true);
}

// Plays a random montage from the first set that carries the tag. Does nothing when the owner has
// no face instance or the current style has no animations.
void UCombatComponentBase::PlayFaceAnimation(FGameplayTag AnimTag)
{
    const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations();
    const auto* Face = Cast<ICombatFaceHolder>(GetOwner());
    UAnimInstance* FaceAnimInstance = Face && Cast<ACharacter>(GetOwner()) ? Face->GetFaceAnimInstance() : nullptr;
    if (!Animations || !FaceAnimInstance)
    {
        return;
    }
    for (const FAnimMontageSetWithTags& Set : Animations->FaceAnimations)
    {
        if (!Set.Tags.HasTag(AnimTag))
        {
            continue;
        }
        const std::vector<UAnimMontage*>& Montages = Set.AnimMontages;
        if (!Montages.empty())
        {
            const int32 Count = int32(Montages.size());
            // With three montages a roll of 0.5 gives 1.5, so index 1. A roll of exactly 1 would
            // give 3, past the end, and is held at 2.
            const int32 Index = std::min(int32(float(FMath::Rand() & 0x7FFF) / 32767.0f * float(Count)), Count - 1);
            FaceAnimInstance->Montage_Play(Montages[Index], 1.0f);
        }
        // The search stops at the first set with the tag even if it holds no montages, so a later
        // set with the same tag is not used.
        return;
    }
}
