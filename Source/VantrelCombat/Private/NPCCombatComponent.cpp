/*
 * Runs an NPC's side of combat in two modes: a legacy one, where this component ticks its own
 * offense and defense controllers, and a stub one, where an external AI stub drives the fight and
 * the component mostly forwards attitude, target, guard area and stats to it. CurrentAttitude and
 * AggresiveTowards are the shared state. In legacy mode SetAttitudeInternal turns them into
 * activation, collision and blackboard changes, so the target has to be stored before the attitude
 * becomes Aggressive. What the stub cannot take yet is marked pending and delivered by
 * OnStubInitialized. Set-up and teardown mirror each other per mode.
 */
#include "NPCCombatComponent.h"
#include "AI/BehaviorTree.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Components/CombatComponentInternal.h"
#include "Components/CombatComponentTags.h"
#include "Components/PlayerCombatComponent.h"
#include "Data/CombatAction.h"
#include "Data/EnemyConfig.h"
#include "Framework/Character.h"
#include "Core/Random.h"
#include "Framework/TimelineComponent.h"
#include "Framework/MovementComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "AI/Perception/PawnSensingComponent.h"
#include "Tags/GameplayTagQuery.h"
#include "CharacterBaseAttributeSet.h"
#include "VantrelCombatTags.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "NPCContactDetector.h"
#include "NPCDefenseController.h"
#include "NPCOffenseController.h"
#include "Object/ClassRegistration.h"
#include "OstraAIPayloads.h"
#include "Weapons/WeaponBase.h"
#include "Settings/CombatConfig.h"
#include "Animation/AnimMontage.h"

QS_IMPLEMENT_CLASS(UNPCCombatComponent, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, EnemyConfig);
    QS_PROPERTY(C, bShowHealthBar);
    QS_PROPERTY(C, bNeverMinimumIndicatorScale);
    QS_PROPERTY(C, AttackAction);
    // Registered as a property, yet PostLoad overwrites a loaded value with None, so an attitude
    // does not come back from saved data through this field alone.
    QS_PROPERTY(C, CurrentAttitude);
    QS_PROPERTY(C, AttitudeBeforeCombat);
    QS_PROPERTY(C, NeutralBehaviorTree);
    QS_PROPERTY(C, OffenseBehaviorTree);
})

QS_IMPLEMENT_STRUCT(FStunAttackData, "VantrelCombat", [](auto& S) {
    QS_PROPERTY(S, InstigatorMontage);
    QS_PROPERTY(S, TargetMontage);
    QS_PROPERTY(S, bSpawnDismemberedLimb);
})

