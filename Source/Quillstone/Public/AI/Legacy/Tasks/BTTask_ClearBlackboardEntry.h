#pragma once
// Clears the selected blackboard key, of any key type, and succeeds.
#include "AI/BTNode.h"

class UBTTask_ClearBlackboardEntry : public UBTTask_BlackboardBase
{
    QS_CLASS(UBTTask_ClearBlackboardEntry, UBTTask_BlackboardBase)
public:
    UBTTask_ClearBlackboardEntry() { NodeName = "Clear Blackboard Value"; }

    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
};
