/*
 * Answers yes or no to the questions that decide whether an agent's reaction may run. A Check gets
 * the owner, the handled-situations entry, the instigator, the ability target and the signalled
 * situation, and reads what it needs from their boards, pawns and the subsystem without changing
 * anything. The one write is in the cooldown condition's OnReactionStarted, whose expiry time on
 * the owner's board its own Check reads later. Missing stubs, boards or pawns are ordinary input,
 * but the answer they give differs from condition to condition, and bInvert does not always reach
 * those cases. Keep that choice in mind when changing a body.
 */
#include "Reactions/OstraAIReactionConditions.h"

#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Framework/CollisionQueries.h"
#include "Framework/MovementComponent.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_AbilityTargetInVisibilityLineTrace, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_AbilityTargetIsCloserThan, "OstraAI", [](auto& S) { QS_PROPERTY(S, Distance); })
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_HasAnyHostile, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorHasDrawnWeapon, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorHasTag, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Tag);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorInFront, "OstraAI", [](auto& S) { QS_PROPERTY(S, AcceptedAngle); })
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorInSight, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorInVisibilityLineTrace, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorIsCloserThan, "OstraAI", [](auto& S) { QS_PROPERTY(S, Distance); })
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorIsVerticallyCloserThan, "OstraAI", [](auto& S) { QS_PROPERTY(S, Distance); })
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorIsDead, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorIsHostile, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorIsNotHostile, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorIsNotFriendly, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorReactsToSituation, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Situations);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_IsPlayerNearInstigator, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Distance);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_IsPlayerInSight, "OstraAI", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_IsFromTransport, "OstraAI", [](auto& S) { QS_PROPERTY(S, CheckTarget); })
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_IsNotFromTransport, "OstraAI", [](auto& S) { QS_PROPERTY(S, CheckTarget); })
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_IsAbleToAlert, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Distance);
    QS_PROPERTY(S, Situation);
    QS_PROPERTY(S, Faction);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorMovingIntoMyDirection, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, MinimalAngle);
    QS_PROPERTY(S, MinimalSpeed);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorNotMovingIntoMyDirection, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_IsNotFollowingSpline, "OstraAI", [](auto& S) { QS_PROPERTY(S, bInvert); })

QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_OwnerHasTag, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Tag);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_InstigatorNotInSight, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_PlayerCloserThan, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Distance);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_NotIgnoringStealing, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_Cooldown, "OstraAI", [](auto& S) { QS_PROPERTY(S, Duration); })
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_SituationNotBlocked, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Situation);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_SignaledBySituation, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Situation);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_IsInCombatCheck, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, CheckTarget);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_IsUnderRoof, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, CheckSize);
})
QS_IMPLEMENT_STRUCT(FOstraAIReactionCondition_RelationCheck, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Checker);
    QS_PROPERTY(S, CheckTarget);
    QS_PROPERTY(S, Attitude);
})