namespace
{
// The AI's attitude for an NPC's; nothing for None.
std::optional<EOstraAIAttitude> ToAIAttitude(ECharacterAttitude Attitude)
{
    // Hostile and Aggressive both become Hostile because the difference between them, having a
    // target or not, is sent separately by SyncTargetToStub. None gives no value, which tells
    // SyncAttitudeToStub to leave the stub's attitude as it is. A value outside the enum falls
    // through to NotSet.
    switch (Attitude)
    {
    case ECharacterAttitude::None:
        return std::nullopt;
    case ECharacterAttitude::Friendly:
        return EOstraAIAttitude::Friendly;
    case ECharacterAttitude::Passive:
        return EOstraAIAttitude::Neutral;
    case ECharacterAttitude::Hostile:
    case ECharacterAttitude::Aggressive:
        return EOstraAIAttitude::Hostile;
    }
    return EOstraAIAttitude::NotSet;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// Lifecycle

void UNPCCombatComponent::BeginPlay()
{
    Super::BeginPlay();
    // Like the base, a component without a controller does not start (nor fix its AI mode this early). The base
    // ran the stub-mode set-up (BeginStubAIPlay) already.
    if (ModeState.bMissingController || UsesStubAI())
    {
        return;
    }
    // The configured attitude is set aside and the field put to None first, because
    // SetAttitudeInternal ignores a change to the current value. Without this an NPC configured as
    // Friendly would never get its invulnerability tag or its place in the combat subsystem.
    const ECharacterAttitude Stored = CurrentAttitude;
    // The controllers are initialised before the attitude is applied, since applying it can
    // already activate the fight.
    OffenseController->Init(EnemyConfig, this);
    DefenseController->Init(EnemyConfig, this);
    if (UPawnSensingComponent* Sensing = GetOwner() ? GetOwner()->FindComponentByClass<UPawnSensingComponent>() : nullptr)
    {
        // The handles are kept so that ReleaseLegacyListeners can remove exactly these two
        // bindings.
        SeePawnHandle = Sensing->OnSeePawn.AddUObject(this, &UNPCCombatComponent::OnPawnSensed);
        HearNoiseHandle = Sensing->OnHearNoise.AddUObject(this, &UNPCCombatComponent::OnNoiseHeard);
    }
    CurrentAttitude = ECharacterAttitude::None;
    // A stored Aggressive is refused here while there is no target, which leaves the NPC at None.
    SetAttitudeInternal(Stored);
    SetDesiredBlockState(EnemyConfig && EnemyConfig->CanBlock());
    // ChooseCombatOrigin falls back to this place when the blackboard names no community object.
    // Without a root component there is no location to read, so the origin of the world is used.
    SpawnLocation = GetOwner() && GetOwner()->GetRootComponent() ? GetOwner()->GetActorLocation() : FVector::ZeroVector();
    AttackPerformedHandle = Events.OnAttackPerformedNative.AddUObject(this, &UNPCCombatComponent::OnNPCAttackPerformed);
    TicketGrantedHandle = Events.OnTicketGrantedNative.AddUObject(this, &UNPCCombatComponent::OnNPCTicketGranted);
    if (EnemyConfig && EnemyConfig->bDisableAnyReactionsDuringAttacks)
    {
        if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponent())
        {
            // A loose tag is counted by the ability system rather than granted by an effect, so it
            // stays until it is removed by hand.
            Abilities->AddLooseGameplayTag(TAG_Combat_DisableReactionsDuringAttacks);
        }
    }
}

// Stub-mode counterpart of BeginPlay. The attitude goes through SetAttitudeInternal, which in this
// mode only stores it and tries to send it; with the stub not ready it is marked pending and
// OnStubInitialized sends it later.
void UNPCCombatComponent::BeginStubAIPlay()
{
    Super::BeginStubAIPlay();
    const ECharacterAttitude Stored = CurrentAttitude;
    CurrentAttitude = ECharacterAttitude::None;
    SetAttitudeInternal(Stored);
    UOstraAIStub* Stub = GetAIStub();
    if (!Stub)
    {
        return;
    }
    // A stub that is ready already may not announce itself again, so its set-up runs directly;
    // otherwise it waits for the stub's announcement. Both ways end in OnStubInitialized.
    if (Stub->IsReady())
    {
        OnStubInitialized(Stub);
    }
    else
    {
        StubInitializedHandle = Stub->InitializedListeners.AddUObject(this, &UNPCCombatComponent::OnStubInitialized);
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        // The listener lives in the subsystem and may outlast this component, so the lambda holds
        // a weak pointer and does nothing once the component is gone.
        TWeakObjectPtr<UNPCCombatComponent> WeakThis(this);
        StubEventHandle = AI->RegisterTagListener(this, FGameplayTagContainer(TAG_OstraAI_Event_TargetEscaped), [WeakThis](const FOstraAIEvent& Event) {
            if (UNPCCombatComponent* Self = WeakThis.Get())
            {
                Self->OnOstraAIEvent(Event);
            }
        });
    }
}

void UNPCCombatComponent::LeaveLegacyAIPlay()
{
    // As the legacy EndPlay, keeping the attitude for the stub-mode set-up to apply again.
    const ECharacterAttitude Stored = CurrentAttitude;
    SetAttitudeInternal(ECharacterAttitude::None);
    RemoveSlowdown();
    Super::LeaveLegacyAIPlay();
    ReleaseLegacyListeners();
    // Written directly and not through SetAttitudeInternal: nothing is broadcast or activated
    // here, and BeginStubAIPlay finds the value to apply.
    CurrentAttitude = Stored;
}

// Undoes what BeginPlay and the legacy fight registered: timers, sensing and the two attack
// events. Used both when play ends and when the NPC moves to stub mode. The handles are reset
// after removal, so a second call finds nothing left to remove.
void UNPCCombatComponent::ReleaseLegacyListeners()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(DodgeTimer);
        World->GetTimerManager().ClearTimer(PreHitstopTimer);
    }
    DodgeTimer = FTimerHandle();
    PreHitstopTimer = FTimerHandle();
    // Hits still waiting for the pre-hitstop timer are dropped with it; they would otherwise
    // resolve together with the first hit of a later delay.
    PendingPreHitstopHits.clear();
    if (UPawnSensingComponent* Sensing = GetOwner() ? GetOwner()->FindComponentByClass<UPawnSensingComponent>() : nullptr)
    {
        Sensing->OnSeePawn.Remove(SeePawnHandle);
        Sensing->OnHearNoise.Remove(HearNoiseHandle);
    }
    SeePawnHandle.Reset();
    HearNoiseHandle.Reset();
    Events.OnAttackPerformedNative.Remove(AttackPerformedHandle);
    Events.OnTicketGrantedNative.Remove(TicketGrantedHandle);
    AttackPerformedHandle.Reset();
    TicketGrantedHandle.Reset();
}

