// The board's side of combat targeting: the scored choice of its best target, the attacker counts and the cache of
// combat-path answers between pairs of agents.
#include "OstraAIBoard.h"
#include "Controllers/OstraAIInsertionSort.h"
#include "OstraAIControllers.h"
#include "OstraAISettings.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/Random.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraAICombatState, "OstraAI", [](auto& S) { QS_PROPERTY(S, CombatMode); })

namespace OstraAIBoardTargeting
{
UOstraAIBoard* BoardOf(const UOstraAIStub* Stub) { return Stub ? Stub->GetAIBoard() : nullptr; }

// Valid, targetable, and reaching the owner by its saved path (the player always qualifies).
bool Qualifies(UOstraAIStub* Candidate, UOstraAIStub* Owner, double Time)
{
    // Every candidate comes from a weak reference, which answers none for an agent on its way out.
    if (!Candidate || !Candidate->IsTargetable())
    {
        return false;
    }
    if (Candidate->IsPlayer())
    {
        return true;
    }
    UOstraAIBoard* Board = Candidate->GetAIBoard();
    return Board && Board->Aggression.PathExistToStub(Candidate, Owner, Time);
}

// Goes through the count kept for the pass, so that scoring many candidates does not walk the same
// attackers again and again.
int32 AliveAttackers(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = BoardOf(Stub);
    return Board ? Board->GetAliveAttackersCountInPass() : 0;
}

// RunningPass is 0 outside a pass; LastPass keeps the last number given out, so that a new pass
// does not match counts remembered from the one before.
uint32 RunningPass = 0;
uint32 LastPass = 0;

bool IsMesmerized(const UOstraAIStub* Stub)
{
    const UAbilitySystemComponent* Abilities = Stub->GetAbilitySystemComponent();
    // The false argument asks for no error when the tag is not registered.
    return Abilities && Abilities->HasMatchingGameplayTag(FGameplayTag::RequestGameplayTag(FName("Effect.Mesmerized"), false));
}

struct FScoredCandidate
{
    UOstraAIStub* Stub = nullptr;
    double Score = 0.0;
};

// Shared loop behind the three attacker counts, which differ in the test they pass in. Records
// whose weak reference no longer resolves are skipped, not removed, so the size of Attackers can
// exceed any of these counts.
template <typename FCount>
int32 CountAttackers(const FOstraAIBoardFragment_Aggression& Aggression, FCount&& Counts)
{
    int32 Count = 0;
    for (const auto& [Id, Record] : Aggression.Attackers)
    {
        const UOstraAIStub* Attacker = Record.Attacker.Get();
        Count += Attacker && Counts(*Attacker) ? 1 : 0;
    }
    return Count;
}
} // namespace OstraAIBoardTargeting

