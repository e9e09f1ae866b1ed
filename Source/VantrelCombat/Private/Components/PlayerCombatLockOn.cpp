// The player's lock-on: setting, switching and losing the lock target, the detached camera's search, the next
// target after the target's death, and the enemy whose health bar the HUD shows.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatComponentTags.h"
#include "Components/PlayerCombatComponent.h"
#include "Components/LockOnRules.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Character.h"
#include "Framework/CollisionQueries.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "OstraAIBoard.h"
#include "OstraAIReactionParams.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace CombatComponentTags;

namespace LockOnTags
{
// A constexpr reference binds to the tag object itself at compile time, so these aliases copy
// nothing and do not depend on the order in which the native tags are constructed.
constexpr const FNativeGameplayTag& FakeDeath = TAG_OstraAI_Flag_FakeDeath;
constexpr const FNativeGameplayTag& IsCivilian = TAG_OstraAI_Def_IsCivilian;
} // namespace LockOnTags

namespace
{
// Seconds between two refreshes of the viewed enemy, so about five a second while the bar is
// shown.
constexpr float ViewedEnemyRefreshInterval = 0.2f;
constexpr float ViewedEnemyRadius = 1000.0f;

// Recovery and the other states do not count: once the active part of the player's attack is over,
// the lock may move again.
bool IsOwnAttackStarting(ECombatState State) { return State == ECombatState::Startup || State == ECombatState::Active; }

FVector NormalOrZero(const FVector& V)
{
    // The limit applies to the squared length, so vectors shorter than 0.0001 become zero. This
    // avoids dividing by zero when a target stands exactly on the origin; callers must accept a
    // zero direction.
    const double SizeSquared = V.SizeSquared();
    return SizeSquared < 1e-8 ? FVector::ZeroVector() : V / std::sqrt(SizeSquared);
}

// The vector turned about the vertical axis by the angle (degrees, positive to the right seen from above).
FVector TurnRight(const FVector& V, double Degrees)
{
    const double Radians = Degrees * FMath::Pi / 180.0;
    const double C = std::cos(Radians);
    const double S = std::sin(Radians);
    // The height stays as it is and only X and Y turn. For example, (1, 0, 0) turned by 45 degrees
    // gives about (0.707, 0.707, 0), halfway between forward and right.
    return FVector(V.X * C - V.Y * S, V.X * S + V.Y * C, V.Z);
}

// Only through the actor's interface: unlike CombatHelpers' AbilitySystemOf, it does not look for an ability system
// component the actor merely carries.
const UAbilitySystemComponent* AbilitySystemOfWithoutComponentSearch(const AActor* Actor) { return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor); }

