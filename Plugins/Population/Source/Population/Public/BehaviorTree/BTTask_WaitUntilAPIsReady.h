#pragma once
// Waits until the target action point's slot montage has loaded. Fails when the target is no action point, when
// the point's slot is missing, or when its conditions fail (the stub is then asked for another action point);
// succeeds at once when the montage is there (or the slot has none), else starts the load and finishes with it:
// Succeeded when the montage arrived, Failed when the load ended without it.
#include "AI/BTNode.h"
#include "Object/WeakObjectPtr.h"

#include <new>

class UActionSlotComponent;

class UBTTask_WaitUntilAPIsReady : public UBTTaskNode
{
    QS_CLASS(UBTTask_WaitUntilAPIsReady, UBTTaskNode)
public:
    UBTTask_WaitUntilAPIsReady() { bNotifyTick = true; }
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;
    uint16 GetInstanceMemorySize() const override { return sizeof(FMemory); }
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override { new (NodeMemory) FMemory(); }
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override { reinterpret_cast<FMemory*>(NodeMemory)->~FMemory(); }

    struct FMemory
    {
        TWeakObjectPtr<UActionSlotComponent> Slot;
    };
};