namespace
{
// Folds a missing stub and a stub without a board into one null, so callers need a single test.
const UOstraAIBoard* ConditionBoard(const UOstraAIStub* Stub) { return Stub ? Stub->GetAIBoard() : nullptr; }

// Where the agent is in the world: its pawn's location, else its record's.
FVector ConditionLocation(const UOstraAIStub& Stub)
{
    const APawn* Pawn = Stub.GetPawn();
    return Pawn ? Pawn->GetActorLocation() : Stub.GetStubLocation();
}

// Straight 3D distance between the two locations, height included, with no body radius taken off.
// It needs no pawn on either side, so distance conditions also work for agents that exist only as
// records.
double StubDistance(const UOstraAIStub& A, const UOstraAIStub& B) { return FVector::Dist(ConditionLocation(A), ConditionLocation(B)); }

// Nothing blocks a 5 cm sphere on the visibility channel between the points, the two pawns ignored.
bool SweepIsClear(const UOstraAIStub& From, const FVector& Start, const UOstraAIStub& To)
{
    const APawn* FromPawn = From.GetPawn();
    const APawn* ToPawn = To.GetPawn();
    const UWorld* World = FromPawn ? FromPawn->GetWorld() : nullptr;
    // Both pawns are required here, unlike in StubDistance: without either one the sweep counts as
    // blocked.
    if (!World || !ToPawn)
    {
        return false;
    }
    // The sweep ends at the target pawn's own location and normally starts inside the owner's, so
    // either body would block it if it were not ignored.
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(FromPawn);
    Params.AddIgnoredActor(ToPawn);
    // The engine call returns true on a blocking hit, hence the negation. The end point is the
    // target's actor location, even when the start is a view point.
    return !World->SweepTestByChannel(Start, ToPawn->GetActorLocation(), FQuat::Identity(), ECollisionChannel::ECC_Visibility, FCollisionShape::MakeSphere(5.0f), Params);
}

const UOstraAIStub* PlayerStubForConditions()
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    return AI ? AI->FindPlayerStub() : nullptr;
}

// The stub CheckTarget names, or null.
const UOstraAIStub* CheckedStub(EOstraAIReactionCondition_CheckTarget Target, const UOstraAIStub* Owner, const UOstraAIStub* Instigator,
                                const UOstraAIStub* AbilityTarget)
{
    switch (Target)
    {
    case EOstraAIReactionCondition_CheckTarget::Owner:
        return Owner;
    case EOstraAIReactionCondition_CheckTarget::Instigator:
        return Instigator;
    case EOstraAIReactionCondition_CheckTarget::AbilityTarget:
        return AbilityTarget;
    case EOstraAIReactionCondition_CheckTarget::Player:
        return PlayerStubForConditions();
    }
    // Reached only by a value outside the four cases. Callers treat it like a missing stub.
    return nullptr;
}
} // namespace

