// The aggression controller: hits turned into hostility, sides taken, targets chosen, the player engaged when nobody
// reaches him, and every agent's list of attackers.
#include "OstraAIBoard.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "OstraAIControllers.h"
#include "OstraAIInsertionSort.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraDebugCanvas.h"
#include "OstraDebugServiceSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/World.h"

#include <algorithm>

namespace OstraAIAggression
{
UOstraAIBoard* BoardOf(const UOstraAIStub* Stub) { return Stub ? Stub->GetAIBoard() : nullptr; }

bool IsCivilian(const UOstraAIStub& Stub) { return Stub.HasTag(TAG_OstraAI_Def_IsCivilian); }

// Such an agent's turn is the reactions controller's to make.
bool ReactsToHostiles(const UOstraAISubsystem& AI, const UOstraAIStub& Stub)
{
    const UOstraAIReactionsController* Reactions = AI.GetReactionsController();
    // The tag is looked up by name on each call; without a reactions controller the answer is no
    // and the agent may be turned directly.
    return Reactions && Reactions->HasReactionForSituation(&Stub, FGameplayTag::RequestGameplayTag(FName("OstraAI.Situation.HostileDetected"), false));
}

// Who becomes hostile towards the enemy and counts it among its hostiles; an offence against the player can be
// forgotten, one between two agents is kept.
void TurnOn(UOstraAIStub& Who, UOstraAIStub& Enemy)
{
    if (!Who.IsHostileTowards(&Enemy))
    {
        Who.SetAttitudeTowards(&Enemy, EOstraAIAttitude::Hostile, !Enemy.IsPlayer());
    }
    // Tested apart from the attitude, because an agent can be hostile already while the enemy is
    // still absent from its board. The HasHostile test keeps a repeated hit from adding it again.
    if (UOstraAIBoard* Board = Who.GetAIBoard(); Board && !Board->HasHostile(&Enemy))
    {
        Board->BP_AddHostile(&Enemy);
    }
}

// The observers of the agent's board, copied: turning on an enemy changes the sets.
void CopyObservers(const UOstraAIStub& Stub, std::vector<UOstraAIStub*>& Out)
{
    Out.clear();
    if (const UOstraAIBoard* Board = Stub.GetAIBoard())
    {
        for (const TWeakObjectPtr<UOstraAIStub>& Observer : Board->Observers)
        {
            // Observers are held weakly, so those that are gone are left out here and callers get
            // no null entries.
            if (UOstraAIStub* Live = Observer.Get())
            {
                Out.push_back(Live);
            }
        }
    }
}

// The two overloads let the debug listing walk lists of plain and of weak pointers with the same
// loop.
const UOstraAIStub* Resolve(const UOstraAIStub* Stub) { return Stub; }
const UOstraAIStub* Resolve(const TWeakObjectPtr<UOstraAIStub>& Stub) { return Stub.Get(); }

// An agent without a board counts as hit at time 0 and so sorts behind those hit later.
double LastHitTime(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = BoardOf(Stub);
    return Board ? Board->RecentEvents.AttackHitMe.TimeStamp : 0.0;
}
} // namespace OstraAIAggression

// Starts the repeating evaluation, registers the debug drawing and listens for given tickets. The
// handles are kept because Deinitialize needs them to undo each registration.
void UOstraAIAggressionController::Initialize()
{
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().SetTimer(EvaluationTimer, this, &UOstraAIAggressionController::EvaluateTargets, EvaluationInterval, true);
        if (UOstraDebugServiceSubsystem* Debug = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(World))
        {
            // The second registration draws nothing of its own: the hostiles are part of each agent's text.
            DebugChannelHandles[0] = Debug->AddDrawCallback(
                "ai.Aggression", FOstraDebugServiceDrawHandler::CreateWeakLambda(this, [this](FOstraDebugCanvas& Canvas, const FOstraDebugServiceCategory&) { DrawAggressionDebug(Canvas); }));
            DebugChannelHandles[1] = Debug->AddDrawCallback("ai.Aggression", FOstraDebugServiceDrawHandler::CreateWeakLambda(this, [](FOstraDebugCanvas&, const FOstraDebugServiceCategory&) {}));
        }
    }
    // The tickets controller has to exist by now for the binding to happen; without it, orbits are
    // placed anew only when an attacker list changes or tickets are distributed.
    if (UOstraAITicketsController* Tickets = AI ? AI->GetTicketsController() : nullptr)
    {
        TicketGivenHandle = Tickets->OnTicketGiven.AddUObject(this, &UOstraAIAggressionController::OnTicketGiven);
    }
}

