// The periodic checks shared by the processor kinds, and the kinds that look at positions and perception.
#include "Reactions/OstraAISituationProcessor.h"
#include "Reactions/Processors/OstraAISituationProcessor_FriendInSameGuardAreaIsInCombat.h"
#include "Reactions/Processors/OstraAISituationProcessor_HostileDetected.h"
#include "Reactions/Processors/OstraAISituationProcessor_ObservedTargetInCombat.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubIsInSight.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubIsNear.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubWithTagIsInSight.h"

#include "Reactions/OstraAIHandledSituations.h"
#include "GuardAreaInterface.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Core/Random.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>

// Turns positions, perception and combat state into reaction attempts on a repeating timer.
// StartPeriodicCheck arms the timer, and a check picks the agents its situation applies to and the
// stub that counts as instigator. Agents then react through TryReactTo, one at a time, or through
// ReactInRotation, which shares the chance among several candidates. Both read the registrations
// in RegisteredReactions, the state the checks have in common. An attempt can change those
// registrations while a check is still running, so the code works on copies and looks entries up
// again.
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_FriendInSameGuardAreaIsInCombat, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_HostileDetected, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_ObservedTargetInCombat, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_StubWithTagIsInSight, "OstraAI", [](auto& C) { QS_PROPERTY(C, Tag); })
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_StubIsNear, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, Instigator);
    QS_PROPERTY(C, Range);
})
QS_IMPLEMENT_CLASS(UOstraAISituationProcessor_StubIsInSight, "OstraAI", [](auto& C) { QS_PROPERTY(C, Instigator); })

// --- shared -----------------------------------------------------------------------------------------------------------

UOstraAISubsystem* UOstraAISituationProcessor::GetAI() const { return Controller ? Cast<UOstraAISubsystem>(Controller->GetOuter()) : nullptr; }

// Binds OnPeriodicCheck to a looping timer held in CheckTimer, the handle StopPeriodicCheck
// clears. Without a controller, a subsystem as the controller's outer, or a world, nothing is
// started and CheckPeriod keeps its value.
void UOstraAISituationProcessor::StartPeriodicCheck(float Period)
{
    UOstraAISubsystem* AI = GetAI();
    UWorld* World = AI ? AI->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    CheckPeriod = Period;
    World->GetTimerManager().SetTimer(CheckTimer, this, &UOstraAISituationProcessor::OnPeriodicCheck, Period, true);
}

void UOstraAISituationProcessor::StopPeriodicCheck()
{
    UOstraAISubsystem* AI = GetAI();
    // Without a world there is no timer manager to ask, so the handle is left as it is.
    if (UWorld* World = AI ? AI->GetWorld() : nullptr)
    {
        World->GetTimerManager().ClearTimer(CheckTimer);
    }
}

// Adds a random share of 0.1 to the base so that processors started together do not all check in
// the same frame. The mask keeps 15 bits, 0 to 32767, so the share runs from 0 to 1 inclusive: a
// base of 0.25 gives a period between 0.25 and 0.35.
float UOstraAISituationProcessor::DrawSpreadPeriod(float Base) { return Base + 0.1f * (float(FMath::Rand() & 0x7FFF) / 32767.0f); }

// A missing reaction or a distance of practically zero means no limit, so such an entry passes
// however far apart the two stubs are. Otherwise a gap exactly equal to the limit still passes.
bool UOstraAISituationProcessor::PassesActivationDistance(const FOstraAIHandledSituations& Entry, const UOstraAIStub& Stub, const UOstraAIStub& Instigator)
{
    const auto* Reaction = Entry.Reaction.GetPtr<FOstraAIParams_Reaction>();
    const float Distance = Reaction ? Reaction->GetActivationDistance() : 0.0f;
    return Distance <= 0.0001f || FVector::Dist(Stub.GetStubLocation(), Instigator.GetStubLocation()) <= Distance;
}

// Looks the agent up by its pointer and makes one attempt with the given instigator. Callers may
// pass an agent without a registration: it gets false and nothing is tried.
bool UOstraAISituationProcessor::TryReactTo(const UOstraAIStub* Stub, UOstraAIStub* Instigator)
{
    const auto Found = RegisteredReactions.find(Stub);
    if (Found == RegisteredReactions.end())
    {
        return false;
    }
    FExecuteReactionParams Params;
    Params.Instigator = Instigator;
    // A copy: the attempt may change the registrations.
    const FOstraAIRegisteredReaction Registered = Found->second;
    return TryReact(Registered, Registered.HandledSituations, Params);
}

