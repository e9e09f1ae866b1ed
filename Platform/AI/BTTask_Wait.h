#pragma once
// A task that waits WaitTime seconds, give or take a random RandomDeviation, and succeeds.
#include "AI/BTNode.h"

#include <cstddef>

class UBTTask_Wait : public UBTTaskNode
{
    QS_CLASS(UBTTask_Wait, UBTTaskNode)
public:
    UBTTask_Wait() { bNotifyTick = true; }
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;
    uint16 GetInstanceMemorySize() const override { return sizeof(FMemory); }
    // The wait itself, not a class derived from it (whose tick may be its own), lets a running tree count it down.
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    // What the wait itself (ExactClass) starts to count down from when it draws no deviation, which is then its whole
    // execution: a running tree starts it so, without the call. Not above 0 for any other task or start.
    static float PlainStart(const UBTTaskNode& Task)
    {
        if (Task.GetClass() != ExactClass)
        {
            return 0.0f;
        }
        const auto& Wait = static_cast<const UBTTask_Wait&>(Task);
        return Wait.RandomDeviation > 0.0f ? 0.0f : Wait.WaitTime;
    }

    // Seconds; a time of 0 or less succeeds at once.
    float WaitTime = 5.0f;
    float RandomDeviation = 0.0f;

    struct FMemory
    {
        // First: the tree counts it down (bTickCountsDown).
        float RemainingWaitTime = 0.0f;
    };

private:
    [[gnu::noinline]] EBTNodeResult StartWithDeviation(float& Remaining) const;
    // The class of the wait itself, known once a wait has been placed in an asset.
    static inline const UClass* ExactClass = nullptr;
};
static_assert(offsetof(UBTTask_Wait::FMemory, RemainingWaitTime) == 0);