// Picks in four steps: a forced target that still holds wins outright; otherwise the qualifying
// hostiles and the current target are gathered, scored, sorted from high to low, and walked until
// one passes the last filter. Null means no owner, no candidate, or that the filter turned all of
// them down.
UOstraAIStub* UOstraAIBoard::SelectBestCombatTarget()
{
    UOstraAIStub* Owner = GetAIStub();
    if (!Owner)
    {
        return nullptr;
    }
    const double Time = Now();
    // A forced target that does not qualify right now is passed over but stays set, so it can win
    // again on a later call. One that qualifies but has run out of time is cleared, unless the
    // combat scene tag holds it.
    if (UOstraAIStub* Forced = ForcedTarget.Get(); Forced && OstraAIBoardTargeting::Qualifies(Forced, Owner, Time))
    {
        if (Time < ForcedTargetEndTime || HasTag(TAG_OstraAI_Flag_InCombatScene))
        {
            return Forced;
        }
        SetForcedTarget(nullptr, 0.0f);
    }

    // Reused between calls: the choice runs for every combatant four times a second.
    static thread_local std::vector<OstraAIBoardTargeting::FScoredCandidate> Candidates;
    Candidates.clear();
    // No capture of Candidates is needed, since it has static storage. The check keeps an agent
    // listed twice in Hostiles from being scored twice.
    const auto IsCandidate = [](UOstraAIStub* Stub) {
        return std::any_of(Candidates.begin(), Candidates.end(), [Stub](const OstraAIBoardTargeting::FScoredCandidate& Entry) { return Entry.Stub == Stub; });
    };
    for (const TWeakObjectPtr<UOstraAIStub>& Hostile : Hostiles)
    {
        UOstraAIStub* Stub = Hostile.Get();
        if (OstraAIBoardTargeting::Qualifies(Stub, Owner, Time) && !IsCandidate(Stub))
        {
            Candidates.push_back({Stub});
        }
    }
    UOstraAIStub* Current = Target.Get();
    // The current target may be missing from Hostiles and still deserve a place. Qualifies rejects
    // null, so it must come before the hostility question.
    if (!IsCandidate(Current) && OstraAIBoardTargeting::Qualifies(Current, Owner, Time) && Owner->IsHostileTowards(Current))
    {
        Candidates.push_back({Current});
    }
    if (Candidates.empty())
    {
        return nullptr;
    }

    // With no current target this is 0, and the bonus for less crowded targets below then goes to
    // nobody.
    const int32 TargetsAttackers = OstraAIBoardTargeting::AliveAttackers(Current);
    const UOstraAIStub* Damager = Combat.RecentDamager.Get();
    const FVector From = Owner->GetStubLocation();
    for (OstraAIBoardTargeting::FScoredCandidate& Candidate : Candidates)
    {
        UOstraAIStub* X = Candidate.Stub;
        const UOstraAIBoard* XBoard = OstraAIBoardTargeting::BoardOf(X);
        const bool bPlayer = X->IsPlayer();
        const int32 XAttackers = X == Current ? TargetsAttackers : OstraAIBoardTargeting::AliveAttackers(X);
        // Distance mostly breaks ties: at 10 units it adds about 0.01, at 1000 units about
        // 0.000001. The 0.0001 prevents a division by zero and caps the term at 10000 when both
        // stand on the same spot.
        double Score = 1.0 / (FVector::DistSquared(X->GetStubLocation(), From) + 0.0001);
        if (X == Damager)
        {
            Score += 3.0;
        }
        else if (!XBoard || !XBoard->RecentEvents.AttackHitMe.EventTag.IsValid())
        {
            Score += 1.0;
        }
        if (XBoard && XBoard->GetTarget() == Owner)
        {
            Score += 10.0;
        }
        // The pair is passed in the opposite order to the ticket check further down: here the
        // candidate comes first and the owner last.
        if (UOstraAITicketsController::HoldsTicketFrom(X, TAG_OstraAI_Ticket_Standard, Owner))
        {
            Score += 50.0;
        }
        // Spreads attackers out. If the current target has 3, another agent with 1 gains the bonus
        // (1 + 1 < 3) and one with 2 does not (2 + 1 = 3), while a player with 2 does (2 < 3). The
        // current target can never earn it against its own count.
        if (XAttackers + (bPlayer ? 0 : 1) < TargetsAttackers)
        {
            Score += 20.0;
        }
        if (bPlayer)
        {
            // The penalty outweighs all the bonuses together, so a mesmerized player normally
            // ranks last, yet remains a candidate and can still be chosen when nobody else is
            // left.
            Score += OstraAIBoardTargeting::IsMesmerized(X) ? -9000.0 : 0.0;
            Score += XAttackers == 0 ? 300.0 : 0.0;
            Score += Owner->HasTag(TAG_OstraAI_Def_IsBoss) ? 200.0 : 0.0;
            // Comes on top of the 3 given to any recent damager, so a player who dealt the damage
            // gains 83 in all.
            Score += X == Damager ? 80.0 : 0.0;
        }
        // Keeps the choice from flickering between near-equal targets. For a player the pull is
        // far stronger: one attacker, a held ticket and an attack under way add up to 700.
        if (X == Current)
        {
            Score += 1.0;
            if (bPlayer)
            {
                Score += XAttackers == 1 ? 100.0 : 0.0;
                Score += UOstraAITicketsController::HoldsTicketFrom(Owner, TAG_OstraAI_Ticket_Standard, X) ? 300.0 : 0.0;
                Score += HasActiveActionWithTag(TAG_OstraAI_Action_Attack) ? 300.0 : 0.0;
            }
        }
        Candidate.Score = Score;
        if (UOstraAIBoard* ScoredBoard = OstraAIBoardTargeting::BoardOf(X))
        {
            // Written to the candidate's board, not the owner's, so it holds the score given by
            // whichever agent rated it last.
            ScoredBoard->TargetScore = Score;
        }
    }
    // Stable, so that equal scores keep the candidates' order and runs repeat.
    OstraAI::InsertionSort(Candidates, Candidates.size(),
                           [](const OstraAIBoardTargeting::FScoredCandidate& A, const OstraAIBoardTargeting::FScoredCandidate& B) { return A.Score > B.Score; });
    // An agent of the player's group that already has attackers is passed over for the next best,
    // unless it is the current target. If all candidates are such agents, the result is null even
    // though the list was not empty.
    for (const OstraAIBoardTargeting::FScoredCandidate& Candidate : Candidates)
    {
        const UOstraAIBoard* CandidateBoard = OstraAIBoardTargeting::BoardOf(Candidate.Stub);
        const bool bHasAttackers = CandidateBoard && !CandidateBoard->Aggression.Attackers.IsEmpty();
        if (Candidate.Stub == Current || !Candidate.Stub->IsLeaderOrFollowerOfPlayer() || !bHasAttackers)
        {
            return Candidate.Stub;
        }
    }
    return nullptr;
}