void UNPCCombatComponent::EndPlay(EEndPlayReason Reason)
{
    // The two modes registered different listeners, so each has its own teardown. The stub branch
    // leaves CurrentAttitude alone and returns before the legacy steps.
    if (UsesStubAI())
    {
        if (UOstraAIStub* Stub = GetAIStub())
        {
            // Needed even when the stub never became ready, since in that case the binding made in
            // BeginStubAIPlay is still waiting.
            Stub->InitializedListeners.Remove(StubInitializedHandle);
        }
        StubInitializedHandle.Reset();
        if (UOstraAISubsystem* AI = UOstraAISubsystem::Get(); AI && StubEventHandle.IsValid())
        {
            AI->UnregisterTagListener(StubEventHandle);
        }
        StubEventHandle.Reset();
        Super::EndPlay(Reason);
        return;
    }
    // Going to None while the component still works takes back the Friendly invulnerability,
    // detaches the collision detector, clears the target and deactivates the fight. It has to come
    // before the base class ends play.
    SetAttitudeInternal(ECharacterAttitude::None);
    RemoveSlowdown();
    Super::EndPlay(Reason);
    ReleaseLegacyListeners();
}

void UNPCCombatComponent::PostLoad()
{
    Super::PostLoad();
    CurrentAttitude = ECharacterAttitude::None;
}

void UNPCCombatComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    // The stub AI drives this NPC's fight: not even the base update runs.
    if (UpdateAIMode())
    {
        return;
    }
    Super::TickComponent(DeltaTime, TickType);
    if (!IsActive())
    {
        return;
    }
    // Updated before the guard is read below, so the direction shown this frame is the one the
    // controller has just chosen.
    DefenseController->Update(DeltaTime);
    const UMovementComponent* Movement = GetOwner() ? GetOwner()->FindComponentByClass<UMovementComponent>() : nullptr;
    const FVector Velocity = Movement ? Movement->Velocity : FVector::ZeroVector();
    // Each axis is tested against a small threshold, so leftover velocity such as 0.005 counts as
    // standing still. The result feeds IsBlocking, which is false while the NPC moves.
    const bool bMovingNow = std::abs(Velocity.X) > 0.01 || std::abs(Velocity.Y) > 0.01 || std::abs(Velocity.Z) > 0.01;
    const bool bMovingChanged = bMovingNow != bIsMoving;
    bIsMoving = bMovingNow;
    // The controller may hold a guard direction in other states too; outside Blocking it is shown
    // as None.
    const EBlockingDirection Shown = CurrentState == ECombatState::Blocking ? DefenseController->GuardDirection : EBlockingDirection::None;
    PreferredActiveGuardDirection = Shown;
    // A change in movement is broadcast even when the direction stays the same, because starting
    // or stopping changes the answer of IsBlocking for listeners.
    if (Shown != BlockingDirection || bMovingChanged)
    {
        BlockingDirection = Shown;
        Events.OnBlockingDirectionChanged.Broadcast();
        RefreshThreadSafeState();
    }
    const UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    const bool bTauntingNow = Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_Taunt);
    if (bTauntingNow != bIsTaunting)
    {
        RefreshThreadSafeState();
    }
    bIsTaunting = bTauntingNow;
}

// ---------------------------------------------------------------------------------------------------------------------
// Attitude

