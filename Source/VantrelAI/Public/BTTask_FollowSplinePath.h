#pragma once
// The behaviour-tree node that walks the AI's pawn along the spline component under its blackboard key (forwards,
// or backwards when the bool under MoveBackwardsBlackboardKey is set) through a follow-spline task. It succeeds at
// once when the pawn stands at the spline's end, and fails when the spline gives no first goal.
#include "AI/BTTask_MoveTo.h"
#include "AI/BlackboardData.h"

class UBTTask_FollowSplinePath : public UBTTask_MoveTo
{
    QS_CLASS(UBTTask_FollowSplinePath, UBTTask_MoveTo)
public:
    UBTTask_FollowSplinePath();

    void InitializeFromAsset(UBehaviorTree& Asset) override;

    // A bool: walk towards the spline's start.
    FBlackboardKeySelector MoveBackwardsBlackboardKey;

protected:
    EBTNodeResult PerformMoveTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    // Reuses a follow-spline task and ends any other (answering none), else makes one; it gets the request and the
    // spline and direction from the blackboard.
    UAITask_MoveTo* PrepareMoveTask(UBehaviorTreeComponent& OwnerComp, UAITask_MoveTo* ExistingTask, const FAIMoveRequest& MoveRequest) override;
};
