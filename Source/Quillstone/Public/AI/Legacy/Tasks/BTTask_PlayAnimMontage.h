#pragma once
// Plays AnimMontage on the NPC's mesh and waits for it: Succeeded when it ends (or at once when it does not start),
// Failed when it is interrupted. An abort stops every montage of the mesh with AnimMontage's blend-out and answers
// Aborted; the end that follows no longer reaches the task.
#include "AI/BTNode.h"
#include "Animation/AnimInstance.h"
#include "Object/WeakObjectPtr.h"

class UAnimMontage;

// One per running tree.
struct FPlayMontageTaskMemory
{
    TWeakObjectPtr<UAnimInstance> AnimInstance;
    UBehaviorTreeComponent* OwnerComp = nullptr;
    // Handed to AnimInstance with this record as payload; unbound (there too) once the run is over, so a late end
    // never reaches a released record.
    FOnMontageEnded MontageEndedDelegate;
};

class UBTTask_PlayAnimMontage : public UBTTaskNode
{
    QS_CLASS(UBTTask_PlayAnimMontage, UBTTaskNode)
public:
    UBTTask_PlayAnimMontage() { NodeName = "Play Animation Montage"; }

    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    EBTNodeResult AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    // "<node name>: '<montage>'", "None" without one.
    FString GetStaticDescription() const override;
    uint16 GetInstanceMemorySize() const override { return sizeof(FPlayMontageTaskMemory); }
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;

    UAnimMontage* AnimMontage = nullptr;

private:
    void OnPlayedMontageEnded(UAnimMontage* Montage, bool bInterrupted, FPlayMontageTaskMemory* Memory);
    // Takes the end delegate back from the animation instance and clears it.
    void UnbindMontageEnded(FPlayMontageTaskMemory& Memory) const;
};
