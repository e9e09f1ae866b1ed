#pragma once
// A task that runs a subtree the game injects by tag: the one set for InjectionTag in the running tree's slots,
// else its default. The subtree runs until the task is finished or aborted.
#include "AI/BTNode.h"
#include "Tags/GameplayTagContainer.h"

class UBTTask_RunBehaviorDynamic : public UBTTaskNode
{
    QS_CLASS(UBTTask_RunBehaviorDynamic, UBTTaskNode)
public:
    // Fails with neither a slot's subtree nor a default.
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    // Matched exactly against the slots' tags.
    FGameplayTag InjectionTag;
    UBehaviorTree* DefaultBehaviorAsset = nullptr;
};
