#pragma once
// Runs its branch as many times as the selected integer key says when the branch is entered: N (1..255) runs it
// N times, 0 once. Only the low 8 bits of the key count (256 runs it once), as the count is kept in a byte. The
// key is read again each time the branch is entered from outside, not while it loops. A loop takes no abort mode.
#include "AI/BTNode.h"

// One per running tree.
struct FBBLoopDecoratorMemory
{
    int32 SearchId = 0;
    // Runs still to come, this one included, until 0.
    uint8 RemainingExecutions = 0;
    // World seconds at which the branch was entered.
    double StartTime = 0.0;
};

class UBTDecorator_BBLoop : public UBTDecorator_BlackboardBase
{
    QS_CLASS(UBTDecorator_BBLoop, UBTDecorator_BlackboardBase)
public:
    UBTDecorator_BBLoop();

    void OnNodeActivation(FBehaviorTreeSearchData& SearchData) override;
    // "loops remaining: N".
    void DescribeRuntimeValues(const UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, std::vector<FString>& Values) const override;
    uint16 GetInstanceMemorySize() const override { return sizeof(FBBLoopDecoratorMemory); }
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
};