void UNPCCombatComponent::SetAttitudeInternal(ECharacterAttitude Attitude)
{
    if (UsesStubAI())
    {
        // In stub mode the value is stored and forwarded even if it is unchanged, and none of the
        // tags, detectors or activation below apply.
        CurrentAttitude = Attitude;
        SyncAttitudeToStub();
        return;
    }
    if (Attitude == CurrentAttitude)
    {
        return;
    }
    // A target is needed before anything of the change happens.
    if (Attitude == ECharacterAttitude::Aggressive && !AggresiveTowards.IsValid())
    {
        return;
    }
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (Attitude == ECharacterAttitude::Friendly)
    {
        if (Abilities)
        {
            Abilities->AddLooseGameplayTag(TAG_Effect_Invulnerability);
            // Counted so that only a tag added by this component is taken away again.
            // Invulnerability from another source survives, and so does one the ability system
            // never received because it was absent.
            ++FriendlyInvulnerabilityCount;
        }
    }
    else if (FriendlyInvulnerabilityCount > 0)
    {
        if (Abilities)
        {
            Abilities->RemoveLooseGameplayTag(TAG_Effect_Invulnerability);
        }
        --FriendlyInvulnerabilityCount;
    }
    if (Attitude == ECharacterAttitude::Aggressive)
    {
        SetCollisionDetectorTarget(true, AggresiveTowards.Get());
        // Remembered for SetForcedFistfight, which returns to it when the fistfight ends. The
        // early return on an equal attitude keeps Aggressive itself from being stored here.
        AttitudeBeforeCombat = CurrentAttitude;
        ChooseCombatOrigin();
    }
    else
    {
        SetCollisionDetectorTarget(false, nullptr);
        // Hostile keeps its target, while Friendly, Passive and None drop it and clear it from the
        // blackboard as well.
        if (Attitude != ECharacterAttitude::Hostile)
        {
            AggresiveTowards.Reset();
            if (OwnerController.IsValid())
            {
                UpdateCombatTargetOnBlackboard();
            }
        }
    }
    // Stored before the broadcast and the subsystem call, so listeners that read the component see
    // the new attitude.
    CurrentAttitude = Attitude;
    OnAttitudeChanged.Broadcast(Attitude);
    if (UCombatSubsystem* Subsystem = CombatSubsystem.Get())
    {
        Subsystem->OnNPCAttitudeChanged(this);
    }
    // Activation comes last, when target, detector and combat origin are in place. Any attitude
    // other than Aggressive ends the fight; Deactivate restores the movement values only if they
    // had been applied.
    if (Attitude == ECharacterAttitude::Aggressive)
    {
        Activate(false);
    }
    else
    {
        Deactivate();
    }
}

void UNPCCombatComponent::SyncAttitudeToStub()
{
    UOstraAIStub* Stub = GetAIStub();
    if (!Stub || !Stub->IsReady())
    {
        // OnStubInitialized looks at this flag and calls again. Only the fact that a sync is due
        // is remembered, so several changes before the stub is ready end in one sync with the
        // latest attitude.
        bAttitudeSyncPending = true;
        return;
    }
    const std::optional<EOstraAIAttitude> Mapped = ToAIAttitude(CurrentAttitude);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (Mapped && AI && AI->GetFactionsController())
    {
        AI->GetFactionsController()->SetAttitudeTowardsPlayer(Stub, *Mapped);
    }
}

// Sends AggresiveTowards to the stub's board as a forced target. It is looked up as a pawn's stub,
// so a target that is not a pawn goes through as a null pawn. Without a board the request is
// marked pending, as for the attitude.
void UNPCCombatComponent::SyncTargetToStub()
{
    UOstraAIStub* Stub = GetAIStub();
    UOstraAIBoard* Board = Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
    if (!Board)
    {
        bTargetSyncPending = true;
        return;
    }
    Board->SetForcedTarget(UOstraAIBlueprintFunctionLibrary::GetAIStub(Cast<APawn>(AggresiveTowards.Get())), 5.0f);
}

void UNPCCombatComponent::OnStubInitialized(UOstraAIStub*)
{
    // The parameter is ignored and the stub looked up again, so the same path serves the direct
    // call and the listener.
    UOstraAIStub* Stub = GetAIStub();
    if (!Stub)
    {
        return;
    }
    ApplyStatProfile(*Stub);
    if (EnemyConfig)
    {
        UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
        // Setting the base value of an attribute needs the set that owns it, so an NPC without the
        // character attribute set keeps going without health segments.
        if (Abilities && Abilities->GetSet<UCharacterBaseAttributeSet>())
        {
            Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthSegmentsAttribute(), float(EnemyConfig->HealthSegments));
        }
    }
    if (bAttitudeSyncPending)
    {
        // Cleared before the call, because SyncAttitudeToStub raises the flag again if the stub
        // turns out not to be ready.
        bAttitudeSyncPending = false;
        SyncAttitudeToStub();
    }
    if (bTargetSyncPending)
    {
        bTargetSyncPending = false;
        SyncTargetToStub();
    }
    // The guard area may have been set before the board existed, when the setters could only store
    // it. Calling them again with the stored values passes them on.
    SetGuardArea(GuardArea);
    SetGuardAreaFlag(bGuardAreaActive);
}