// Gives the Check bodies one shared signature, so the parameter names used in them come from here.
// A change to the signature must also be made in InstigatorNotMovingIntoMyDirection, which spells
// it out by hand.
#define OSTRA_AI_CONDITION_CHECK(Kind)                                                                                 \
    bool Kind::Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator,\
                     const UOstraAIStub* AbilityTarget, const FGameplayTag& SignalSituation) const

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_AbilityTargetInVisibilityLineTrace)
{
    const APawn* OwnerPawn = Owner ? Owner->GetPawn() : nullptr;
    // Starts at the pawn's own location, while InstigatorInVisibilityLineTrace starts at its view
    // point, so the two can disagree about the same target behind low cover.
    return AbilityTarget && OwnerPawn && SweepIsClear(*Owner, OwnerPawn->GetActorLocation(), *AbilityTarget);
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_AbilityTargetIsCloserThan)
{
    // The limit itself counts: with Distance 500, a target at exactly 500 passes.
    // InstigatorIsCloserThan uses a strict comparison and would fail there. A missing stub fails.
    return AbilityTarget && Owner && StubDistance(*Owner, *AbilityTarget) <= Distance;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_HasAnyHostile)
{
    const UOstraAIBoard* Board = ConditionBoard(Owner);
    return Board && Board->NumHostiles() > 0;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorHasDrawnWeapon)
{
    const UOstraAIBoard* Board = ConditionBoard(Instigator);
    // Judged only by whether the instigator's board holds a valid weapon; an instigator without a
    // board counts as unarmed.
    return Board && Board->Weapon.IsValid();
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorHasTag)
{
    const UOstraAIBoard* Board = ConditionBoard(Instigator);
    // Comparing with bInvert flips the tag result only. The board test stands outside the
    // comparison, so an instigator without a board fails whether or not bInvert is set.
    return Board && Board->HasTag(Tag, true) != bInvert;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorInFront)
{
    // An angle this close to a full circle accepts every direction, so the test passes before any
    // stub is looked at, even with no owner pawn or no instigator.
    if (AcceptedAngle >= 359.0f)
    {
        return true;
    }
    const APawn* OwnerPawn = Owner ? Owner->GetPawn() : nullptr;
    if (!OwnerPawn || !Instigator)
    {
        return false;
    }
    const FVector Towards = ConditionLocation(*Instigator) - ConditionLocation(*Owner);
    const FVector Forward = OwnerPawn->GetActorForwardVector();
    // Only the X and Y parts are used, so a height difference never matters. Each bearing lies
    // between -180 and 180 degrees, so their difference can reach 360 either way and must be
    // wrapped. With the instigator at 170 and the facing at -170, the raw 340 becomes -20.
    double Delta = (std::atan2(Towards.Y, Towards.X) - std::atan2(Forward.Y, Forward.X)) * 57.295776;
    while (Delta > 180.0)
    {
        Delta -= 360.0;
    }
    while (Delta < -180.0)
    {
        Delta += 360.0;
    }
    // AcceptedAngle is the width of the whole cone, so 90 accepts up to 45 degrees on either side.
    return std::abs(Delta) <= AcceptedAngle * 0.5;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorInSight)
{
    const UOstraAIBoard* Board = ConditionBoard(Owner);
    // Answered from what the owner's board already lists as sensed; no trace is made here.
    return Board && Instigator && Board->HasSensedObject(Instigator);
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorInVisibilityLineTrace)
{
    const APawn* OwnerPawn = Owner ? Owner->GetPawn() : nullptr;
    return Instigator && OwnerPawn && SweepIsClear(*Owner, OwnerPawn->GetPawnViewLocation(), *Instigator);
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorIsCloserThan)
{
    // No instigator means nothing is too far away, so the condition passes. With an instigator but
    // no owner it fails.
    return !Instigator || (Owner && StubDistance(*Owner, *Instigator) < Distance);
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorIsVerticallyCloserThan)
{
    // Only the height difference counts: an instigator 3000 units away on the same level still
    // passes with Distance 200. As above, a missing instigator passes.
    return !Instigator || (Owner && std::abs(ConditionLocation(*Owner).Z - ConditionLocation(*Instigator).Z) < Distance);
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorIsDead)
{
    // Anything that cannot be shown to be alive counts as dead: no instigator, a stub that is not
    // ready, or one without a board. The result is false only for a ready stub with a board whose
    // pawn is not dead.
    return !Instigator || !Instigator->IsReady() || !Instigator->GetAIBoard() || Instigator->IsPawnDead();
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorIsHostile) { return UOstraAISubsystem::GetAttitudeOfStubs(Owner, Instigator) == EOstraAIAttitude::Hostile; }

// The exact opposite of InstigatorIsHostile for the same pair, so every attitude other than
// Hostile passes.
OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorIsNotHostile) { return UOstraAISubsystem::GetAttitudeOfStubs(Owner, Instigator) != EOstraAIAttitude::Hostile; }