// A tag may sit on the actor's ability system or on the AI agent, and one hit in either place is
// enough. Both sources may be null; with neither of them the answer is false.
bool HasAnyLostTag(const AActor* Actor, const UOstraAIStub* Agent)
{
    const UAbilitySystemComponent* AbilitySystem = AbilitySystemOfWithoutComponentSearch(Actor);
    for (const FGameplayTag Tag : {FGameplayTag(Dead), FGameplayTag(LockOnTags::FakeDeath), FGameplayTag(TAG_OstraAI_CharacterState_Untargetable)})
    {
        if ((AbilitySystem && AbilitySystem->HasMatchingGameplayTag(Tag)) || (Agent && Agent->HasTag(Tag)))
        {
            return true;
        }
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// The lock target

void UPlayerCombatComponent::SetLockTarget(UCombatComponentBase* InTarget)
{
    // A dead target is refused before anything changes, so the current lock, its bindings and the
    // hard lock all stay. Null passes this check and means clearing the lock.
    if (InTarget && !InTarget->IsAlive())
    {
        return;
    }
    LockTargets.bCleared = InTarget == nullptr;
    if (!InTarget)
    {
        // A hard lock cannot outlive its target, but moving from one target to another leaves it
        // on. Listeners hear of it while the old target is still stored.
        SetHardLock(false);
    }
    UCombatComponentBase* OldTarget = LockTargets.Lock.Get();
    if (OldTarget)
    {
        // There is one set of handles for the locked target, so the old bindings must go before
        // the new ones are made; the other way round, the old handles would be overwritten and
        // could no longer be removed.
        UnbindLockTarget(OldTarget);
    }
    // Stored before binding, because BindLockTarget ends in MarkLockTarget, which reads the target
    // from here.
    LockTargets.Lock = InTarget;
    if (InTarget)
    {
        BindLockTarget(InTarget);
    }
    LockOn.bTargetValid = InTarget != nullptr;
    // Setting the same target again renews its bindings but is not reported as a change. The
    // broadcast comes last, so listeners see the new target bound and marked as valid.
    if (OldTarget != InTarget)
    {
        PlayerEvents.OnLockTargetChanged.Broadcast(InTarget);
        Events.OnLockChangedNative.Broadcast();
    }
}

void UPlayerCombatComponent::BindLockTarget(UCombatComponentBase* Target)
{
    if (UAbilitySystemComponent* AbilitySystem = Target->GetAbilitySystemComponent())
    {
        // Each handler knows its target: an event of an earlier target still bound acts on nothing.
        LockOn.DeadHandle = AbilitySystem->RegisterGameplayTagEvent(Dead).AddUObject(this, &UPlayerCombatComponent::OnLockTargetLost, Target);
        LockOn.UntargetableHandle =
            AbilitySystem->RegisterGameplayTagEvent(TAG_OstraAI_CharacterState_Untargetable).AddUObject(this, &UPlayerCombatComponent::OnLockTargetLost, Target);
        LockOn.FakeDeathHandle =
            AbilitySystem->RegisterGameplayTagEvent(LockOnTags::FakeDeath).AddUObject(this, &UPlayerCombatComponent::OnLockTargetFakeDeath, Target);
    }
    // The end of play marks the target as invalid and leaves the stored lock alone. The weak
    // lambda is tied to this component, so it does not run once the component is gone.
    LockOn.EndPlayHandle = Target->Events.OnCombatEndPlayEvent.AddWeakLambda(this, [this] { LockOn.bTargetValid = false; });
    Target->Events.OnTargetedStateChanged.Broadcast(true);
    MarkLockTarget();
}

void UPlayerCombatComponent::UnbindLockTarget(UCombatComponentBase* Target)
{
    if (UAbilitySystemComponent* AbilitySystem = Target->GetAbilitySystemComponent())
    {
        // Each handle has to be given back with the tag it was registered for, so these three
        // calls must match the registrations in BindLockTarget.
        AbilitySystem->UnregisterGameplayTagEvent(LockOn.DeadHandle, Dead);
        AbilitySystem->UnregisterGameplayTagEvent(LockOn.UntargetableHandle, TAG_OstraAI_CharacterState_Untargetable);
        AbilitySystem->UnregisterGameplayTagEvent(LockOn.FakeDeathHandle, LockOnTags::FakeDeath);
    }
    Target->Events.OnCombatEndPlayEvent.Remove(LockOn.EndPlayHandle);
    // BindLockTarget does not set this handle. It is removed here all the same, so that a binding
    // to the old target's attack end does not outlast the lock.
    Target->Events.OnAttackFinishedNative.Remove(LockOn.AttackFinishedHandle);
    // Comes after the removals, which still read the handles.
    LockOn.ForgetTargetBindings();
    Target->Events.OnTargetedStateChanged.Broadcast(false);
    Target->Events.OnLockMarkNative.Broadcast(false);
}

// The mark has three outcomes: with no attack noticed it is switched off; with one noticed, it is
// switched on if the attacker is someone other than the target; if the target itself is the
// attacker, nothing is sent and the mark stays as it was.
void UPlayerCombatComponent::MarkLockTarget()
{
    UCombatComponentBase* Target = LockTargets.Lock.Get();
    if (!Target)
    {
        return;
    }
    if (!Attackers.bAttackNoticed)
    {
        Target->Events.OnLockMarkNative.Broadcast(false);
    }
    else if (Target != TicketState.CurrentAttacker.Get())
    {
        Target->Events.OnLockMarkNative.Broadcast(true);
    }
}

void UPlayerCombatComponent::ClearLockTarget(bool bUserInput)
{
    const UAbilitySystemComponent* AbilitySystem = GetAbilitySystemComponent();
    // The tag blocks the player's own input alone. Calls from game logic, such as the one for a
    // fake death, pass false and clear the lock regardless.
    if (bUserInput && AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Combat_DisablePlayerLockTargetChange))
    {
        return;
    }
    // Without a lock there is nothing to clear, so SetLockTarget is not called and neither
    // bCleared nor the hard lock changes.
    if (!LockTargets.Lock.Get())
    {
        return;
    }
    SetLockTarget(nullptr);
    if (UCombatSubsystem* Subsystem = CombatSubsystem.Get())
    {
        Subsystem->bCombatStateDirty = true;
    }
}

// The broadcast goes out on each call, even if the value stays the same; a listener must not take
// it as proof of a change.
void UPlayerCombatComponent::SetHardLock(bool bLock)
{
    LockTargets.bHardLock = bLock;
    PlayerEvents.OnHardLockTarget.Broadcast(bLock);
    if (bLock)
    {
        // A hard lock ties the view to the target again, which also stops
        // UpdateDetachedCameraSearch from looking for another one.
        LockTargets.bCameraDetached = false;
    }
}

void UPlayerCombatComponent::NotifyTicketGranted()
{
    Super::NotifyTicketGranted();
    UCombatComponentBase* Holder = TicketState.CurrentAttacker.Get();
    // The soft lock follows the enemy whose turn it is to attack. It stays put when the player has
    // fixed the target, is in a finisher or has an attack in startup or active, since a new target
    // would then pull that action off its aim.
    if (!Holder || LockTargets.bHardLock || Finishers.bInProgress || IsOwnAttackStarting(CurrentState))
    {
        return;
    }
    SetLockTarget(Holder);
}

void UPlayerCombatComponent::OnAttackTicketTakenAway(UCombatComponentBase* Attacker)
{
    // Compared before the base class runs, so that the test sees the attacker as it was when the
    // ticket was taken.
    if (Attacker && Attacker == TicketState.CurrentAttacker.Get())
    {
        Attackers.bAttackNoticed = false;
        if (UCombatComponentBase* Target = LockTargets.Lock.Get())
        {
            // The mark is taken off the lock target, not the attacker: MarkLockTarget puts it on a
            // target while someone else attacks, and that attack is now called off.
            Target->Events.OnLockMarkNative.Broadcast(false);
        }
    }
    Super::OnAttackTicketTakenAway(Attacker);
}

FGameplayTag UPlayerCombatComponent::GetLockTargetAttackDirectionTag() const
{
    const UCombatComponentBase* Target = LockTargets.Lock.Get();
    return Target ? UCombatBlueprintFunctionLibrary::GetAttackDirectionTag(Target->GetAIStub()) : FGameplayTag();
}

// ---------------------------------------------------------------------------------------------------------------------
// Filters and the target selection

UOstraAIStub* UPlayerCombatComponent::GetPlayerAgent() const
{
    // The component's own stub comes first, then the one found by the combat subsystem's AI
    // subsystem, then the global AI subsystem's. The result can be null, for instance when there
    // is no AI subsystem.
    if (UOstraAIStub* Own = GetAIStub())
    {
        return Own;
    }
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    const UOstraAISubsystem* AI = Subsystem && Subsystem->AISubsystem.Get() ? Subsystem->AISubsystem.Get() : UOstraAISubsystem::Get();
    return AI ? AI->FindPlayerStub() : nullptr;
}

bool UPlayerCombatComponent::PassesLockFilter(ELockFilter Filter, const AActor* Candidate) const
{
    // A candidate without an NPC combat component could never be the lock target: no filter accepts it.
    const UNPCCombatComponent* Npc = Candidate ? Candidate->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    UOstraAIStub* Agent = Npc ? Npc->GetAIStub() : nullptr;
    UOstraAIStub* PlayerAgent = GetPlayerAgent();
    // These first checks hold for all filters: the candidate needs an agent that is not friendly
    // to the player, a board with a combat path to the player, and none of the lost tags.
    // Civilians drop out while the subsystem excludes them.
    if (!Agent || Agent->GetAttitudeTowards(PlayerAgent) == EOstraAIAttitude::Friendly)
    {
        return false;
    }
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    if (Subsystem && Subsystem->bCiviliansExcluded && Agent->HasTag(LockOnTags::IsCivilian))
    {
        return false;
    }
    UOstraAIBoard* Board = Agent->GetAIBoard();
    if (!Board || !Board->CheckCombatPathToStub(PlayerAgent) || HasAnyLostTag(Candidate, Agent))
    {
        return false;
    }
    if (Filter == ELockFilter::Lockable)
    {
        return true;
    }

    // The agents' attitude counts only if the player has an agent and the candidate an AI
    // definition. Otherwise the attitude stored on the combat component decides in the branches
    // below.
    const bool bBothAgents = PlayerAgent && Agent->HasAIDefinition();
    const EOstraAIAttitude Attitude = bBothAgents ? Agent->GetAttitudeTowards(PlayerAgent) : EOstraAIAttitude::Neutral;
    if (Filter == ELockFilter::Wide)
    {
        // Between two agents this filter takes neutral ones and turns hostile ones away; those are
        // left to the strict filter, which SwitchLockTarget tries first.
        return bBothAgents ? Attitude == EOstraAIAttitude::Neutral : Npc->CurrentAttitude != ECharacterAttitude::Friendly;
    }
    if (!bBothAgents)
    {
        return Npc->CurrentAttitude != ECharacterAttitude::Friendly && Npc->CurrentAttitude != ECharacterAttitude::Passive;
    }
    if (Attitude == EOstraAIAttitude::Friendly)
    {
        return false;
    }
    if (Attitude == EOstraAIAttitude::Hostile)
    {
        return true;
    }
    // What remains here is an agent that is not openly hostile. It passes if it shows involvement
    // in the fight: the player's board has an entry for it, or it is running a reaction whose
    // parameters are, or derive from, the engage-in-combat type.
    const UOstraAIBoard* PlayerBoard = PlayerAgent->GetAIBoard();
    if (PlayerBoard && PlayerBoard->HasAgentEntry(Agent))
    {
        return true;
    }
    const UScriptStruct* Reaction = Board->GetRunningReactionParamsType();
    return Reaction && Reaction->IsChildOf(FOstraAIParams_Reaction_EngageInCombat::StaticStruct());
}

// Scoring and line-of-sight traces both take their point from here, so a change moves them
// together. The candidate must not be null.
FVector UPlayerCombatComponent::GetCandidateLocation(const AActor* Candidate) { return Candidate->GetActorLocation(); }

void UPlayerCombatComponent::GetSelectionFrame(const FTargetSelection& Selection, FVector& OutOrigin, FVector& OutReference) const
{
    const AActor* Owner = GetOwner();
    OutOrigin = Owner ? Owner->GetActorLocation() : FVector::ZeroVector();
    // With a current target, the reference is the direction from the player to it, so sides are
    // judged relative to that target. Without one it is the direction the player is controlling
    // towards.
    if (Selection.CurrentTarget && Selection.CurrentTarget->GetOwner())
    {
        OutReference = NormalOrZero(Selection.CurrentTarget->GetOwner()->GetActorLocation() - OutOrigin);
    }
    else
    {
        const auto* Pawn = Cast<APawn>(Owner);
        OutReference = NormalOrZero(Pawn ? Pawn->GetControlRotation().Vector() : FVector::ZeroVector());
    }
    if (!Selection.bViewFlag && !Selection.bDetached)
    {
        return;
    }
    const auto* Pawn = Cast<APawn>(Owner);
    const auto* Controller = Pawn ? Pawn->GetController<APlayerController>() : nullptr;
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    // Without a camera the frame worked out above stays in use, so the selection still works.
    if (!Camera)
    {
        return;
    }
    OutReference = NormalOrZero(Camera->GetCameraForward());
    // The detached search takes precedence over the view flag. It looks 45 degrees to the right of
    // the camera but keeps the player's position as origin: a camera facing (1, 0, 0) gives about
    // (0.707, 0.707, 0).
    if (Selection.bDetached)
    {
        OutReference = TurnRight(OutReference, 45.0);
    }
    else
    {
        // SelectTarget also starts its traces at this origin, so for the view flag an enemy counts
        // as visible if the camera sees it, not the player's body.
        OutOrigin = Camera->GetCameraLocation();
    }
}

bool UPlayerCombatComponent::ScoreCandidate(const FTargetSelection& Selection, const FVector& Origin, const FVector& Reference, const FVector& Location,
                                            float& OutScore)
{
    const FLockOnScoreOptions Options{Selection.bExcludeBehind, Selection.Side, Selection.bDistanceWeighting, Selection.bDetached};
    const std::optional<float> Score = FLockOnRules::Score(Options, Origin, Reference, Location);
    // No score means that the rules exclude the place altogether; OutScore is then left untouched
    // and the candidate is not tried.
    if (!Score)
    {
        return false;
    }
    OutScore = *Score;
    return true;
}

bool UPlayerCombatComponent::HasLineOfSight(const FVector& Origin, const AActor* Candidate) const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return false;
    }
    FCollisionQueryParams Params;
    // The player and the candidate are left out of the trace, as either body would otherwise block
    // it. Anything else that blocks the visibility channel hides the candidate.
    Params.AddIgnoredActor(GetOwner());
    Params.AddIgnoredActor(Candidate);
    return !World->LineTraceTestByChannel(Origin, GetCandidateLocation(Candidate), ECollisionChannel::ECC_Visibility, Params);
}

