#pragma once
// Passes while key A's value is greater than key B's, both of one type, read at each search (no observer). Numbers
// and enumerations compare by order; for the key types that can only tell equal from not equal (objects, names,
// vectors...) any difference passes. Keys of different types never pass.
#include "AI/BTNode.h"

class UBTDecorator_BBEntryGreaterThan : public UBTDecorator
{
    QS_CLASS(UBTDecorator_BBEntryGreaterThan, UBTDecorator)
public:
    UBTDecorator_BBEntryGreaterThan() { NodeName = "Check If Blackboard Entry A Is Greater Than B"; }

    void InitializeFromAsset(UBehaviorTree& Asset) override;
    bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;

    FBlackboardKeySelector BlackboardKeyA;
    FBlackboardKeySelector BlackboardKeyB;
};
