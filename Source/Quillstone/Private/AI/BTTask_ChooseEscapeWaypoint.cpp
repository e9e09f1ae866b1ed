/*
 * Picks a quest spot for the pawn to flee to. The threat, reaction distance and waypoint tag come
 * from blackboard keys named by the controller, and the candidates come from the quest system's
 * observer. The spot whose direction lies closest to straight away from the threat wins, leaving
 * out the spot chosen last time. The choice is written both as the destination and as the next
 * exclusion; failing runs write neither.
 */
#include "AI/Legacy/Tasks/BTTask_ChooseEscapeWaypoint.h"
#include "Framework/WorldContextSubsystem.h"
#include "QuillstoneSharedHelpers.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSpot.h"
#include "QuestSystemInterface.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_IMPLEMENT_CLASS(UBTTask_ChooseEscapeWaypoint, "Quillstone")

namespace
{
using QuillstoneShared::RootLocation;

// The horizontal direction of V; zero for a vector too short to have one.
FVector HorizontalDirection(const FVector& V)
{
    const double SquaredLength = V.SizeSquared2D();
    // The limit applies to the squared length, so vectors of about 0.0001 units or shorter count
    // as having no direction. The negated test also catches NaN, and the division below never sees
    // zero.
    if (!(SquaredLength > double(1e-8f)))
    {
        return FVector();
    }
    const double Length = std::sqrt(SquaredLength);
    return FVector(V.X / Length, V.Y / Length, 0.0);
}
} // namespace

EBTNodeResult UBTTask_ChooseEscapeWaypoint::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    const auto* Controller = Cast<AQuillstoneAIControllerBase>(OwnerComp.GetAIOwner());
    UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    // Without a pawn there is nobody to flee.
    if (!Controller || !Blackboard || !Controller->GetPawn())
    {
        return EBTNodeResult::Failed;
    }
    const FVector NpcLocation = RootLocation(Controller->GetPawn());

    const auto* Threat = Cast<AActor>(Blackboard->GetValueAsObject(Controller->EscapeTargetActorBBKey));
    if (!Threat)
    {
        return EBTNodeResult::Failed;
    }
    const FVector Away = NpcLocation - RootLocation(Threat);
    const FVector AwayXY(Away.X, Away.Y, 0.0);
    const float ReactionDistance = Blackboard->GetValueAsFloat(Controller->EscapeReactionDistanceBBKey);
    // Height counts towards the distance though not towards the direction. An offset of (300, 400,
    // 0) gives 250000, which a reaction distance of 500 just accepts; anything farther means there
    // is no need to flee.
    if (float(AwayXY.SizeSquared() + Away.Z * Away.Z) > ReactionDistance * ReactionDistance)
    {
        return EBTNodeResult::Failed;
    }

    const FName TagName = Blackboard->GetValueAsName(Controller->EscapeWaypointTagBBKey);
    if (TagName.IsNone())
    {
        return EBTNodeResult::Failed;
    }
    const FGameplayTag Tag = FGameplayTag::RequestGameplayTag(TagName, true);

    const auto* Quests = GetSubsystem<UQuestSystemInterface>(Controller);
    UQuestActorObserver* Observer = Quests ? Quests->GetActorObserver() : nullptr;
    if (!Observer)
    {
        return EBTNodeResult::Failed;
    }
    const std::vector<TWeakObjectPtr<UQuestComponent>> Candidates = CollectQuestSpotComponents(*Observer, Tag);
    if (Candidates.empty())
    {
        return EBTNodeResult::Failed;
    }

    constexpr double Largest = std::numeric_limits<float>::max();
    const FName LastKey = Controller->LastEscapeWaypointLocationBBKey;
    // With no earlier choice the excluded point is set at the largest float on each axis, far from
    // where a spot would be, so the loop needs no separate case.
    const FVector Excluded = Blackboard->IsVectorValueSet(LastKey) ? Blackboard->GetValueAsVector(LastKey) : FVector(Largest, Largest, Largest);
    const FVector FleeDirection = HorizontalDirection(AwayXY);

    bool bFound = false;
    float BestAngle = 0.0f;
    FVector Best;
    for (const TWeakObjectPtr<UQuestComponent>& Candidate : Candidates)
    {
        const FVector Spot = RootLocation(Candidate.IsValid() ? Candidate->GetOwner() : nullptr);
        // The exact comparison works on the position stored by the previous run, so a spot that
        // has moved since then is a candidate again.
        if (Spot.X == Excluded.X && Spot.Y == Excluded.Y && Spot.Z == Excluded.Z)
        {
            continue;
        }
        // Clamped: rounding can push the dot product of two unit vectors just past 1 (an exact alignment).
        const float Cosine = std::clamp(float(FleeDirection.Dot(HorizontalDirection(Spot - NpcLocation))), -1.0f, 1.0f);
        // Straight away from the threat gives a cosine of 1 and angle 0, sideways gives 0 and
        // about 1.57, back towards it gives -1 and about 3.14. A zero direction also yields about
        // 1.57.
        const float Angle = std::acos(Cosine);
        // The strict comparison keeps the earlier candidate on a tie. If pawn and threat share a
        // horizontal position all angles are equal, and the first candidate not excluded wins.
        if (!bFound || Angle < BestAngle)
        {
            bFound = true;
            BestAngle = Angle;
            Best = Spot;
        }
    }
    // This is reached when all candidates sit at the excluded position, for instance when the tag
    // has a single spot and it was used last time.
    if (!bFound)
    {
        return EBTNodeResult::Failed;
    }
    Blackboard->SetValueAsVector(Controller->EscapeWaypointLocationBBKey, Best);
    // Remembering the choice makes the next run pick a different position.
    Blackboard->SetValueAsVector(LastKey, Best);
    return EBTNodeResult::Succeeded;
}

// Returns its own list of the live components that carry the tag and belong to a quest spot. As a
// side effect it prunes dead entries from the observer's list.
std::vector<TWeakObjectPtr<UQuestComponent>> UBTTask_ChooseEscapeWaypoint::CollectQuestSpotComponents(UQuestActorObserver& Observer, const FGameplayTag& Tag)
{
    std::vector<TWeakObjectPtr<UQuestComponent>> Result;
    if (!Tag.IsValid())
    {
        return Result;
    }
    // Keys compare by tag name without regard to case, as tags do; the one lookup is the exact match.
    const auto It = Observer.TaggedQuestComponents.find(FQuestActorKey{Tag});
    if (It == Observer.TaggedQuestComponents.end())
    {
        return Result;
    }
    std::vector<TWeakObjectPtr<UQuestComponent>>& Components = It->second.Components;
    for (const TWeakObjectPtr<UQuestComponent>& Component : Components)
    {
        if (Component.IsValid() && Cast<AQuestSpot>(Component->GetOwner()))
        {
            Result.push_back(Component);
        }
    }
    // Only dead entries are dropped. Live components with another kind of owner stay, because the
    // list belongs to the observer.
    std::erase_if(Components, [](const TWeakObjectPtr<UQuestComponent>& Component) { return !Component.IsValid(); });
    return Result;
}