void UOstraAIAggressionController::Deinitialize()
{
    const UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(EvaluationTimer);
        if (SecondTimer.IsValid())
        {
            World->GetTimerManager().ClearTimer(SecondTimer);
        }
        if (UOstraDebugServiceSubsystem* Debug = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(World))
        {
            for (FDelegateHandle& Handle : DebugChannelHandles)
            {
                Debug->RemoveFromCategory("ai.Aggression", Handle);
            }
        }
    }
    // Done outside the world check, so the handles are cleared even when there is no world left to
    // unregister from.
    for (FDelegateHandle& Handle : DebugChannelHandles)
    {
        Handle.Reset();
    }
    if (UOstraAITicketsController* Tickets = AI ? AI->GetTicketsController() : nullptr)
    {
        Tickets->OnTicketGiven.Remove(TicketGivenHandle);
    }
    TicketGivenHandle.Reset();
}

// A new holder of a standard ticket no longer waits, so the owner's other attackers are placed
// again at once instead of at the next distribution.
void UOstraAIAggressionController::OnTicketGiven(UOstraAIStub* User, UOstraAIStub* Owner) { AssignWaitingOrbits(Owner); }

// Serves the request OnTargetChanged leaves when an agent loses its target, so it need not wait
// for the timer. The flag is cleared after the run, so a request raised during the run is dropped
// with it and does not start another on the next tick.
void UOstraAIAggressionController::Tick(float DeltaSeconds)
{
    if (bEvaluationRequested)
    {
        EvaluateTargets();
        bEvaluationRequested = false;
    }
}

// Only attack hits matter here. The victim turns on the attacker first, then those observers of
// the victim that are its friends follow, unless they are friends of the attacker too, civilians,
// or have their own reaction to hostiles.
void UOstraAIAggressionController::OnEvent(const FOstraAIEvent& Event)
{
    if (Event.EventTag != TAG_OstraAI_Event_AttackHit)
    {
        return;
    }
    const UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    const auto* Hit = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
    UOstraAIStub* Victim = Event.Recipient.Get();
    UOstraAIStub* Attacker = Hit ? Hit->Attacker.Get() : nullptr;
    // The hit's target must be the recipient, so an agent that is merely told about somebody
    // else's hit does not count as the victim. Self-inflicted hits are dropped as well.
    if (!AI || !Victim || !Attacker || Attacker == Victim || Hit->Target.Get() != Victim)
    {
        return;
    }
    const EOstraAIAttitude Attitude = Victim->GetAttitudeTowards(Attacker);
    // Hits between two agents only count while they are enemies already.
    if (Attitude == EOstraAIAttitude::Friendly || (!Attacker->IsPlayer() && Attitude != EOstraAIAttitude::Hostile) || OstraAIAggression::IsCivilian(*Victim))
    {
        return;
    }
    OstraAIAggression::TurnOn(*Victim, *Attacker);
    // Scratch is shared by the methods of this controller and refilled by each of them, so its
    // contents hold only until the next one that uses it is called.
    OstraAIAggression::CopyObservers(*Victim, Scratch);
    for (UOstraAIStub* Observer : Scratch)
    {
        // Being neutral towards the attacker is enough to join in: the observer must like the
        // victim and merely not like the attacker.
        if (Observer != Attacker && Observer != Victim && Observer->IsFriendlyTowards(Victim) && !Observer->IsFriendlyTowards(Attacker) && !OstraAIAggression::IsCivilian(*Observer) &&
            !OstraAIAggression::ReactsToHostiles(*AI, *Observer))
        {
            OstraAIAggression::TurnOn(*Observer, *Attacker);
        }
    }
}

