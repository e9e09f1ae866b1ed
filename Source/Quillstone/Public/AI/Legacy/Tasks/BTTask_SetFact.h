#pragma once
// Writes a quest fact: Value for an integer fact, else 1 or 0 by bValue. Fails without the quest system.
#include "AI/BTNode.h"
#include "Tags/GameplayTagContainer.h"

class UBTTask_SetFact : public UBTTaskNode
{
    QS_CLASS(UBTTask_SetFact, UBTTaskNode)
public:
    UBTTask_SetFact() { NodeName = "Set Fact"; }

    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    FGameplayTag FactTag;
    // Value is written as it stands; otherwise bValue as 1 or 0 and Value is not read.
    bool bIsIntFact = false;
    int32 Value = 0;
    bool bValue = false;
};