AActor* UPlayerCombatComponent::SelectTarget(const std::vector<AActor*>& Candidates, const FTargetSelection& Selection) const
{
    FVector Origin;
    FVector Reference;
    GetSelectionFrame(Selection, Origin, Reference);
    const AActor* CurrentOwner = Selection.CurrentTarget ? Selection.CurrentTarget->GetOwner() : nullptr;

    // The scores cost a few products; the filters and above all the traces cost far more. Tried from the lowest
    // score (the earlier candidate first among equal ones), the first candidate that passes both is the one the
    // full pass over every candidate would have kept.
    std::vector<FLockOnScored> Scored;
    Scored.reserve(Candidates.size());
    for (size_t Index = 0; Index < Candidates.size(); ++Index)
    {
        const AActor* Candidate = Candidates[Index];
        float Score = 0.0f;
        // The current target is skipped so that a switch leads to someone else. With the camera
        // detached it may compete again, and the caller has to handle getting the same target
        // back.
        if (Candidate && (Candidate != CurrentOwner || Selection.bDetached) && ScoreCandidate(Selection, Origin, Reference, GetCandidateLocation(Candidate), Score))
        {
            // The index is kept, not the actor, so that equal scores can be settled by the order
            // of the candidates.
            Scored.push_back({Score, Index});
        }
    }
    // With scores 3, 1 and 1 for candidates 0, 1 and 2, the order tried is 1, 2, 0. If 1 is hidden
    // and 2 passes, 2 wins and no trace is spent on 0. The filter runs before the trace, which is
    // the dearer test.
    const std::optional<size_t> Winner = FLockOnRules::FirstPassing(std::move(Scored), [&](size_t Index) {
        const AActor* Candidate = Candidates[Index];
        return PassesLockFilter(Selection.Filter, Candidate) && (Selection.bSkipLineOfSight || HasLineOfSight(Origin, Candidate));
    });
    return Winner ? Candidates[*Winner] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------
// Switching

bool UPlayerCombatComponent::SwitchLockTarget(ETargetChangeDirection Direction, float TargetingRange, bool bUserInput, bool bMouseInput,
                                              bool bAllowActorsBehindTarget, bool bPrioritiseClosest, bool bSwitchHardLockMouseInput)
{
    const UWorld* World = GetWorld();
    const UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    UCombatComponentBase* LockTarget = LockTargets.Lock.Get();
    const bool bTargetAlive = LockTarget && LockTarget->IsAlive();
    // Mouse input leaves a hard lock alone unless the caller allows it, and it does nothing while
    // focus targeting is active. A finisher blocks the switch only as long as its target lives.
    if (!IsActive() || (bMouseInput && !bSwitchHardLockMouseInput && LockTargets.bHardLock) || (Focus && Focus->IsAnyVatsMontagePlaying()) ||
        (Focus && Focus->IsTargetingActive() && bMouseInput) || (bTargetAlive && Finishers.bInProgress))
    {
        return false;
    }
    const UAbilitySystemComponent* AbilitySystem = GetAbilitySystemComponent();
    if (bUserInput)
    {
        const APlayerController* FirstController = World ? World->GetFirstPlayerController() : nullptr;
        // A directional push without a hard lock frees the camera first, and this same call then
        // searches in any direction. The side is not lost: StartDetachedCamera keeps it for the
        // later searches.
        if (Direction != ETargetChangeDirection::Any && !LockTargets.bHardLock && FirstController && !FirstController->IsInCinematicMode() &&
            !(AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Combat_BlockCameraDetach)))
        {
            StartDetachedCamera(Direction);
            Direction = ETargetChangeDirection::Any;
        }
        // Checked after the camera step, so the tag stops the change of target but not the
        // detaching.
        if (AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Combat_DisablePlayerLockTargetChange))
        {
            return false;
        }
    }
    // A living target is kept through the player's own attack; a dead or missing one may still be
    // replaced in the middle of it.
    if (bTargetAlive && IsOwnAttackStarting(CurrentState))
    {
        return false;
    }

    std::vector<AActor*> Candidates;
    GetActorsInRadius(Candidates, TargetingRange);
    FTargetSelection Strict;
    Strict.CurrentTarget = LockTarget;
    Strict.Filter = ELockFilter::Strict;
    Strict.bSkipLineOfSight = Config && Config->bAllowTargetingObstructedCharacters;
    Strict.bExcludeBehind = !bAllowActorsBehindTarget;
    Strict.Side = Direction;
    // With a side given, closeness counts only if the caller asks for it; with Any it counts
    // regardless.
    Strict.bDistanceWeighting = bPrioritiseClosest || Direction == ETargetChangeDirection::Any;
    // Read after the step above, so a camera detached by this very call already affects the
    // search.
    Strict.bDetached = LockTargets.bCameraDetached;
    if (AActor* Found = SelectTarget(Candidates, Strict))
    {
        UCombatComponentBase* FoundCombat = Found->FindComponentByClass<UNPCCombatComponent>();
        // With a detached camera the best candidate may be the present target. That is not a
        // switch, so the wide search below gets its turn.
        if (FoundCombat != LockTarget)
        {
            SetLockTarget(FoundCombat);
            return true;
        }
    }

    // The second search keeps the range, side and sight rule of the first but accepts other
    // attitudes. It excludes actors behind whatever the caller allowed, and without the detached
    // flag it skips the current target again.
    FTargetSelection Wide = Strict;
    Wide.Filter = ELockFilter::Wide;
    Wide.bExcludeBehind = true;
    Wide.bDistanceWeighting = Direction == ETargetChangeDirection::Any;
    Wide.bDetached = false;
    if (AActor* Found = SelectTarget(Candidates, Wide))
    {
        SetLockTarget(Found->FindComponentByClass<UNPCCombatComponent>());
        return true;
    }
    return false;
}

