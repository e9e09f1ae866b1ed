/*
 * Behavior tree task that sends the AI along the spline held in one blackboard key, in the
 * direction held in another. PerformMoveTask computes a first goal, which decides between failing,
 * succeeding at once and running the move. PrepareMoveTask hands the spline and direction to a
 * UAITask_FollowSpline, which then picks the later goals itself.
 */
#include "BTTask_FollowSplinePath.h"

#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/PathFollowingComponent.h"
#include "AITask_FollowSpline.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTTask_FollowSplinePath, "VantrelAI", [](auto& C) { QS_PROPERTY(C, MoveBackwardsBlackboardKey); })

UBTTask_FollowSplinePath::UBTTask_FollowSplinePath()
{
    NodeName = "Follow Spline";
    bUsePathfinding = true;
    bObserveBlackboardValue = true;
    // The inherited key types are dropped first, so that only a spline component can be chosen.
    BlackboardKey.AllowedTypes.clear();
    BlackboardKey.AddObjectFilter(USplineComponent::StaticClass());
    MoveBackwardsBlackboardKey.AddBoolFilter();
}

void UBTTask_FollowSplinePath::InitializeFromAsset(UBehaviorTree& Asset)
{
    Super::InitializeFromAsset(Asset);
    // This key belongs to this class, so it is resolved here against the tree's blackboard.
    MoveBackwardsBlackboardKey.ResolveSelectedKey(GetBlackboardAsset());
}

EBTNodeResult UBTTask_FollowSplinePath::PerformMoveTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    AAIController* Controller = OwnerComp.GetAIOwner();
    const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    if (!Controller || !Blackboard)
    {
        return EBTNodeResult::Failed;
    }
    FAIMoveRequest Request = MakeMoveRequest(*Controller);
    Request.SetUsePathfinding(true);
    // With a key of another type the request goes on as MakeMoveRequest built it.
    if (BlackboardKey.SelectedKeyType == EBlackboardKeyType::Object)
    {
        const auto* Spline = Cast<USplineComponent>(Blackboard->GetValueAsObject(GetSelectedBlackboardKey()));
        const bool bBackwards = Blackboard->GetValueAsBool(MoveBackwardsBlackboardKey.SelectedKeyName);
        FVector Goal;
        const EFollowSplineGoalResult Result = VantrelAI::ComputeFollowSplineGoal(Controller, Spline, bBackwards, Goal, 0.0f);
        // No first goal: there is nowhere to walk to (an origin goal would send the pawn across the world).
        if (Result == EFollowSplineGoalResult::NoGoal)
        {
            return EBTNodeResult::Failed;
        }
        Request.SetGoalLocation(Goal);
        const UPathFollowingComponent* Following = Controller->GetPathFollowingComponent();
        // Only the end counts as done. An intermediate goal that is already reached still starts
        // the walk, because more of the spline lies ahead.
        if (Result == EFollowSplineGoalResult::EndReached && Following && Following->HasReached(Request))
        {
            return EBTNodeResult::Succeeded;
        }
    }
    return RunMoveTask(OwnerComp, NodeMemory, Request);
}

UAITask_MoveTo* UBTTask_FollowSplinePath::PrepareMoveTask(UBehaviorTreeComponent& OwnerComp, UAITask_MoveTo* ExistingTask, const FAIMoveRequest& MoveRequest)
{
    AAIController* Controller = OwnerComp.GetAIOwner();
    auto* Task = Cast<UAITask_FollowSpline>(ExistingTask);
    if (ExistingTask && !Task)
    {
        // A task of another class cannot follow a spline, so it is ended and this call yields no
        // task.
        ExistingTask->EndTask();
        return nullptr;
    }
    if (!Controller)
    {
        return nullptr;
    }
    if (!Task)
    {
        // An existing follow task is reused with the new request; a new one is made only when
        // there is none.
        Task = UAITask::NewAITask<UAITask_FollowSpline>(*Controller, FName("Behavior"));
    }
    Task->SetUp(*Controller, MoveRequest);
    const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    // Read again on each call, so a reused task picks up a spline or direction that has changed on
    // the blackboard. Without a blackboard the spline is null and the direction forwards.
    Task->FollowedSpline = Blackboard ? Cast<USplineComponent>(Blackboard->GetValueAsObject(GetSelectedBlackboardKey())) : nullptr;
    Task->bMoveBackwards = Blackboard && Blackboard->GetValueAsBool(MoveBackwardsBlackboardKey.SelectedKeyName);
    return Task;
}