void UNPCCombatComponent::OnPawnSensed(APawn* Pawn)
{
    // Only a Hostile NPC starts a fight on sensing a player. Friendly and Passive ones ignore it,
    // and an Aggressive one keeps the target it has.
    if (Pawn && Pawn->IsPlayerControlled() && CurrentAttitude == ECharacterAttitude::Hostile)
    {
        SetAggressiveTowards(Pawn);
    }
}

void UNPCCombatComponent::OnNoiseHeard(APawn* Instigator, const FVector&, float) { OnPawnSensed(Instigator); }

void UNPCCombatComponent::OnOstraAIEvent(const FOstraAIEvent& Event)
{
    if (Event.EventTag == TAG_OstraAI_Event_TargetEscaped)
    {
        OnTargetEscapedFromCombat.Broadcast();
    }
}

UOstraAIStub* UNPCCombatComponent::GetAIStub() const
{
    // The base's stub has priority; the lookup through the owning pawn covers the case where the
    // base has none.
    if (UOstraAIStub* Own = Super::GetAIStub())
    {
        return Own;
    }
    return UOstraAIBlueprintFunctionLibrary::GetAIStub(Cast<APawn>(GetOwner()));
}

void UNPCCombatComponent::OnNPCAttackPerformed(const FAttackData& Attack)
{
    // The event can arrive more than once for the same swing. Comparing montage instance IDs keeps
    // the first record and its time, while replaying the same montage gets a new ID and counts as
    // a new attack.
    if (Attack.PlayedAttackMontageInstanceID != PerformedAttack.PlayedAttackMontageInstanceID)
    {
        PerformedAttack = Attack;
        const UWorld* World = GetWorld();
        LastPerformedAttackTime = World ? World->GetTimeSeconds() : 0.0;
    }
}

// Gives null in legacy mode, without a stub and before the stub is ready, so callers need just one
// test.
UOstraAIBoard* UNPCCombatComponent::GetReadyStubBoard() const
{
    if (!UsesStubAI())
    {
        return nullptr;
    }
    const UOstraAIStub* Stub = GetAIStub();
    return Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
}

void UNPCCombatComponent::SetGuardArea(UObject* Area)
{
    GuardArea = Area;
    if (UOstraAIBoard* Board = GetReadyStubBoard())
    {
        Board->SetGuardArea(Area);
    }
}

void UNPCCombatComponent::SetGuardAreaFlag(bool bActive)
{
    bGuardAreaActive = bActive;
    // Only a guard area coming into force is passed on.
    if (UOstraAIBoard* Board = bActive ? GetReadyStubBoard() : nullptr)
    {
        Board->bGuardAreaActive = true;
    }
}

// Brings the NPC's attributes to its level using the day or night table. Called once the stub is
// ready and again from RefreshLevel when the level changes.
void UNPCCombatComponent::ApplyStatProfile(UOstraAIStub& Stub)
{
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (!EnemyConfig || !Abilities)
    {
        return;
    }
    if (IsValid(&Stub))
    {
        // Refreshed before GetLevel is read below, so the stats follow the definition's present
        // level.
        Stub.RefreshLevelFromDefinition();
    }
    // Without a time system it is day.
    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    const bool bDay = !Time || Time->IsDay();
    const UCommunityNPCDefinitionBase* Definition = Stub.GetNPCDefinition();
    FNpcLevelStatsTable& Profile = bDay ? EnemyConfig->DayStatProfile : EnemyConfig->NightStatProfile;
    // An override of 0 means none. With an override of 12 and a stub level of 7 the stats are
    // those of level 12; with 0 they are those of level 7.
    const uint8 Level = Stub.StatsLevelOverride > 0 ? Stub.StatsLevelOverride : Stub.GetLevel();
    Profile.ApplyToAbilitySystemComponent(bDay ? EnemyConfig->DayStats : EnemyConfig->NightStats, *Abilities, float(Level),
                                          Definition && Definition->bIsBoss);
}

void UNPCCombatComponent::RefreshLevel()
{
    if (UOstraAIStub* Stub = GetAIStub())
    {
        ApplyStatProfile(*Stub);
    }
}

UNPCCombatComponent::UNPCCombatComponent()
{
    // Both controllers are created as subobjects of this component, but they know neither the
    // configuration nor the component until BeginPlay calls Init. That is why queries such as
    // GetDefenseTypeForAttack test IsInitialized as well.
    OffenseController = NewObject<UNPCOffenseController>(this, nullptr, "OffenseController");
    DefenseController = NewObject<UNPCDefenseController>(this, nullptr, "DefenseController");
}

