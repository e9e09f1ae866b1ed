#pragma once
// Passes when "TargetCommunityObject" is an action point whose conditions hold and whose slot ("APSlotIndex") is
// ready: a point used without a slot passes only when it has none; a slot whose montage is not loaded fails and
// starts its load (unless one runs already).
#include "AI/BTNode.h"
#include "Object/WeakObjectPtr.h"

#include <new>

class UActionSlotComponent;

class UBTDecorator_IsAPReady : public UBTDecorator_BlackboardBase
{
    QS_CLASS(UBTDecorator_IsAPReady, UBTDecorator_BlackboardBase)
public:
    bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    uint16 GetInstanceMemorySize() const override { return sizeof(FMemory); }
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override { new (NodeMemory) FMemory(); }
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override { reinterpret_cast<FMemory*>(NodeMemory)->~FMemory(); }

    struct FMemory
    {
        // The slot tested last.
        TWeakObjectPtr<UActionSlotComponent> Slot;
    };
};