// Tries the candidates in list order from a random start, wrapping at the end, so the first in the
// list is not favoured at each check. The loop does not stop at a success. A candidate listed
// twice gets two attempts.
void UOstraAISituationProcessor::ReactInRotation(const std::vector<FOstraAIRegisteredReaction>& Candidates, UOstraAIStub* Instigator)
{
    if (Candidates.empty())
    {
        return;
    }
    const size_t Count = Candidates.size();
    // With 3 candidates a draw of 0.5 gives 1.5, cut to 1, and the order 1, 2, 0. A draw of
    // exactly 1 gives 3, one past the end, which the cap brings back to 2.
    const size_t Start = std::min(size_t(float(FMath::Rand() & 0x7FFF) / 32767.0f * float(Count)), Count - 1);
    FExecuteReactionParams Params;
    Params.Instigator = Instigator;
    for (size_t Step = 0; Step < Count; ++Step)
    {
        const FOstraAIRegisteredReaction& Candidate = Candidates[(Start + Step) % Count];
        TryReact(Candidate, Candidate.HandledSituations, Params);
    }
}

namespace
{
// Only the registrations whose agent still exists.
template <typename TVisit>
void ForEachRegisteredStub(const std::map<const UOstraAIStub*, FOstraAIRegisteredReaction>& Registered, TVisit&& Visit)
{
    // The agents are gathered before the first visit because a visit may react and so change the
    // map, which would invalidate an iterator still walking it.
    std::vector<UOstraAIStub*> Stubs;
    for (const auto& [Key, Registration] : Registered)
    {
        if (UOstraAIStub* Stub = Registration.Stub.Get())
        {
            Stubs.push_back(Stub);
        }
    }
    for (UOstraAIStub* Stub : Stubs)
    {
        Visit(*Stub);
    }
}
} // namespace

// --- HostileDetected ------------------------------------------------------------------------------------------------

void UOstraAISituationProcessor_HostileDetected::OnPeriodicCheck()
{
    if (!ArePreConditionsMet())
    {
        return;
    }
    ForEachRegisteredStub(RegisteredReactions, [this](UOstraAIStub& Stub) {
        const UOstraAIBoard* Board = Stub.GetAIBoard();
        if (!Board || Board->NumHostiles() <= 0)
        {
            return;
        }
        UOstraAIStub* Nearest = nullptr;
        // The largest double stands for "none yet". A dead or untargetable hostile is given the
        // current best as its distance, so the strict comparison below drops it. Of two at equal
        // distance the earlier one stays.
        double Best = std::numeric_limits<double>::max();
        for (const TWeakObjectPtr<UOstraAIStub>& Hostile : Board->Hostiles)
        {
            UOstraAIStub* Candidate = Hostile.Get();
            const double Distance = Candidate && Candidate->IsTargetable() ? FVector::DistSquared(Stub.GetStubLocation(), Candidate->GetStubLocation()) : Best;
            if (Distance < Best)
            {
                Best = Distance;
                Nearest = Candidate;
            }
        }
        if (!Nearest)
        {
            return;
        }
        // The flag lifts the distance limit but not the need for a targetable hostile, which was
        // settled above.
        const bool bForced = Board->HasTag(TAG_OstraAI_Flag_ForceCombat);
        // One attempt per entry that passes: a later one refreshes or meets the priority gate.
        const std::vector<const FOstraAIHandledSituations*> Entries = RegisteredReactions.at(&Stub).HandledSituations;
        for (const FOstraAIHandledSituations* Entry : Entries)
        {
            // An earlier attempt in this loop may have removed the agent's registration, so it is
            // looked up again before the next one.
            if (Entry && (bForced || PassesActivationDistance(*Entry, Stub, *Nearest)) && RegisteredReactions.contains(&Stub))
            {
                TryReactTo(&Stub, Nearest);
            }
        }
    });
}

// --- ObservedTargetInCombat -----------------------------------------------------------------------------------------