EDefenseType UNPCCombatComponent::GetDefenseTypeForAttack(const FCombatNotifyData& AnimData, const FAttackData& AttackData) const
{
    // In stub mode BeginPlay returns before Init, so the base's rules decide there.
    if (DefenseController && DefenseController->IsInitialized())
    {
        return DefenseController->GetDefenseTypeForAttack(AttackData, AttackData.Weapon);
    }
    return Super::GetDefenseTypeForAttack(AnimData, AttackData);
}

bool UNPCCombatComponent::IsParryWindowOpenAt(float Time, float WindowMultiplier, bool) const
{
    // There is no fallback to the base here: without a defense controller the parry window counts
    // as closed.
    return DefenseController && DefenseController->IsParryWindowOpenAt(Time, WindowMultiplier);
}

bool UNPCCombatComponent::IsParryWindowOpen(float WindowMultiplier) const
{
    return DefenseController && DefenseController->IsParryWindowOpen(WindowMultiplier);
}

bool UNPCCombatComponent::CanAttackParry() const { return DefenseController ? DefenseController->CanAttackParry() : Super::CanAttackParry(); }

std::optional<float> UNPCCombatComponent::GetAttackParryHitWindowCoverPercent() const
{
    return DefenseController ? DefenseController->GetAttackParryHitWindowCoverPercent() : Super::GetAttackParryHitWindowCoverPercent();
}

// The cast selects the overload that takes a target. A null target goes to the offense controller
// and the result is dropped, as this signature cannot return it.
void UNPCCombatComponent::TryCounterAttack(ECounterAttackType Kind, bool) { TryCounterAttack(Kind, static_cast<UCombatComponentBase*>(nullptr)); }

bool UNPCCombatComponent::TryCounterAttack(ECounterAttackType Kind, UCombatComponentBase* Target)
{
    return OffenseController && OffenseController->TryCounterAttack(Kind, Target);
}

bool UNPCCombatComponent::TryAttackTarget(UCombatComponentBase* Target) { return OffenseController && OffenseController->TryAttackTarget(Target); }

void UNPCCombatComponent::SelectAttackPattern()
{
    if (OffenseController)
    {
        OffenseController->SelectAttackPattern();
    }
}

bool UNPCCombatComponent::CanAttackTargetNow(UCombatComponentBase* Target) { return OffenseController && OffenseController->CanAttackTargetNow(Target); }

FVector UNPCCombatComponent::FindDodgeDirection() const { return DefenseController ? DefenseController->FindDodgeDirection() : FVector::ZeroVector(); }

// Maps a direction tag to a unit vector with X forward and Y to the right, so Left is (0, -1, 0).
// Bottom, an empty tag and any other tag give a step backwards.
FVector UNPCCombatComponent::GetDodgeVector(FGameplayTag DirectionTag) const
{
    if (DirectionTag == TAG_Combat_ActionDirection_Left)
    {
        return FVector(0, -1, 0);
    }
    if (DirectionTag == TAG_Combat_ActionDirection_Right)
    {
        return FVector(0, 1, 0);
    }
    if (DirectionTag == TAG_Combat_ActionDirection_Top)
    {
        return FVector(1, 0, 0);
    }
    return FVector(-1, 0, 0);
}

void UNPCCombatComponent::DodgeAlongVector(const FVector& Vector)
{
    // Stored before the ability is activated, so the vector is in place when the ability starts.
    RequestedDodgeVector = Vector;
    TryActivateDodgeAbility();
    // A dodge cuts the running attack short, so both the native and the general listeners are told
    // that it is over.
    Events.OnAttackFinishedNative.Broadcast(CurrentAttack);
    Events.OnAttackEnded.Broadcast(CurrentAttack);
}
// Called on the defender when an attacker begins a swing. The answer is put off by a random
// reaction time, then the defense controller records the attack and decides whether to dodge.
void UNPCCombatComponent::NotifyIncomingAttack(UCombatComponentBase* Attacker, const FAttackData&)
{
    UWorld* World = GetWorld();
    if (UsesStubAI() || !World)
    {
        return;
    }
    bDodgePending = true;
    // Picks evenly between the two limits: with 0.1 and 0.3 seconds and a random value of 0.5 the
    // delay is 0.2 seconds. Without a configuration there is no delay.
    const float Delay = Config ? Config->DodgeDelayMin + FMath::FRand() * (Config->DodgeDelayMax - Config->DodgeDelayMin) : 0.0f;
    TWeakObjectPtr<UNPCCombatComponent> WeakThis(this);
    // Attacker and NPC can both be destroyed during the delay, so neither is kept alive or touched
    // without a check.
    TWeakObjectPtr<UCombatComponentBase> WeakAttacker(Attacker);
    World->GetTimerManager().SetTimer(DodgeTimer, FTimerDelegate::CreateLambda([WeakThis, WeakAttacker] {
        UNPCCombatComponent* Self = WeakThis.Get();
        UCombatComponentBase* Source = WeakAttacker.Get();
        if (!Self || !Source || !Self->DefenseController)
        {
            return;
        }
        // Evaluated: an attack no longer keeps the NPC from answering it.
        Self->bDodgePending = false;
        // Read when the timer fires and not from the parameter, so the decision rests on the
        // attack the opponent is carrying out by then.
        const FAttackData Incoming = Source->CurrentAttack;
        Self->DefenseController->RecordAttack(Incoming);
        Self->DefenseController->bWantsDodge = Self->DefenseController->ShouldDodge(Incoming);
        // An NPC that has no target yet takes the attacker as one when it decides to dodge.
        // Friendly NPCs stay out of the fight.
        if (Self->DefenseController->bWantsDodge && Self->CurrentAttitude != ECharacterAttitude::Friendly && !Self->AggresiveTowards.IsValid())
        {
            // The lower limit below keeps the timer's rate above zero when the delay comes out as
            // 0, so the evaluation still runs from the timer and not inside the attacker's call.
            Self->SetAggressiveTowards(Source->GetOwner());
        }
    }), std::max(Delay, 0.0001f), false);
}