// Called by the timer and by Tick. The order of the steps matters: the player is engaged first,
// then attitudes and hostiles are updated by provocation and by taking sides, and only then does
// each agent choose a target, so the choice already sees the new enemies.
void UOstraAIAggressionController::EvaluateTargets()
{
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (!AI)
    {
        return;
    }
    const FOstraAIAttackerCountPass CountPass;
    EngagePlayerIfUnreachable();

    // Copied into a list of its own, since a target change can mark agents as combatants or unmark
    // them, which alters the subsystem's set during the loops below.
    EvaluationOrder.clear();
    for (const TWeakObjectPtr<UOstraAIStub>& Entry : AI->GetCombatantStubs())
    {
        if (UOstraAIStub* Stub = Entry.Get())
        {
            EvaluationOrder.push_back(Stub);
        }
    }
    // The agents hit most recently come first: last hits at 12, 0 and 30 give the order 30, 12, 0.
    // Agents with equal times keep the order of the combatant set.
    OstraAI::InsertionSort(EvaluationOrder, EvaluationOrder.size(),
                           [](const UOstraAIStub* A, const UOstraAIStub* B) { return OstraAIAggression::LastHitTime(A) > OstraAIAggression::LastHitTime(B); });

    // The friends of the agent the player provoked turn on him.
    UOstraAIStub* Player = AI->FindPlayerStub();
    if (UOstraAIStub* Provoked = Player ? AI->GetProvokedStub(Player) : nullptr; Provoked && Provoked->GetAIBoard())
    {
        OstraAIAggression::CopyObservers(*Provoked, Scratch);
        for (UOstraAIStub* Observer : Scratch)
        {
            // Friendship is read from the provoked agent's side, and an observer the player
            // himself is friendly towards stays out. Those already hostile need no second turn.
            if (Observer != Player && Provoked->IsFriendlyTowards(Observer) && !Player->IsFriendlyTowards(Observer) && !Observer->IsHostileTowards(Player) &&
                !OstraAIAggression::IsCivilian(*Observer))
            {
                OstraAIAggression::TurnOn(*Observer, *Player);
            }
        }
    }

    // Taking sides: an onlooker that is the friend of one side of a fight and not of the other turns on the other.
    const auto SideWith = [AI](UOstraAIStub& Onlooker, const UOstraAIStub& Friend, UOstraAIStub& Enemy) {
        // Friendship is asked of the two fighters, not of the onlooker; only the existing
        // hostility is the onlooker's own. An agent with its own reaction to hostiles is left to
        // that reaction.
        if (Friend.IsFriendlyTowards(&Onlooker) && !Enemy.IsFriendlyTowards(&Onlooker) && !Onlooker.IsHostileTowards(&Enemy) && !OstraAIAggression::ReactsToHostiles(*AI, Onlooker) &&
            !OstraAIAggression::IsCivilian(Onlooker))
        {
            OstraAIAggression::TurnOn(Onlooker, Enemy);
        }
    };
    for (UOstraAIStub* Combatant : EvaluationOrder)
    {
        const UOstraAIBoard* Board = OstraAIAggression::BoardOf(Combatant);
        // With nobody watching there is no one to take sides, so the opponent need not be looked
        // up.
        if (!Board || Board->Observers.empty())
        {
            continue;
        }
        UOstraAIStub* Opponent = Board->GetTarget();
        // For the player, the longest-standing entry of his attacker order stands in as the
        // opponent. If that record's agent is gone, the opponent is null and he is skipped below.
        if (Combatant->IsPlayer() && !Board->Aggression.AttackerOrder.IsEmpty())
        {
            const FOstraAIAggressionAttacker* First = Board->Aggression.Attackers.Find(Board->Aggression.AttackerOrder[0]);
            Opponent = First ? First->Attacker.Get() : nullptr;
        }
        // A target alone makes no fight: sides are taken only once the combatant is hostile
        // towards the opponent.
        if (!Combatant->HasPawn() || !Opponent || !Combatant->IsHostileTowards(Opponent))
        {
            continue;
        }
        OstraAIAggression::CopyObservers(*Combatant, Scratch);
        for (UOstraAIStub* Observer : Scratch)
        {
            if (Observer != Combatant && Observer != Opponent)
            {
                // At most one of the two calls takes effect, as each needs one fighter to be
                // friendly towards the observer and the other not. A friend of both, or of
                // neither, stays out.
                SideWith(*Observer, *Opponent, *Combatant);
                SideWith(*Observer, *Combatant, *Opponent);
            }
        }
    }

    // Target upkeep.
    const float MaxPathLength = float(GetDefault<UOstraAISettings>()->Aggression.MaxPathLengthToOpponent);
    for (UOstraAIStub* Combatant : EvaluationOrder)
    {
        UOstraAIBoard* Board = OstraAIAggression::BoardOf(Combatant);
        // The player gets no target from here, and neither do agents that are dead or have no
        // pawn.
        if (!Board || !IsValid(Combatant) || Combatant->IsPlayer() || !Combatant->HasPawn() || !Combatant->IsAlive())
        {
            continue;
        }
        // The hostiles already known come first; the range search and its path tests below run
        // only for an agent that finds no target among them.
        if (UOstraAIStub* Best = Board->SelectBestCombatTarget())
        {
            Board->SetCombatTarget(Best);
            continue;
        }
        // Remembered so that the second selection runs only if the search really added somebody.
        const size_t HostilesBefore = Board->Hostiles.size();
        Scratch.clear();
        AI->GetEnemyStubsInRange(Combatant, EnemySearchRadius, Scratch);
        for (UOstraAIStub* Enemy : Scratch)
        {
            // The cheaper-looking area test comes first in the condition, so a path is asked for
            // only when the enemy is inside the guard area. The path must also stay within the
            // configured length.
            if (Board->IsStubInsideMyCombatGuardArea(Enemy) &&
                AI->TestCombatPathBetweenActors(Enemy, Combatant, MaxPathLength, true, FName("UOstraAIAggressionController::EvaluateTargets")))
            {
                Board->BP_AddHostile(Enemy);
            }
        }
        if (Board->Hostiles.size() != HostilesBefore)
        {
            if (UOstraAIStub* Best = Board->SelectBestCombatTarget())
            {
                Board->SetCombatTarget(Best);
                continue;
            }
        }
        // Reached only when both selections came up empty: the agent has nobody left to fight.
        UOstraAICombatBlueprintFunctionLibrary::StopCombatBehaviors(Combatant, true, false, false);
    }
}