// Stops at the first hit and scores nothing. A player counts here without the targetable test that
// Qualifies applies, so true does not promise that SelectBestCombatTarget will find a target.
bool UOstraAIBoard::HasReachableHostile()
{
    UOstraAIStub* Owner = GetAIStub();
    for (const TWeakObjectPtr<UOstraAIStub>& Hostile : Hostiles)
    {
        UOstraAIStub* Stub = Hostile.Get();
        if (!Stub)
        {
            continue;
        }
        if (Stub->IsPlayer())
        {
            return true;
        }
        if (UOstraAIBoard* Board = Stub->GetAIBoard(); Board && Stub->IsTargetable() && Board->Aggression.PathExistToStub(Stub, Owner))
        {
            return true;
        }
    }
    return false;
}

int32 UOstraAIBoard::GetAliveAttackersCount() const
{
    return OstraAIBoardTargeting::CountAttackers(Aggression, [](const UOstraAIStub& Attacker) { return Attacker.IsAlive(); });
}

int32 UOstraAIBoard::GetAliveAttackersCountInPass() const
{
    const uint32 Pass = OstraAIBoardTargeting::RunningPass;
    if (Pass == 0)
    {
        return GetAliveAttackersCount();
    }
    // The remembered count is good for one pass and one version of the attacker list; a change in
    // either forces a recount. Outside a pass the count is taken fresh each time.
    if (AliveAttackersMemo.Pass != Pass || AliveAttackersMemo.Version != Aggression.AttackersVersion)
    {
        AliveAttackersMemo = {Pass, Aggression.AttackersVersion, GetAliveAttackersCount()};
    }
    return AliveAttackersMemo.Count;
}

// Scope object: counts are remembered from its construction until its destruction. Passes are not
// meant to nest, since the end of an inner one clears the mark for the outer one too, and counting
// then goes back to fresh walks.
FOstraAIAttackerCountPass::FOstraAIAttackerCountPass()
{
    // Never 0, the mark of no pass, when the counter wraps.
    OstraAIBoardTargeting::LastPass = OstraAIBoardTargeting::LastPass + 1 == 0 ? 1 : OstraAIBoardTargeting::LastPass + 1;
    OstraAIBoardTargeting::RunningPass = OstraAIBoardTargeting::LastPass;
}