void UNPCCombatComponent::CancelIncomingAttack(UCombatComponentBase*)
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().PauseTimer(DodgeTimer);
    }
    // The flag is normally cleared by the timer's lambda, which does not run while the timer is
    // paused.
    bDodgePending = false;
    if (DefenseController)
    {
        DefenseController->OnIncomingAttackCancelled();
    }
}

// Entry point for starting or ending a fight. A valid actor makes the NPC Aggressive towards it;
// null or an actor being destroyed clears the target and makes it Passive. Asking again for the
// present target returns at once, so weapons are not spawned twice.
void UNPCCombatComponent::SetAggressiveTowards(AActor* Other)
{
    if (CurrentAttitude == ECharacterAttitude::Aggressive && AggresiveTowards.Get() == (IsValid(Other) ? Other : nullptr))
    {
        return;
    }
    const ECharacterAttitude Attitude = IsValid(Other) ? ECharacterAttitude::Aggressive : ECharacterAttitude::Passive;
    // Has to precede SetAttitude, because SetAttitudeInternal refuses Aggressive without a target.
    AggresiveTowards = IsValid(Other) ? Other : nullptr;
    if (UsesStubAI())
    {
        SetAttitude(Attitude);
        // The attitude is sent before the target. If the stub is not ready, each leaves its own
        // pending flag.
        SyncTargetToStub();
        return;
    }
    // Tried in order: equipped weapons, then hand-to-hand weapons, then fistfight weapons. A later
    // set is spawned only if the earlier ones fail, and a forced fistfight skips straight to the
    // last.
    if (IsInForcedFistfight() || (!SpawnEquippedWeapon(true) && !SpawnHandToHandWeapons()))
    {
        SpawnFistfightWeapons();
    }
    SetAttitude(Attitude);
    // Written after the attitude change, so the board ends with the target that belongs to the new
    // attitude.
    UpdateCombatTargetOnBlackboard();
}
// --- end used by the controllers ---

TSubclassOf<UGameplayEffect> UNPCCombatComponent::GetHealthDamageEffectClass() const
{
    return Config ? Config->NpcHealthDamageEffectClass : TSubclassOf<UGameplayEffect>();
}

