#pragma once
// The attack of a combat behaviour tree: the NPC attacks the fighter under BlackboardKey, dashing first when the
// current attack pattern asks for a dash, and the task finishes with the attack: Succeeded once it is performed
// (or its montage ends), Failed when it is interrupted or cannot start.
#include "AI/BTNode.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class UCombatComponentBase;
class UNPCCombatComponent;
struct FAbilityEndedData;

class UBTTask_CombatAttack : public UBTTask_BlackboardBase
{
    QS_CLASS(UBTTask_CombatAttack, UBTTask_BlackboardBase)
public:
    UBTTask_CombatAttack();

    uint16 GetInstanceMemorySize() const override;
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    EBTNodeResult AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    struct FMemory
    {
        TWeakObjectPtr<UNPCCombatComponent> Npc;
        TWeakObjectPtr<UCombatComponentBase> Target;
        FDelegateHandle AttackPerformed;
        FDelegateHandle AttackMontageEnded;
        FDelegateHandle AttackInterrupted;
        FDelegateHandle DashEnded;
        // While ExecuteTask runs, a result the events give is kept here and returned by it.
        bool bExecuting = false;
        bool bHasResult = false;
        EBTNodeResult Result{};
    };

private:
    void Finish(UBehaviorTreeComponent& OwnerComp, FMemory& Memory, EBTNodeResult Result) const;
    void UnbindAll(FMemory& Memory) const;
    void BindMontageEnded(UBehaviorTreeComponent& OwnerComp, FMemory& Memory) const;
    void OnDashEnded(UBehaviorTreeComponent& OwnerComp, FMemory& Memory, const FAbilityEndedData& Data) const;
};