// Hostile passes here too, as the test only rules out Friendly.
OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorIsNotFriendly) { return UOstraAISubsystem::GetAttitudeOfStubs(Owner, Instigator) != EOstraAIAttitude::Friendly; }

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorReactsToSituation)
{
    const UOstraAIBoard* Board = ConditionBoard(Instigator);
    if (!Board)
    {
        return false;
    }
    const auto* Running = Board->CurrentReaction.GetPtr<FOstraAIRunningReactionContext>();
    // An instigator with no running reaction gets an empty tag, which the validity test below
    // turns into "does not react".
    const FGameplayTag Situation = Running ? Running->Situation : FGameplayTag();
    // The listed situations are widened by their parents before the exact lookup. Listing A.B.C
    // therefore also accepts a running A.B or A, while listing A.B does not accept a running
    // A.B.C.
    const bool bReacts = Situation.IsValid() && Situations.GetGameplayTagParents().HasTagExact(Situation);
    // With bInvert an idle instigator passes, but one without a board has already failed above.
    return bReacts != bInvert;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_IsPlayerNearInstigator)
{
    const UOstraAIStub* Player = PlayerStubForConditions();
    // The brackets keep bInvert on the distance comparison alone, so a missing player or
    // instigator fails either way. At exactly Distance the player is not near, so the inverted
    // form passes.
    return Player && Instigator && (StubDistance(*Player, *Instigator) < Distance) != bInvert;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_IsPlayerInSight)
{
    const UOstraAIStub* Player = PlayerStubForConditions();
    const UOstraAIBoard* Board = ConditionBoard(Owner);
    // As with the distance test above, bInvert flips only the sensing result; without a player or
    // an owner's board the answer is false in both settings.
    return Player && Board && Board->HasSensedObject(Player) != bInvert;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_IsFromTransport)
{
    const UOstraAIStub* Checked = CheckedStub(CheckTarget, Owner, Instigator, AbilityTarget);
    // The tag is read only once the stub is ready. Until then the stub counts as not from a
    // transport.
    return Checked && Checked->IsReady() && Checked->HasTag(TAG_OstraAI_Transport);
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_IsNotFromTransport)
{
    const UOstraAIStub* Checked = CheckedStub(CheckTarget, Owner, Instigator, AbilityTarget);
    // Not a plain negation of IsFromTransport: both need a stub to check, so when CheckTarget
    // names a missing one, both fail.
    return Checked && !(Checked->IsReady() && Checked->HasTag(TAG_OstraAI_Transport));
}

// "OstraAI.Situation.GotAlerted" is declared by the project's tag list, not natively.
FOstraAIReactionCondition_IsAbleToAlert::FOstraAIReactionCondition_IsAbleToAlert() : Situation(FGameplayTag::RequestGameplayTag(FName("OstraAI.Situation.GotAlerted"), false)) {}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_IsAbleToAlert)
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!AI || !Owner)
    {
        // With nobody to ask from or no subsystem, the answer is "not able to alert", which
        // bInvert turns into a pass.
        return bInvert;
    }
    std::vector<UOstraAIStub*> Nearby;
    AI->GetFactionStubsInRange(ConditionLocation(*Owner), Distance, FGameplayTagContainer(Faction), Nearby, true);
    for (const UOstraAIStub* Candidate : Nearby)
    {
        const UOstraAIBoard* Board = ConditionBoard(Candidate);
        // A listener counts only if it is free to respond: it has a board, is not in combat, runs
        // no reaction and has one for Situation. The first such agent settles the result.
        if (Board && !Candidate->IsInCombat() && !Board->HasActiveReaction() && Candidate->HasReactionForSituation(Situation))
        {
            return !bInvert;
        }
    }
    return bInvert;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorMovingIntoMyDirection)
{
    const APawn* OwnerPawn = Owner ? Owner->GetPawn() : nullptr;
    const APawn* InstigatorPawn = Instigator ? Instigator->GetPawn() : nullptr;
    if (!OwnerPawn || !InstigatorPawn)
    {
        return false;
    }
    const auto RootLocation = [](const APawn& Pawn) {
        const USceneComponent* Root = Pawn.GetRootComponent();
        return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
    };
    // Leaves a vector of almost no length unchanged, which avoids dividing by zero when the pawns
    // share a spot or the instigator stands still.
    const auto Normalised = [](FVector Vector) { return Vector.SizeSquared() > 1e-8 ? Vector / Vector.Size() : Vector; };
    const UMovementComponent* Movement = InstigatorPawn->FindComponentByClass<UMovementComponent>();
    const FVector Velocity = Movement ? Movement->Velocity : FVector::ZeroVector();
    // Speed is the full 3D length, so falling counts as moving. An instigator without a movement
    // component has zero velocity and fails for any MinimalSpeed above 0.
    if (Velocity.Size() < MinimalSpeed)
    {
        return false;
    }
    const FVector Towards = Normalised(RootLocation(*OwnerPawn) - RootLocation(*InstigatorPawn));
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN
    // and the comparison below would fail for an instigator heading straight at the owner.
    const float Cosine = std::clamp(float(Towards.Dot(Normalised(Velocity))), -1.0f, 1.0f);
    // MinimalAngle works as an upper limit, measured from the line to the owner: 30 accepts
    // headings up to 30 degrees off on any side. If MinimalSpeed is 0, a standing instigator has
    // cosine 0, so it is treated as 90 degrees off.
    return std::acos(Cosine) * 57.2957763671875f <= MinimalAngle;
}