void UPlayerCombatComponent::StartDetachedCamera(ETargetChangeDirection Direction)
{
    // A second push while the camera is already free changes nothing, so the direction and timing
    // of the running search stay.
    if (LockTargets.bCameraDetached)
    {
        return;
    }
    LockTargets.bCameraDetached = true;
    LockOn.StartDetachedSearch(Direction);
    // The ticket is released only if at least two enemies live, so there is another one who could
    // take it; a lone attacker keeps its turn.
    if (GetPlayerEnemies().size() >= 2)
    {
        const UOstraAIStub* PlayerAgent = GetPlayerAgent();
        if (UOstraAIBoard* Board = PlayerAgent ? PlayerAgent->GetAIBoard() : nullptr)
        {
            Board->ReleaseTicket(TAG_OstraAI_Ticket_Standard);
        }
    }
}

void UPlayerCombatComponent::UpdateDetachedCameraSearch(float DeltaTime)
{
    const UOstraAIStub* PlayerAgent = GetPlayerAgent();
    if (!LockTargets.bCameraDetached || !PlayerAgent || !PlayerAgent->IsInCombat())
    {
        return;
    }
    if (LockOn.DetachedSearchDue(DeltaTime))
    {
        // This passes for user input, so the tag against target changes stops it as well. With the
        // camera already detached, StartDetachedCamera returns at once when it is reached again
        // from here.
        SwitchLockTarget(LockOn.DetachedDirection, Config ? Config->TargetingRange : 0.0f, true);
        // The wait starts over whether or not a target was found, which keeps the search from
        // running on each update.
        LockOn.RestartDetachedSearch();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Losing the lock, the nearest enemy and the next target after a death

void UPlayerCombatComponent::LoseTargetLock(UCombatComponentBase* Instigator, float Time)
{
    // Only the present target can shake off the lock, and not a second time until RegainTargetLock
    // has run.
    if (!Instigator || Instigator != LockTargets.Lock.Get() || !LockOn.bMayBeLost)
    {
        return;
    }
    SetLockTarget(nullptr);
    LockOn.bMayBeLost = false;
    UWorld* World = GetWorld();
    // A lost time of 0 would clear the timer instead of starting it and the lock would never come back.
    if (World && Time > 0.0f)
    {
        World->GetTimerManager().SetTimer(LockOn.RegainTimer, this, &UPlayerCombatComponent::RegainTargetLock, Time, false);
    }
    else
    {
        RegainTargetLock();
    }
}

void UPlayerCombatComponent::RegainTargetLock()
{
    // Set before the search, so the lock can be lost again even if no target is found now. The
    // search is not user input and therefore ignores the tag against target changes.
    LockOn.bMayBeLost = true;
    SwitchLockTarget(ETargetChangeDirection::Any, Config ? Config->TargetingRange : 0.0f);
}

void UPlayerCombatComponent::AttachCameraAndSetNextTarget()
{
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    if (!Subsystem)
    {
        return;
    }
    const AActor* Owner = GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    const FVector Reference = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
    UOstraAIStub* PlayerAgent = GetPlayerAgent();
    const UCombatComponentBase* LockTarget = LockTargets.Lock.Get();
    const AActor* LockOwner = LockTarget ? LockTarget->GetOwner() : nullptr;
    float Best = std::numeric_limits<float>::max();
    UNPCCombatComponent* Nearest = nullptr;
    for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : Subsystem->AggressiveNPCs)
    {
        UNPCCombatComponent* Npc = Entry.Get();
        // An NPC without an agent skips the checks below and can still be chosen; one with an
        // agent must be targetable and have a combat path to the player.
        if (!Npc || Npc->IsUntargetable())
        {
            continue;
        }
        if (UOstraAIStub* Agent = Npc->GetAIStub())
        {
            UOstraAIBoard* Board = Agent->GetAIBoard();
            if (!Agent->IsTargetable() || Agent->HasTag(TAG_OstraAI_CharacterState_Untargetable) || !IsValid(Agent) || !Board ||
                !Board->CheckCombatPathToStub(PlayerAgent))
            {
                continue;
            }
        }
        const AActor* NpcOwner = Npc->GetOwner();
        const FVector Location = NpcOwner ? NpcOwner->GetActorLocation() : FVector::ZeroVector();
        const float DistanceSquared = float((Location - Reference).SizeSquared());
        // Squared distances are enough for comparing: 300 and 400 units become 90000 and 160000,
        // in the same order. At equal distance the earlier entry stays, and the enemy already
        // locked is passed over so that the lock moves on.
        if (!(DistanceSquared < Best) || (LockOwner && NpcOwner == LockOwner))
        {
            continue;
        }
        const UAbilitySystemComponent* AbilitySystem = AbilitySystemOfWithoutComponentSearch(NpcOwner);
        // Best is updated only after this check, so a near enemy that is no threat does not shut
        // out a farther one that is.
        if (!AbilitySystem || AbilitySystem->HasMatchingGameplayTag(TAG_Effect_NotAThreat))
        {
            continue;
        }
        Best = DistanceSquared;
        Nearest = Npc;
    }
    // If no one qualifies, the present lock stays as it is.
    if (Nearest)
    {
        SetLockTarget(Nearest);
    }
}

int32 UPlayerCombatComponent::GetNumberOfEnemies()
{
    // Counting also cleans the list: entries that are gone or dead are removed for good, which is
    // why this method is not const.
    std::erase_if(Attackers.Aggressive, [](const TWeakObjectPtr<UNPCCombatComponent>& Entry) {
        const UNPCCombatComponent* Npc = Entry.Get();
        return !Npc || !Npc->IsAlive() || Npc->GetCurrentState() == ECombatState::Dead;
    });
    return int32(Attackers.Aggressive.size());
}

std::vector<UNPCCombatComponent*> UPlayerCombatComponent::GetPlayerEnemies() const
{
    std::vector<UNPCCombatComponent*> Enemies;
    if (const UCombatSubsystem* Subsystem = CombatSubsystem.Get())
    {
        // Reads the subsystem's list and leaves it unchanged, whereas GetNumberOfEnemies counts
        // this component's own list. The two numbers can differ.
        for (const TWeakObjectPtr<UNPCCombatComponent>& Entry : Subsystem->AggressiveNPCs)
        {
            if (UNPCCombatComponent* Npc = Entry.Get(); Npc && Npc->IsAlive())
            {
                Enemies.push_back(Npc);
            }
        }
    }
    return Enemies;
}

void UPlayerCombatComponent::OnLockTargetLost(FGameplayTag Tag, int32 Count, UCombatComponentBase* Target)
{
    // The event also fires when the tag goes away, with a count of 0, and that must not move the
    // lock. Once the first loss has chosen another target, a second tag on the old one fails the
    // comparison.
    if (Count > 0 && Target == LockTargets.Lock.Get())
    {
        ChooseNextTargetAfterDeath();
    }
}

void UPlayerCombatComponent::OnLockTargetFakeDeath(FGameplayTag Tag, int32 Count, UCombatComponentBase* Target)
{
    if (Count > 0 && Target == LockTargets.Lock.Get())
    {
        // A fake death drops the lock without looking for a successor, unlike a real death or an
        // untargetable enemy.
        ClearLockTarget(false);
    }
}

void UPlayerCombatComponent::ChooseNextTargetAfterDeath()
{
    const bool bWasHardLocked = LockTargets.bHardLock;
    UCombatComponentBase* Current = LockTargets.Lock.Get();
    // The lost target can still be in the list, for example when it is alive but untargetable, so
    // the list not being empty does not prove that there is someone else.
    const auto AnyOther = [Current](const std::vector<UNPCCombatComponent*>& Enemies) {
        return std::any_of(Enemies.begin(), Enemies.end(), [Current](const UNPCCombatComponent* Npc) { return Npc != Current; });
    };
    std::vector<UNPCCombatComponent*> Enemies = GetPlayerEnemies();
    if (!AnyOther(Enemies))
    {
        const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
        if (UOstraAISubsystem* AI = Subsystem ? Subsystem->AISubsystem.Get() : UOstraAISubsystem::Get())
        {
            AI->RequestPlayerAggressionUpdate();
        }
        // Read again after the request so that enemies it has added count; the lock is given up
        // only if there is still no other.
        Enemies = GetPlayerEnemies();
        if (!AnyOther(Enemies))
        {
            SetLockTarget(nullptr);
            return;
        }
    }

    UOstraAIStub* PlayerAgent = GetPlayerAgent();
    UOstraAIBoard* PlayerBoard = PlayerAgent ? PlayerAgent->GetAIBoard() : nullptr;
    UOstraAIStub* Holder = PlayerBoard ? PlayerBoard->GetTicketHolder(TAG_OstraAI_Ticket_Standard) : nullptr;
    const auto CombatOf = [](const UOstraAIStub* Agent) -> UNPCCombatComponent* {
        const APawn* Pawn = Agent ? Agent->GetPawn() : nullptr;
        return Pawn ? Pawn->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    };
    UCombatComponentBase* Next = nullptr;
    // First choice is the enemy holding the attack ticket, provided it is alive, targetable by tag
    // and has a combat path to the player.
    if (Holder && IsValid(Holder) && !Holder->HasTag(TAG_OstraAI_CharacterState_Untargetable) && IsStubAlive(Holder) && Holder->GetAIBoard() &&
        Holder->GetAIBoard()->CheckCombatPathToStub(PlayerAgent))
    {
        Next = CombatOf(Holder);
    }
    if (!Next && PlayerAgent)
    {
        UNPCCombatComponent* Nearest = nullptr;
        double Best = std::numeric_limits<double>::max();
        for (UNPCCombatComponent* Npc : Enemies)
        {
            const UOstraAIStub* Agent = Npc->GetAIStub();
            if (Npc == Current || !Agent || !Agent->IsTargetable())
            {
                continue;
            }
            const double DistanceSquared = (Agent->GetStubLocation() - PlayerAgent->GetStubLocation()).SizeSquared();
            if (DistanceSquared < Best)
            {
                Best = DistanceSquared;
                Nearest = Npc;
            }
        }
        // A nearest enemy that is the ticket holder is not taken, because the step above has
        // already failed to get a target from it. The search by area then decides.
        if (Nearest && Nearest->GetAIStub() != Holder)
        {
            if (PlayerBoard)
            {
                // The ticket moves along with the lock, so both end up on the same enemy. Without
                // a player board the lock alone moves.
                PlayerBoard->GiveTicket(TAG_OstraAI_Ticket_Standard, Nearest->GetAIStub());
            }
            Next = Nearest;
        }
    }
    if (!Next)
    {
        std::vector<AActor*> Candidates;
        GetActorsInRadius(Candidates, Config ? Config->TargetingRange : 0.0f);
        FTargetSelection Selection;
        // The lost target gives the reference direction, so the search favours enemies near where
        // the player was already facing.
        Selection.CurrentTarget = Current;
        Selection.bSkipLineOfSight = Config && Config->bAllowTargetingObstructedCharacters;
        Selection.bDistanceWeighting = true;
        AActor* Found = SelectTarget(Candidates, Selection);
        Next = Found ? Found->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    }
    SetLockTarget(Next);
    // If no successor was found, SetLockTarget has ended the hard lock and it stays off. Otherwise
    // the hard lock is announced again for the new target, which also ends a detached camera.
    if (bWasHardLocked && LockTargets.Lock.Get())
    {
        SetHardLock(true);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The viewed hittable enemy

void UPlayerCombatComponent::SetViewedHittableEnemyBarVisible(bool bVisible)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    // The timer itself tells whether the bar is shown; a paused timer counts as hidden, so asking
    // for the bar then starts it afresh.
    const bool bShown = Timers.TimerExists(ViewedHittableTimerHandle) && !Timers.IsTimerPaused(ViewedHittableTimerHandle);
    if (bVisible == bShown)
    {
        return;
    }
    LockTargets.bViewedBarVisible = bVisible;
    if (bVisible)
    {
        // The repeating timer first fires after a full interval, so without this call the bar
        // would appear 0.2 seconds late.
        UpdateViewedHittableEnemy();
        Timers.SetTimer(ViewedHittableTimerHandle, this, &UPlayerCombatComponent::UpdateViewedHittableEnemy, ViewedEnemyRefreshInterval, true);
        return;
    }
    Timers.ClearTimer(ViewedHittableTimerHandle);
    SetViewedHittableEnemy(nullptr);
}

void UPlayerCombatComponent::UpdateViewedHittableEnemy()
{
    std::vector<AActor*> Candidates;
    GetActorsInRadiusAndAngle(Candidates, ViewedEnemyRadius, float(FMath::Pi / 2.0));
    FTargetSelection Selection;
    Selection.bDistanceWeighting = true;
    // Scores and traces start from the camera here, so the bar belongs to an enemy the player can
    // see on screen.
    Selection.bViewFlag = true;
    AActor* Found = SelectTarget(Candidates, Selection);
    SetViewedHittableEnemy(Found ? Found->FindComponentByClass<UCombatComponentBase>() : nullptr);
}

void UPlayerCombatComponent::SetViewedHittableEnemy(UCombatComponentBase* Enemy)
{
    // The timer comes here several times a second, mostly with the same enemy; listeners are told
    // only when it changes.
    if (Enemy == LockTargets.Viewed)
    {
        return;
    }
    LockTargets.Viewed = Enemy;
    PlayerEvents.OnViewedHittableTargetChanged.Broadcast(Enemy);
}
