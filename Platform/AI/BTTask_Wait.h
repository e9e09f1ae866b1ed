#pragma once
// A task that waits WaitTime seconds, give or take a random RandomDeviation, and succeeds.
#include "AI/BTNode.h"

class UBTTask_Wait : public UBTTaskNode
{
    QS_CLASS(UBTTask_Wait, UBTTaskNode)
public:
    UBTTask_Wait() { bNotifyTick = true; }
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;
    uint16 GetInstanceMemorySize() const override { return sizeof(FMemory); }

    // Seconds; a time of 0 or less succeeds at once.
    float WaitTime = 5.0f;
    float RandomDeviation = 0.0f;

    struct FMemory
    {
        float RemainingWaitTime = 0.0f;
    };
};