void UOstraAISituationProcessor_ObservedTargetInCombat::OnPeriodicCheck()
{
    if (!ArePreConditionsMet())
    {
        return;
    }
    ForEachRegisteredStub(RegisteredReactions, [this](UOstraAIStub& Stub) {
        const UOstraAIBoard* Board = Stub.GetAIBoard();
        UOstraAIStub* Target = Board ? Board->GetTarget() : nullptr;
        const UOstraAIBoard* TargetBoard = Target ? Target->GetAIBoard() : nullptr;
        // A non-null TargetBoard implies that both Target and Board exist, so the later tests can
        // use them. The target counts only while the agent has sensed it and someone is attacking
        // it.
        if (TargetBoard && Target->IsInitializedAndHasPawn() && Board->HasSensedObject(Target) && !TargetBoard->GetAttackers().empty())
        {
            TryReactTo(&Stub, Target);
        }
    });
}

// --- FriendInSameGuardAreaIsInCombat -------------------------------------------------------------------------------

void UOstraAISituationProcessor_FriendInSameGuardAreaIsInCombat::OnPeriodicCheck()
{
    const UOstraAISubsystem* AI = GetAI();
    if (!AI || !ArePreConditionsMet())
    {
        return;
    }
    for (UOstraAIStub* Friend : AI->GetRegisteredStubs())
    {
        const UOstraAIBoard* Board = Friend->GetAIBoard();
        UObject* AreaObject = Board ? Board->Combat.GuardArea.Get() : nullptr;
        const auto* Area = Cast<IGuardAreaInterface>(AreaObject);
        // Members stays null when the friend has no board, no guard area or a disabled one. The
        // test below relies on this: past it, Board is known to exist.
        const std::vector<TWeakObjectPtr<UOstraAIStub>>* Members = Area && Area->IsEnabled() ? AI->GetGuardAreaMembers(AreaObject) : nullptr;
        if (!Members || !Friend->IsTargetable() || Friend->HasTag(TAG_OstraAI_CharacterState_PassiveCombat))
        {
            continue;
        }
        // The instigator handed on is the friend's target, else its first attacker, else the
        // friend itself, so the guards' attempts get a stub in each case.
        UOstraAIStub* Enemy = Board->GetTarget();
        if (!Enemy)
        {
            const std::vector<UOstraAIStub*> Attackers = Board->GetAttackers();
            Enemy = Attackers.empty() ? Friend : Attackers.front();
        }
        // A copy: reactions may change the area's members.
        const std::vector<TWeakObjectPtr<UOstraAIStub>> Guards = *Members;
        for (const TWeakObjectPtr<UOstraAIStub>& Weak : Guards)
        {
            UOstraAIStub* Member = Weak.Get();
            // Guards already in combat are left alone, and so are members not friendly towards
            // this friend. TryReactTo then drops those without a registration here.
            if (Member && !Member->IsInCombat() && Member->IsFriendlyTowards(Friend))
            {
                TryReactTo(Member, Enemy);
            }
        }
    }
}

// --- StubWithTagIsInSight -------------------------------------------------------------------------------------------

void UOstraAISituationProcessor_StubWithTagIsInSight::OnPeriodicCheck()
{
    // An unset tag ends the check before any board is searched.
    if (!ArePreConditionsMet() || !Tag.IsValid())
    {
        return;
    }
    ForEachRegisteredStub(RegisteredReactions, [this](UOstraAIStub& Stub) {
        const UOstraAIBoard* Board = Stub.GetAIBoard();
        if (!Board)
        {
            return;
        }
        for (const TWeakObjectPtr<UOstraAIStub>& Sensed : Board->Sensed)
        {
            UOstraAIStub* Seen = Sensed.Get();
            const UOstraAIBoard* SeenBoard = Seen ? Seen->GetAIBoard() : nullptr;
            if (SeenBoard && SeenBoard->HasTag(Tag, true))
            {
                TryReactTo(&Stub, Seen);
                // The first sensed stub with the tag ends the search, whether or not the attempt
                // succeeded, so an agent tries at most once per check.
                return;
            }
        }
    });
}

// --- StubIsNear -----------------------------------------------------------------------------------------------------