bool FOstraAIReactionCondition_InstigatorNotMovingIntoMyDirection::Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry,
                                                                         const UOstraAIStub* Instigator, const UOstraAIStub* AbilityTarget,
                                                                         const FGameplayTag& SignalSituation) const
{
    // The class name in the call is essential, since a plain Check would call this same function
    // again without end. Because the whole result is negated, a missing pawn or an instigator that
    // is too slow passes.
    return !FOstraAIReactionCondition_InstigatorMovingIntoMyDirection::Check(Owner, Entry, Instigator, AbilityTarget, SignalSituation);
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_IsNotFollowingSpline)
{
    const UOstraAIBoard* Board = ConditionBoard(Owner);
    // The first negation applies before the comparison: without bInvert the check passes when
    // there is no valid spline, with it when there is one. A missing board fails in both settings.
    return Board && !Board->Leader.TargetSpline.IsValid() != bInvert;
}


OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_OwnerHasTag)
{
    // An absent or uninitialised owner is treated as lacking the tag, so with bInvert it passes.
    // InstigatorHasTag differs, as it fails without a board in both settings.
    const bool bHas = Owner && (Owner->StubState & UOstraAIStub::StubStateInitialized) != 0 && Owner->HasTag(Tag);
    return bHas != bInvert;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_InstigatorNotInSight)
{
    const UOstraAIBoard* Board = ConditionBoard(Owner);
    // The exact opposite of InstigatorInSight: with no board or no instigator there is nothing in
    // sight, so it passes.
    return !(Board && Instigator && Board->HasSensedObject(Instigator));
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_PlayerCloserThan)
{
    const UOstraAIStub* Player = PlayerStubForConditions();
    // The player must have a pawn here, although the distance could be taken from the record; the
    // owner need not have one.
    if (!Owner || !Player || !Player->GetPawn())
    {
        return false;
    }
    const double Between = StubDistance(*Owner, *Player);
    // Both comparisons are strict, so a player at exactly Distance fails with and without bInvert.
    return bInvert ? Between > Distance : Between < Distance;
}

// A missing owner ignores nothing, so the condition passes.
OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_NotIgnoringStealing) { return !(Owner && Owner->HasTag(TAG_OstraAI_Flag_IgnoreStealing)); }

namespace
{
// The world's game time, the same clock for writing and testing a cooldown. Without a world it is
// 0.
double ConditionNow(const UOstraAIStub* Owner)
{
    const UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    return World ? World->GetTimeSeconds() : 0.0;
}
} // namespace

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_Cooldown)
{
    const UOstraAIBoard* Board = ConditionBoard(Owner);
    // The empty iterator only gives both branches one type. It must never be compared with the
    // map's end, which is why the next line tests Board and Entry first.
    const auto Found = Board && Entry ? Board->ReactionCooldowns.find(Entry) : decltype(Board->ReactionCooldowns.end()){};
    // Passes when no cooldown can be looked up or none was recorded, and again from the very
    // moment the stored time is reached.
    return !Board || !Entry || Found == Board->ReactionCooldowns.end() || Found->second <= ConditionNow(Owner);
}