// Resolves a hit that the stub AI landed: lets the target react, tells listeners on both sides,
// applies damage, and returns a tag for the kind of defence. An empty tag means that no recognised
// defence was used.
FGameplayTag UNPCCombatComponent::BP_HitPlayerOpponentFromNewAI(const FCombatNotifyData& Data, AWeaponBase* Weapon, UCombatComponentBase* TargetHit,
                                                               const FOstraAI_AttackHit_Payload& AttackHitPayload)
{
    if (!IsValid(TargetHit) || !IsValid(Weapon))
    {
        return FGameplayTag();
    }
    // Null when the target is not a player; the rest of the method works with TargetHit and does
    // not depend on it.
    PlayerOpponent = Cast<UPlayerCombatComponent>(TargetHit);
    CurrentAttack.Instigator = this;
    // The damage is applied to the attack's target: without it a landed hit would deal nothing.
    CurrentAttack.Target = TargetHit;
    // The action named by the animation wins. Otherwise the one already in CurrentAttack is used,
    // and with neither the hit ends without reaction or damage.
    if (Data.CombatAction)
    {
        CurrentAttack.Action = Data.CombatAction;
    }
    CurrentAttack.Weapon = Weapon;
    UCombatAction* Action = CurrentAttack.Action;
    if (!Action)
    {
        return FGameplayTag();
    }
    // A copy, so the reaction, events and damage below work on the same attack even if a listener
    // changes CurrentAttack. Its Action still points to the shared asset, which is how the
    // unblockable flag reaches ReactToHit.
    const FAttackData Attack = CurrentAttack;
    // The AI may make this one swing unblockable; the action asset is shared, so its flag is put back.
    const bool bWasUnblockable = Action->IsUnblockable;
    if (AttackHitPayload.ActionTags.HasTag(CombatComponentTags::AIAttributeUnblockable))
    {
        Action->IsUnblockable = true;
    }
    // Fills OpponentResponse, which the events, the damage and the returned tag below are all
    // based on. It must therefore come first.
    TargetHit->ReactToHit(Data, Attack, OpponentResponse);
    Action->IsUnblockable = bWasUnblockable;

    const UCombatAction* Response = OpponentResponse.Action;
    ACharacter* Npc = GetCharacter();
    ACharacter* Player = Cast<ACharacter>(TargetHit->GetOwner());
    const FGameplayTag AttackSound = Weapon->WeaponSoundTag;
    if (Response)
    {
        if (HitImpactTimeline)
        {
            HitImpactTimeline->PlayFromStart();
        }
        if (Response->Type == ECombatActionType::Defensive)
        {
            // The sound of a defence comes from the weapon that meets this swing's direction; the
            // tag stays empty if no weapon does.
            const AWeaponBase* Defending = TargetHit->GetDefendingWeapon(Attack.Direction);
            const FGameplayTag DefenceSound = Defending ? Defending->WeaponSoundTag : FGameplayTag();
            // The specific defences are tested first, and a defensive response that matches none
            // of them is announced as a plain block.
            if (Response == TargetHit->GetParryAction())
            {
                TargetHit->Events.OnParriedNative.Broadcast(AttackSound, DefenceSound, Npc, Player);
            }
            else if (Config && Response == Config->AttackParryAction)
            {
                TargetHit->Events.OnAttackParriedNative.Broadcast(AttackSound, DefenceSound, Npc, Player);
            }
            else if (Response == TargetHit->GetOmniBlockAction())
            {
                TargetHit->Events.OnOmniBlockedNative.Broadcast(AttackSound, DefenceSound, Npc, Player);
            }
            else
            {
                TargetHit->Events.OnBlockedNative.Broadcast(AttackSound, DefenceSound, Npc, Player);
            }
        }
        else
        {
            // Asked after the reaction, so a stun that this very hit caused is reported with it.
            const UAbilitySystemComponent* PlayerAbilities = TargetHit->GetAbilitySystemComponent();
            TargetHit->Events.OnHitTakenNative.Broadcast(uint8(Action->AttackStrength), AttackSound, TargetHit->GetEquippedArmorMaterial(), Npc, Player,
                                                  PlayerAbilities && PlayerAbilities->HasMatchingGameplayTag(CombatComponentTags::Stun));
        }
        Events.OnAttackImpact.Broadcast(Attack, OpponentResponse);
        Weapon->NotifyAttackImpact(Attack, OpponentResponse, AttackHitPayload.HitLocation, false);
    }
    // Runs even without a response, so a target that did not react can still take damage.
    BP_ApplyAttackDamage(Attack, OpponentResponse, Weapon, TargetHit->GetMainWeapon_WeakPtr().Get());

    if (!Response)
    {
        return FGameplayTag();
    }
    if (Response == TargetHit->GetParryAction())
    {
        return CombatComponentTags::AIDefenseParry;
    }
    if (Response == TargetHit->GetBlockAction())
    {
        return CombatComponentTags::AIDefenseBlock;
    }
    if (Response == TargetHit->GetOmniBlockAction())
    {
        return CombatComponentTags::AIDefenseOmniBlock;
    }
    if (Response == TargetHit->GetAttackParryAction())
    {
        return CombatComponentTags::AIDefenseAttackParry;
    }
    // NoneAction is the ordinary case of no defence and returns an empty tag quietly. Anything
    // else that got this far is logged.
    if (!Config || Response != Config->NoneAction)
    {
        QS_LOG(LogCombatComponent, Warning, "An unusual defensive action was used! Parry anim bug?");
    }
    return FGameplayTag();
}