// If no current attacker of the player has a path to him, picks the one best-placed agent that
// has, and forces him on it as a target for a while. At most one agent is sent per call.
void UOstraAIAggressionController::EngagePlayerIfUnreachable()
{
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    const UOstraAIBoard* PlayerBoard = OstraAIAggression::BoardOf(Player);
    if (!PlayerBoard || !Player->IsAlive() || !Player->HasPawn() || !Player->IsTargetable())
    {
        return;
    }
    for (const auto& [Id, Record] : PlayerBoard->Aggression.Attackers)
    {
        UOstraAIStub* Attacker = Record.Attacker.Get();
        // One attacker that can get to him is enough to leave everything as it is. Records whose
        // agent is gone have no board and are passed over.
        if (UOstraAIBoard* AttackerBoard = OstraAIAggression::BoardOf(Attacker); AttackerBoard && AttackerBoard->CheckCombatPathToStub(Player))
        {
            return;
        }
    }
    Scratch.clear();
    for (const TWeakObjectPtr<UOstraAIStub>& Entry : AI->GetCombatantStubs())
    {
        UOstraAIStub* Candidate = Entry.Get();
        const UOstraAIBoard* Board = OstraAIAggression::BoardOf(Candidate);
        // The hostility asked for is the player's towards the candidate. The candidate need not be
        // hostile yet, since it is given the player as a hostile below.
        if (Board && Candidate != Player && Player->IsHostileTowards(Candidate) && Candidate->IsTargetable() && Board->IsStubInsideMyCombatGuardArea(Player))
        {
            Scratch.push_back(Candidate);
        }
    }
    const FGameplayTag Mesmerized = FGameplayTag::RequestGameplayTag(FName("Effect.Mesmerized"), false);
    const auto IsMesmerized = [&Mesmerized](const UOstraAIStub* Stub) {
        const UAbilitySystemComponent* Abilities = Stub->GetAbilitySystemComponent();
        // If the tag is not registered, nobody counts as mesmerized and that key drops out of the
        // sort.
        return Mesmerized.IsValid() && Abilities && Abilities->HasMatchingGameplayTag(Mesmerized);
    };
    const FVector PlayerLocation = Player->GetStubLocation();
    // Three keys in turn: agents not mesmerized, then bosses, then the nearest. An ordinary agent
    // 50 units away thus comes before a mesmerized boss 10 units away, but after a free boss 500
    // units away.
    std::stable_sort(Scratch.begin(), Scratch.end(), [&](const UOstraAIStub* A, const UOstraAIStub* B) {
        if (IsMesmerized(A) != IsMesmerized(B))
        {
            return !IsMesmerized(A);
        }
        const bool bBossA = A->HasTag(TAG_OstraAI_Def_IsBoss);
        if (bBossA != B->HasTag(TAG_OstraAI_Def_IsBoss))
        {
            return bBossA;
        }
        return FVector::DistSquared(A->GetStubLocation(), PlayerLocation) < FVector::DistSquared(B->GetStubLocation(), PlayerLocation);
    });
    // Paths are tested in sorted order and the loop ends at the first that exists, so the
    // remaining candidates cost no path test.
    for (UOstraAIStub* Candidate : Scratch)
    {
        UOstraAIBoard* Board = Candidate->GetAIBoard();
        if (Board->CheckCombatPathToStub(Player))
        {
            // The player is made a hostile before he becomes the target; the forced target carries
            // a duration, so the preference runs out by itself.
            Board->BP_AddHostile(Player);
            Board->SetForcedTarget(Player, ForcedPlayerTargetDuration);
            Board->SetCombatTarget(Player);
            return;
        }
    }
}