void UOstraAISituationProcessor_StubIsNear::Initialize()
{
    const UOstraAISubsystem* AI = GetAI();
    // The instigator is looked up once, here. If no stub carries the tag at this moment the timer
    // is not started, so one that appears later is not picked up by this check.
    InstigatorPtr = AI ? AI->FindStubWithTag(Instigator) : nullptr;
    if (InstigatorPtr.IsValid() && HasStubLayer())
    {
        StartPeriodicCheck(DrawSpreadPeriod(0.25f));
    }
}

bool UOstraAISituationProcessor_StubIsNear::HasStubLayer() const
{
    const UOstraAISubsystem* AI = GetAI();
    const UWorld* World = AI ? AI->GetWorld() : nullptr;
    const UOstraSpatialSubsystem* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr;
    // The check is started only if the spatial system has the layer of actor stubs.
    return Spatial && Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs);
}

void UOstraAISituationProcessor_StubIsNear::FindStubsNear(const FVector& Location, float Distance, std::vector<UOstraAIStub*>& OutStubs) const
{
    if (const UOstraAISubsystem* AI = GetAI())
    {
        AI->GetStubsInRange(Location, Distance, OutStubs);
    }
}

void UOstraAISituationProcessor_StubIsNear::OnPeriodicCheck()
{
    UOstraAIStub* Source = InstigatorPtr.Get();
    if (!Source || !ArePreConditionsMet())
    {
        return;
    }
    std::vector<UOstraAIStub*> Near;
    FindStubsNear(Source->GetStubLocation(), Range, Near);
    std::vector<FOstraAIRegisteredReaction> Candidates;
    for (const UOstraAIStub* Stub : Near)
    {
        // The range search may return agents that have no pawn or are not registered here. Both
        // end up at end() and are skipped.
        const auto Found = Stub && Stub->GetPawn() ? RegisteredReactions.find(Stub) : RegisteredReactions.end();
        if (Found == RegisteredReactions.end())
        {
            continue;
        }
        // Each entry before the first one beyond its activation distance makes the agent a candidate once more.
        for (const FOstraAIHandledSituations* Entry : Found->second.HandledSituations)
        {
            if (!Entry || !PassesActivationDistance(*Entry, *Stub, *Source))
            {
                // The order of the entries matters: with passes at the first, second and fourth
                // and a miss at the third, the agent is listed twice, since the fourth is not
                // reached.
                break;
            }
            Candidates.push_back(Found->second);
        }
    }
    // An agent listed more often is more likely to be the random start and gets more attempts.
    ReactInRotation(Candidates, Source);
}

// --- StubIsInSight --------------------------------------------------------------------------------------------------

void UOstraAISituationProcessor_StubIsInSight::Initialize()
{
    const UOstraAISubsystem* AI = GetAI();
    InstigatorPtr = AI ? AI->FindStubWithTag(Instigator) : nullptr;
    if (InstigatorPtr.IsValid())
    {
        // As with the nearness check, the period is drawn once, so it stays the same for the
        // timer's life.
        StartPeriodicCheck(DrawSpreadPeriod(0.25f));
    }
}

void UOstraAISituationProcessor_StubIsInSight::CheckSight()
{
    UOstraAIStub* Source = InstigatorPtr.Get();
    const UOstraAIBoard* SourceBoard = Source ? Source->GetAIBoard() : nullptr;
    if (!SourceBoard || !ArePreConditionsMet())
    {
        return;
    }
    std::vector<FOstraAIRegisteredReaction> Candidates;
    // The search starts from the instigator's board: its Observers list gives the agents to
    // consider, so the registered ones need not be searched for whoever sees it.
    for (const TWeakObjectPtr<UOstraAIStub>& Observer : SourceBoard->Observers)
    {
        const UOstraAIStub* Stub = Observer.Get();
        const auto Found = Stub ? RegisteredReactions.find(Stub) : RegisteredReactions.end();
        if (Found == RegisteredReactions.end())
        {
            continue;
        }
        for (const FOstraAIHandledSituations* Entry : Found->second.HandledSituations)
        {
            // An entry that fails is passed over and the later ones still count, so passes at the
            // first, second and fourth entries list the agent three times.
            if (Entry && PassesActivationDistance(*Entry, *Stub, *Source))
            {
                Candidates.push_back(Found->second);
            }
        }
    }
    ReactInRotation(Candidates, Source);
}
