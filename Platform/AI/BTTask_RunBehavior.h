#pragma once
// A task that runs another tree asset as a subtree of the running tree (see UBehaviorTreeComponent): it finishes
// with the subtree's result, and the subtree runs on the blackboard of the tree that runs it.
#include "AI/BTNode.h"

class UBTTask_RunBehavior : public UBTTaskNode
{
    QS_CLASS(UBTTask_RunBehavior, UBTTaskNode)
public:
    // Fails without an asset.
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    UBehaviorTree* BehaviorAsset = nullptr;
};
