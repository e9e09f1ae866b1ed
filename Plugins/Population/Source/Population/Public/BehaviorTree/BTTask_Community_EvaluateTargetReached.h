#pragma once
// Writes whether the pawn stands at its target ("ExactMoveToLocation" or "ResolvedMoveToLocation") into
// "TargetCommunityObjectReached"; false without a pawn or a target. Always succeeds.
#include "AI/BTNode.h"

class UBTTask_Community_EvaluateTargetReached : public UBTTaskNode
{
    QS_CLASS(UBTTask_Community_EvaluateTargetReached, UBTTaskNode)
public:
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
};
