#pragma once
// Plays one of the NPC's taunts and finishes when it ends; the NPC carries "Character.State.Taunt" while it plays.
#include "AI/BTNode.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class UAnimInstance;
class UAnimMontage;
class UNPCCombatComponent;

class UBTTask_PlayTauntMontage : public UBTTaskNode
{
    QS_CLASS(UBTTask_PlayTauntMontage, UBTTaskNode)
public:
    UBTTask_PlayTauntMontage() { NodeName = "Play Taunt Montage"; }

    uint16 GetInstanceMemorySize() const override;
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    // Under "Character.State.TargetedByFocusAbility" the taunt is dropped at once (Aborted) and its tag removed;
    // otherwise the abort waits for the montage's end.
    EBTNodeResult AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    struct FMemory
    {
        TWeakObjectPtr<UAnimInstance> AnimInstance;
        TWeakObjectPtr<UAnimMontage> Montage;
        TWeakObjectPtr<UNPCCombatComponent> OwnerComponent;
        FDelegateHandle MontageEnded;
        bool bMontageEndedBound = false;
        bool bAborting = false;
    };

private:
    // Unbinds the end handler and removes the taunt count it added.
    void EndTaunt(FMemory& Memory) const;
};
