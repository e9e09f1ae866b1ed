#pragma once
// Activates an ability of AbilityClass on the NPC's ability system and waits for it: the task succeeds when an
// ability of that class (or a subclass) ends there. An abort cancels the running abilities of the class and drops
// the wait, so no later end can finish a run the task no longer owns.
#include "AI/BTNode.h"
#include "Core/Delegate.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

class UAbilitySystemComponent;
class UGameplayAbility;
struct FAbilityEndedData;

// One per running tree.
struct FUseAbilityTaskMemory
{
    // The wait on AbilitySystem's ability-ended notification; invalid when none.
    FDelegateHandle AbilityEndedHandle;
    TWeakObjectPtr<UAbilitySystemComponent> AbilitySystem;
};

class UBTTask_UseAbility : public UBTTaskNode
{
    QS_CLASS(UBTTask_UseAbility, UBTTaskNode)
public:
    UBTTask_UseAbility() { NodeName = "Use Ability"; }

    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    EBTNodeResult AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    uint16 GetInstanceMemorySize() const override { return sizeof(FUseAbilityTaskMemory); }
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    // A tree that lets the memory go while the ability runs drops the wait with it.
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;

    // The ability to run; none fails the task.
    TSubclassOf<UGameplayAbility> AbilityClass;

private:
    void OnUseAbilityEnded(const FAbilityEndedData& Ended, TWeakObjectPtr<UBehaviorTreeComponent> OwnerComp);
    static void RemoveAbilityEndedSubscription(FUseAbilityTaskMemory& Memory);
};
