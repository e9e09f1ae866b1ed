/*
 * Scores candidate locations of an environment query in three ways: by the number of fighting,
 * non-friendly agents around them, by how far they lie ahead of a facing direction, and by the
 * side of the line to the player they lie on. Each test takes its reference from the query's
 * owner, works out what is the same for all items once, and then gives every item a score. Without
 * an owner actor a test returns before scoring anything. The direction tests compare unit vectors,
 * so their scores do not depend on distance.
 */
#include "FocusEnvQueryTests.h"
#include "FocusAbilitiesSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubComponent.h"
#include "Framework/Actor.h"
#include "Framework/CollisionQueries.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelFocusSharedHelpers.h"

#include <set>

QS_IMPLEMENT_CLASS(UEnvQueryTest_CountActorsInSphere, "VantrelFocus", [](auto& C) {
    QS_PROPERTY(C, SphereRadius);
    QS_PROPERTY(C, MinActors);
    QS_PROPERTY(C, MaxActors);
})
QS_IMPLEMENT_CLASS(UEnvQueryTest_FocusAbilitySequenceCustomDot2D, "VantrelFocus", [](auto& C) { QS_PROPERTY(C, bUseTargetActorDirection); })
QS_IMPLEMENT_CLASS(UEnvQueryTest_LeftOrRightOfTargetDot, "VantrelFocus")

namespace
{
// Unit length, except that a vector of squared length 1 stays as it is and one below 1e-8 becomes zero.
FVector UnitOrZero(const FVector& V)
{
    const double Squared = V.SizeSquared();
    if (Squared == 1.0)
    {
        return V;
    }
    // A squared length of 1e-8 is a length of 0.0001. Returning zero avoids dividing by almost
    // nothing and makes an item on top of the reference point score 0.
    return Squared < 1e-8 ? FVector::ZeroVector() : V / std::sqrt(Squared);
}

// Has to be applied before UnitOrZero; dropping the height afterwards would leave a vector shorter
// than 1.
FVector Flat(const FVector& V) { return FVector(V.X, V.Y, 0.0); }

// An actor without a root component is treated as having a default transform.
FTransform RootTransformOf(const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root ? Root->GetComponentTransform() : FTransform();
}

using VantrelFocusShared::AgentOf;

// Either sign of death is enough: the tag on the pawn's ability system or the flag on the agent's
// board. A missing ability system or board does not count as dead.
bool IsAgentAlive(const UOstraAIStub* Agent)
{
    if (!IsValid(Agent))
    {
        return false;
    }
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Agent->GetPawn());
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_Dead))
    {
        return false;
    }
    const UOstraAIBoard* Board = Agent->GetAIBoard();
    return !(Board && Board->bIsDead);
}

// Friendly only when both are friendly to each other, hostile when either is hostile, else neutral.
EOstraAIAttitude MutualAttitude(const UOstraAIStub* A, const UOstraAIStub* B)
{
    // A missing agent is neutral, so without a player agent the sphere count leaves nobody out as
    // friendly.
    if (!A || !B)
    {
        return EOstraAIAttitude::Neutral;
    }
    const EOstraAIAttitude Forward = A->GetAttitudeTowards(B);
    const EOstraAIAttitude Backward = B->GetAttitudeTowards(A);
    if (Forward == EOstraAIAttitude::Hostile || Backward == EOstraAIAttitude::Hostile)
    {
        return EOstraAIAttitude::Hostile;
    }
    return Forward == EOstraAIAttitude::Friendly && Backward == EOstraAIAttitude::Friendly ? EOstraAIAttitude::Friendly : EOstraAIAttitude::Neutral;
}
} // namespace

// Limits the test to items that have a location, which RunTest reads from each of them.
UEnvQueryTest_CountActorsInSphere::UEnvQueryTest_CountActorsInSphere() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }

void UEnvQueryTest_CountActorsInSphere::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const auto* Querier = Cast<AActor>(QueryInstance.GetOwner());
    UWorld* World = Querier ? Querier->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    // With the console variable at 0 or below there is no AI subsystem, and each item is still
    // scored, with a count of 0.
    const UOstraAISubsystem* AI = CVarOstraAISubsystem.GetValueOnGameThread() > 0 ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    const UOstraAIStub* PlayerAgent = AI ? AI->FindPlayerStub() : nullptr;
    std::vector<FOverlapResult> Overlaps;
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        int32 Count = 0;
        if (AI)
        {
            World->OverlapMultiByChannel(Overlaps, QueryInstance.GetItemAsLocation(It.GetIndex()), FQuat::Identity(), ECollisionChannel::ECC_Pawn,
                                         FCollisionShape::MakeSphere(SphereRadius));
            // An actor overlapped through several components counts once.
            std::set<const AActor*> Counted;
            for (const FOverlapResult& Overlap : Overlaps)
            {
                const AActor* Actor = Overlap.Actor.Get();
                const UOstraAIStub* Agent = Actor && Actor != Querier ? AgentOf(Actor) : nullptr;
                // The insert stands last, so only actors that pass the other checks enter the set.
                // It fails for an actor already there: three overlapped components of one enemy
                // add 1.
                if (Agent && IsAgentAlive(Agent) && Agent->IsInCombat() && MutualAttitude(Agent, PlayerAgent) != EOstraAIAttitude::Friendly &&
                    Counted.insert(Actor).second)
                {
                    ++Count;
                }
            }
        }
        // The raw count is the score, with MinActors and MaxActors as the limits of the filter.
        It.SetScore(TestPurpose, FilterType, float(Count), MinActors, MaxActors);
    }
}

UEnvQueryTest_FocusAbilitySequenceCustomDot2D::UEnvQueryTest_FocusAbilitySequenceCustomDot2D() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }

FText UEnvQueryTest_FocusAbilitySequenceCustomDot2D::GetDescriptionTitle() const { return FText::FromString("Focus Ability Sequence Target Dot2D"); }

void UEnvQueryTest_FocusAbilitySequenceCustomDot2D::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const auto* Querier = Cast<AActor>(QueryInstance.GetOwner());
    if (!Querier)
    {
        return;
    }
    // The querier's root is the fallback; a running sequence replaces it below when it can supply
    // a root transform.
    FTransform Origin = RootTransformOf(*Querier);
    const UWorld* World = Querier->GetWorld();
    if (const UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr)
    {
        FTransform SequenceRoot;
        if (Focus->GetCurrentSequenceRootTransformWithDirectionToPlayer(SequenceRoot))
        {
            Origin = SequenceRoot;
        }
    }
    if (bUseTargetActorDirection)
    {
        // Replaces only the rotation. Directions to the items still start at the sequence root's
        // location when there is one.
        Origin.SetRotation(RootTransformOf(*Querier).GetRotation());
    }
    const FVector Facing = UnitOrZero(Flat(Origin.GetRotation().RotateVector(FVector::ForwardVector())));
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const FVector Direction = UnitOrZero(Flat(QueryInstance.GetItemAsLocation(It.GetIndex()) - Origin.GetLocation()));
        // The score is the cosine of the flat angle between facing and item: 1 straight ahead, 0.5
        // at 60 degrees, 0 to the side and -1 behind.
        It.SetScore(TestPurpose, FilterType, float(Facing.Dot(Direction)), 1.0f, 1.0f);
    }
}

UEnvQueryTest_LeftOrRightOfTargetDot::UEnvQueryTest_LeftOrRightOfTargetDot() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }

void UEnvQueryTest_LeftOrRightOfTargetDot::RunTest(FEnvQueryInstance& QueryInstance) const
{
    const auto* Querier = Cast<AActor>(QueryInstance.GetOwner());
    if (!Querier)
    {
        return;
    }
    const FTransform QuerierRoot = RootTransformOf(*Querier);
    const UWorld* World = Querier->GetWorld();
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    const UOstraAIStub* PlayerAgent = AI ? AI->FindPlayerStub() : nullptr;
    const APlayerController* PlayerController = World ? World->GetFirstPlayerController() : nullptr;
    const AActor* PlayerPawn = PlayerController ? PlayerController->GetPawn() : nullptr;
    // The querier's own right side is the axis as long as there is no player agent.
    FVector Axis = QuerierRoot.GetRotation().RotateVector(FVector::RightVector());
    if (PlayerAgent)
    {
        const FVector PlayerLocation = PlayerPawn ? RootTransformOf(*PlayerPawn).GetLocation() : FVector::ZeroVector();
        // Up crossed with the direction to the player points to the right as seen by a querier
        // looking at the player. With the player along +X the axis is +Y, so an item at +Y scores
        // 1 and one at -Y scores -1. A player straight above or below gives a zero axis and a
        // score of 0 for each item.
        Axis = UnitOrZero(FVector(0, 0, 1).Cross(UnitOrZero(PlayerLocation - QuerierRoot.GetLocation())));
    }
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        // The height stays in this direction and lowers the score: an offset of (0, 3, 4) against
        // the axis +Y gives 0.6.
        const FVector Direction = UnitOrZero(QueryInstance.GetItemAsLocation(It.GetIndex()) - QuerierRoot.GetLocation());
        It.SetScore(TestPurpose, FilterType, float(Axis.Dot(Direction)), -1.0f, 1.0f);
    }
}