// Must be called after the board's target has changed: the new target is read from the board,
// while the old one is known only from the argument. It moves the agent from the old target's
// attacker list to the new one's.
void UOstraAIAggressionController::OnTargetChanged(UOstraAIStub* Stub, UOstraAIStub* OldTarget)
{
    const UOstraAIBoard* Board = OstraAIAggression::BoardOf(Stub);
    if (!Board)
    {
        return;
    }
    if (OldTarget)
    {
        RemoveAttacker(Stub, OldTarget);
        // Mirrors the entry made below: the player was listed as an attacker of this agent for as
        // long as it targeted him.
        if (OldTarget->IsPlayer())
        {
            RemoveAttacker(OldTarget, Stub);
        }
    }
    if (UOstraAIStub* NewTarget = Board->GetTarget())
    {
        AddAttacker(Stub, NewTarget);
        if (NewTarget->IsPlayer())
        {
            Stub->GetAIBoard()->RemoveTag(TAG_OstraAI_Flag_InCombatScene);
            // The player stays an attacker of every agent that targets him.
            AddAttacker(NewTarget, Stub);
        }
    }
    else
    {
        // Only a flag, so that several agents losing their targets in the same frame cost a single
        // evaluation in the next Tick.
        bEvaluationRequested = true;
    }
}