FOstraAIAttackerCountPass::~FOstraAIAttackerCountPass() { OstraAIBoardTargeting::RunningPass = 0; }

int32 UOstraAIBoard::GetTargetableAttackersCount() const
{
    return OstraAIBoardTargeting::CountAttackers(Aggression, [](const UOstraAIStub& Attacker) { return Attacker.IsTargetable(); });
}

int32 UOstraAIBoard::GetActiveAttackersCount() const
{
    return OstraAIBoardTargeting::CountAttackers(Aggression, [](const UOstraAIStub& Attacker) {
        return IsValid(&Attacker) && Attacker.IsTargetable() && !Attacker.HasTag(TAG_OstraAI_CharacterState_PassiveCombat);
    });
}

// Takes the time from the owner's world, or from the other agent's when there is no owner. Callers
// that test many pairs can read the clock once and use the overload below.
bool FOstraAIBoardFragment_Aggression::PathExistToStub(UOstraAIStub* Owner, UOstraAIStub* Other)
{
    if (!Other)
    {
        return false;
    }
    const UWorld* World = Owner ? Owner->GetWorld() : Other->GetWorld();
    return PathExistToStub(Owner, Other, World ? World->GetTimeSeconds() : 0.0);
}

// Call this on the fragment of Owner's board: answers are stored here under Other's id alone, so a
// different owner would read answers that are not its own.
bool FOstraAIBoardFragment_Aggression::PathExistToStub(UOstraAIStub* Owner, UOstraAIStub* Other, double Time)
{
    if (!Other)
    {
        return false;
    }
    // A tag on either side is enough. It is tested before the cache and its answer is not stored,
    // so adding or removing the tag takes effect at once.
    if (Other->HasTag(TAG_OstraAI_Flag_AllowCombatWithoutPath) || (Owner && Owner->HasTag(TAG_OstraAI_Flag_AllowCombatWithoutPath)))
    {
        return true;
    }
    const uint32 OtherId = Other->GetStubId();
    // The id alone does not settle it: the record must still point to this very agent and must not
    // have expired.
    if (const FOstraAIAggressionPathRecord* Found = PathCache.Find(OtherId); Found && Found->Stub.Get() == Other && Time < double(Found->ExpiryTime))
    {
        return Found->bPathExists;
    }
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const double MaxLength = GetDefault<UOstraAISettings>()->Aggression.MaxPathLengthToOpponent;
    // Custom links count as no path here: a fight is not carried over a jump or a ladder.
    const bool bPath = AI && Owner && AI->TestCombatPathBetweenActors(Owner, Other, float(MaxLength), false, FName("FOstraAIBoardFragment_Aggression::PathExistToStub"));
    // Spread over a range so that the pairs of one fight do not all search again in the same frame.
    const double Draw = double(FMath::Rand()) / 32767.0;
    // A found path is trusted longer than a missing one, so a blocked pair is retried sooner. With
    // Draw at 0.5, a path found at time 100 lasts until 111 and a failure until 102.5.
    const float Expiry = float(Time + (bPath ? 10.0 + 2.0 * Draw : 2.0 + Draw));
    PathCache.Add(OtherId, FOstraAIAggressionPathRecord{Other, bPath, Expiry});
    if (UOstraAIBoard* OtherBoard = Other->GetAIBoard(); OtherBoard && Owner)
    {
        // The answer is taken to hold both ways, so the other agent's board gets it with the same
        // expiry and one search serves the pair.
        OtherBoard->Aggression.PathCache.Add(Owner->GetStubId(), FOstraAIAggressionPathRecord{Owner, bPath, Expiry});
    }
    return bPath;
}