// Must run when the reaction starts, or the Check above never finds a cooldown. It alters the
// owner's board, not the condition itself, which can therefore stay const.
void FOstraAIReactionCondition_Cooldown::OnReactionStarted(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry) const
{
    if (UOstraAIBoard* Board = Owner ? Owner->GetAIBoard() : nullptr; Board && Entry)
    {
        // Stores the end time rather than the start: a reaction begun at 100 with Duration 30 is
        // held back until 130. The key is the entry's address on this agent's board, so other
        // agents and other entries keep their own times.
        Board->ReactionCooldowns[Entry] = ConditionNow(Owner) + Duration;
    }
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_SituationNotBlocked)
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr;
    // An unset situation or a missing controller fails regardless of bInvert.
    if (!Situation.IsValid() || !Reactions)
    {
        return false;
    }
    // Equality does the flipping here: without bInvert the result must be "not blocked". The
    // controller combines the agent's own filter, its community object and its formation.
    return Reactions->IsSituationBlocked(Owner, Situation) == bInvert;
}

// The tags must be equal; a signal for a child of Situation does not match.
OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_SignaledBySituation) { return (SignalSituation == Situation) != bInvert; }

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_IsInCombatCheck)
{
    const UOstraAIStub* Checked = CheckedStub(CheckTarget, Owner, Instigator, AbilityTarget);
    if (!Checked || !UOstraAISubsystem::Get())
    {
        // An unknown stub counts as not in combat, so it passes only with bInvert.
        return bInvert;
    }
    return Checked->IsInCombat() != bInvert;
}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_IsUnderRoof)
{
    const APawn* Pawn = Owner ? Owner->GetPawn() : nullptr;
    const UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
    if (!World)
    {
        return false;
    }
    // How high a roof may be above the owner.
    constexpr double RoofHeight = 2000.0;
    // The owner's pawn is ignored because the centre trace starts inside it.
    const FCollisionQueryParams Params(FName("FOstraAIReactionCondition_IsUnderRoof"), false, Pawn);
    const FVector Location = Pawn->GetActorLocation();
    // The centre and four points CheckSize away along the world axes; they do not turn with the
    // pawn.
    const FVector Offsets[] = {FVector(0.0, 0.0, 0.0), FVector(CheckSize, 0.0, 0.0), FVector(-CheckSize, 0.0, 0.0), FVector(0.0, CheckSize, 0.0),
                               FVector(0.0, -CheckSize, 0.0)};
    // All five upward traces must hit something, and the first open one ends the search. An owner
    // at the edge of a roof, with one point outside it, is therefore not under it.
    const bool bCovered = std::all_of(std::begin(Offsets), std::end(Offsets), [&](const FVector& Offset) {
        const FVector Start = Location + Offset;
        return World->LineTraceTestByChannel(Start, Start + FVector(0.0, 0.0, RoofHeight), ECollisionChannel::ECC_WorldStatic, Params);
    });
    return bCovered != bInvert;
}

FOstraAIReactionCondition_RelationCheck::FOstraAIReactionCondition_RelationCheck() : Attitude(EOstraAIAttitude::Friendly) {}

OSTRA_AI_CONDITION_CHECK(FOstraAIReactionCondition_RelationCheck)
{
    const UOstraAIStub* From = CheckedStub(Checker, Owner, Instigator, AbilityTarget);
    const UOstraAIStub* To = CheckedStub(CheckTarget, Owner, Instigator, AbilityTarget);
    // Compares the chosen roles, not the stubs: Owner against Owner is refused even with bInvert,
    // while Instigator and Player pass this test even if both turn out to be the same agent.
    if (Checker == CheckTarget || !From || !To)
    {
        return false;
    }
    // One direction only: how Checker regards CheckTarget, which may differ from the reverse.
    return (From->GetAttitudeTowards(To) == Attitude) != bInvert;
}

#undef OSTRA_AI_CONDITION_CHECK