// Records the attacker on the target's board and makes the target a combatant. The list and the
// orbits are updated before the event and the broadcast, so listeners already see the new
// attacker.
void UOstraAIAggressionController::AddAttacker(UOstraAIStub* Attacker, UOstraAIStub* Target)
{
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    UOstraAIBoard* Board = OstraAIAggression::BoardOf(Target);
    if (!AI || !Attacker || !Board)
    {
        return;
    }
    Board->Aggression.AddAttacker(Attacker);
    Board->OnAttackersChanged();
    AI->SetStubIsCombatant(Target, true);
    AssignWaitingOrbits(Target);
    AI->SendEvent(Target, TAG_OstraAI_Event_AttackerListUpdated, FInstancedStruct());
    OnAttackerAdded.Broadcast(Attacker, Target);
}

// Undoes AddAttacker and also hands back the attacker's tickets. The event and the broadcast go
// out even if the target has no board.
void UOstraAIAggressionController::RemoveAttacker(UOstraAIStub* Attacker, UOstraAIStub* Target)
{
    UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    if (!AI || !Attacker || !Target)
    {
        return;
    }
    if (UOstraAIBoard* Board = Target->GetAIBoard())
    {
        Board->Aggression.RemoveAttacker(Attacker->GetStubId());
        Board->OnAttackersChanged();
        // An attacker being destroyed is struck from the hostiles as well; one that merely changed
        // its target stays hostile.
        if (!IsValid(Attacker))
        {
            Board->RemoveHostile(Attacker);
        }
        // Only a target without a pawn leaves the combatants here, and only with its last
        // attacker. One with a pawn stays in the set even with an empty list.
        if (!Target->HasPawn() && Board->Aggression.Attackers.IsEmpty())
        {
            AI->SetStubIsCombatant(Target, false);
        }
        AssignWaitingOrbits(Target);
    }
    if (UOstraAITicketsController* Tickets = AI->GetTicketsController())
    {
        // This returns every ticket the attacker holds, not just those from this target, so it
        // starts on a new target without any.
        Tickets->RestoreAllTickets(Attacker);
    }
    AI->SendEvent(Target, TAG_OstraAI_Event_AttackerListUpdated, FInstancedStruct());
    OnAttackerRemoved.Broadcast(Attacker, Target);
}

// Clears both directions: the agent's own target first, then each attacker that still points at
// it. Later code thus finds no record of the agent on its target's board and no records left on
// its own.
void UOstraAIAggressionController::OnStubDeinitialized(UOstraAIStub* Stub)
{
    UOstraAIBoard* Board = OstraAIAggression::BoardOf(Stub);
    if (!Board)
    {
        return;
    }
    // Each side is told directly: the AI service passes on no target change of an agent without a pawn.
    const auto DropTarget = [this](UOstraAIStub& Who) {
        UOstraAIBoard* WhoBoard = Who.GetAIBoard();
        if (UOstraAIStub* Old = WhoBoard ? WhoBoard->GetTarget() : nullptr)
        {
            // Cleared before the call, because OnTargetChanged reads the board to find the new
            // target and would otherwise enter the agent as an attacker again.
            WhoBoard->ClearTarget();
            OnTargetChanged(&Who, Old);
        }
    };
    DropTarget(*Stub);
    while (!Board->Aggression.Attackers.IsEmpty())
    {
        // The id is copied, since the record can already be gone by the time it is used below.
        const uint32 Id = Board->Aggression.Attackers.At(0).first;
        if (UOstraAIStub* Attacker = Board->Aggression.Attackers.At(0).second.Attacker.Get())
        {
            // Only the player's record is removed; his own target is left alone, as he is listed
            // for being targeted and not for having chosen this agent.
            if (Attacker->IsPlayer())
            {
                RemoveAttacker(Attacker, Stub);
            }
            else
            {
                DropTarget(*Attacker);
            }
        }
        // Runs on every pass, also when the record was removed above or its agent is gone. This is
        // what lets the loop come to an end.
        Board->Aggression.RemoveAttacker(Id);
    }
    // Removing a record by id directly does not notify the board, so it is told once after the
    // loop.
    Board->OnAttackersChanged();
}

// ---------------------------------------------------------------------------------------------------------------------
// The combat controller

void UOstraAICombatController::OnStubLeftCombat(UOstraAIStub* Stub)
{
    if (UOstraAISubsystem* AI = Stub ? Cast<UOstraAISubsystem>(GetOuter()) : nullptr)
    {
        AI->SetStubIsCombatant(Stub, false);
    }
}

// The pointer is fetched once, so the aggression controller must have been created before this
// runs.
void UOstraAICombatController::Initialize()
{
    const UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    AggressionController = AI ? AI->GetAggressionController() : nullptr;
}

// Builds the text that DrawAggressionDebug prints at each agent. A target named Wolf with a score
// of 0.756 gives "Target: Wolf (0.76)", followed by the forced target if there is one, then the
// attackers and the hostiles.
FString UOstraAIAggressionController::GetAggressionDebugText(const UOstraAIStub& Stub)
{
    const UOstraAIBoard* Board = Stub.GetAIBoard();
    if (!Board)
    {
        return FString();
    }
    const auto NameOf = [](const UOstraAIStub* Other) { return Other ? Other->GetName() : FString("None"); };
    FString Text = QS::Printf("Target: %s (%.2f)\n", NameOf(Board->GetTarget()).c_str(), Board->TargetScore);
    if (const UOstraAIStub* Forced = Board->GetForcedTarget())
    {
        const UWorld* World = Stub.GetWorld();
        // The end time is absolute world time: an end at 20 with the clock at 17.5 shows 2.5
        // seconds left.
        const double Left = Board->ForcedTargetEndTime - (World ? World->GetTimeSeconds() : 0.0);
        Text += QS::Printf("Forced: %s (%.1f s)\n", NameOf(Forced).c_str(), Left);
    }
    const auto List = [&Text](const char* Label, const auto& Stubs) {
        // The number counts all entries, the names only those still alive: three hostiles of which
        // one is gone read "Hostiles: 3 Bear, Fox".
        Text += QS::Printf("%s: %d", Label, int32(Stubs.size()));
        const char* Separator = " ";
        for (const auto& Listed : Stubs)
        {
            if (const UOstraAIStub* Other = OstraAIAggression::Resolve(Listed))
            {
                Text += Separator + Other->GetName();
                Separator = ", ";
            }
        }
        Text += "\n";
    };
    List("Attackers", Board->GetAttackers());
    List("Hostiles", Board->Hostiles);
    return Text;
}

void UOstraAIAggressionController::DrawAggressionDebug(FOstraDebugCanvas& Canvas) const
{
    const UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
    // The setting is read on each draw, so the display can be switched while the game runs.
    if (!AI || !UOstraAISettings::Get()->Aggression.bShowAggressionDebug)
    {
        return;
    }
    for (const UOstraAIStub* Stub : AI->GetRegisteredStubs())
    {
        // A null entry gets a dummy location that is not used, as the next test skips it.
        const FVector Anchor = Stub ? Stub->GetStubLocation() : FVector::ZeroVector();
        if (!Stub || !IsValid(Stub) || !Canvas.IsLocationVisible(Anchor))
        {
            continue;
        }
        Canvas.PrintAt(GetAggressionDebugText(*Stub), Canvas.ProjectLocation(Anchor));
    }
}
