/*
 * Plays a montage on the character's mesh and keeps the task in progress until it ends.
 * ExecuteTask binds an end delegate that carries a pointer to the node memory, and
 * OnPlayedMontageEnded turns the ending into the task result. Whether the delegate is bound tells
 * if a run is still waiting, so a new run, an abort and the cleanup all unbind it first.
 */
#include "AI/Legacy/Tasks/BTTask_PlayAnimMontage.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <new>

QS_IMPLEMENT_CLASS(UBTTask_PlayAnimMontage, "Quillstone", [](auto& C) { QS_PROPERTY(C, AnimMontage); })

namespace
{
FPlayMontageTaskMemory& PlayMontageMemoryOf(uint8* NodeMemory) { return *reinterpret_cast<FPlayMontageTaskMemory*>(NodeMemory); }
} // namespace

void UBTTask_PlayAnimMontage::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FPlayMontageTaskMemory(); }

void UBTTask_PlayAnimMontage::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const
{
    // The delegate holds the address of this memory, so it must be unbound before the struct is
    // destroyed.
    UnbindMontageEnded(PlayMontageMemoryOf(NodeMemory));
    PlayMontageMemoryOf(NodeMemory).~FPlayMontageTaskMemory();
}

void UBTTask_PlayAnimMontage::UnbindMontageEnded(FPlayMontageTaskMemory& Memory) const
{
    if (!Memory.MontageEndedDelegate.IsBound())
    {
        return;
    }
    // Unbinding the copy in node memory marks the run as over, even if the animation instance is
    // already gone.
    Memory.MontageEndedDelegate.Unbind();
    UAnimInstance* AnimInstance = Memory.AnimInstance.Get();
    if (AnimInstance && AnimMontage && AnimInstance->Montage_IsActive(AnimMontage))
    {
        // The animation instance was given the delegate separately, so an empty one replaces it
        // there while the montage is active.
        FOnMontageEnded None;
        AnimInstance->Montage_SetEndDelegate(None, AnimMontage);
    }
}

EBTNodeResult UBTTask_PlayAnimMontage::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    const AAIController* Controller = OwnerComp.GetAIOwner();
    const ACharacter* Character = Controller && IsValid(Controller) ? Controller->GetPawn<ACharacter>() : nullptr;
    USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    UAnimInstance* AnimInstance = Mesh ? Mesh->GetAnimInstance() : nullptr;
    if (!AnimInstance || !NodeMemory)
    {
        return EBTNodeResult::Failed;
    }
    FPlayMontageTaskMemory& Memory = PlayMontageMemoryOf(NodeMemory);
    // A leftover binding is removed while the memory still names the animation instance it was
    // made on; the lines below overwrite that.
    UnbindMontageEnded(Memory);
    Memory.OwnerComp = &OwnerComp;
    Memory.AnimInstance = AnimInstance;
    const float Length = AnimInstance->Montage_Play(AnimMontage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
    // A length of zero means there is nothing to wait for, so the task finishes at once and no
    // delegate is bound.
    if (Length == 0.0f)
    {
        return EBTNodeResult::Succeeded;
    }
    Memory.MontageEndedDelegate.BindUObject(this, &UBTTask_PlayAnimMontage::OnPlayedMontageEnded, &Memory);
    AnimInstance->Montage_SetEndDelegate(Memory.MontageEndedDelegate, AnimMontage);
    return EBTNodeResult::InProgress;
}

void UBTTask_PlayAnimMontage::OnPlayedMontageEnded(UAnimMontage*, bool bInterrupted, FPlayMontageTaskMemory* Memory)
{
    // An unbound delegate means that the run was aborted or has already finished, and this late
    // call is ignored.
    if (!Memory || !Memory->MontageEndedDelegate.IsBound())
    {
        return;
    }
    // Unbound before the task is finished, so a repeated call for the same run stops at the check
    // above.
    Memory->MontageEndedDelegate.Unbind();
    if (Memory->OwnerComp)
    {
        // An interrupted montage fails the task; one that plays to its end succeeds.
        FinishLatentTask(*Memory->OwnerComp, bInterrupted ? EBTNodeResult::Failed : EBTNodeResult::Succeeded);
    }
}

EBTNodeResult UBTTask_PlayAnimMontage::AbortTask(UBehaviorTreeComponent&, uint8* NodeMemory)
{
    if (!NodeMemory)
    {
        return EBTNodeResult::Aborted;
    }
    FPlayMontageTaskMemory& Memory = PlayMontageMemoryOf(NodeMemory);
    // Unbound first: the interruption the stop causes belongs to no run any more.
    UnbindMontageEnded(Memory);
    if (UAnimInstance* AnimInstance = Memory.AnimInstance.Get())
    {
        // This stops all montages on the instance, not just the one this task started. The
        // montage's own blend-out time is used, or zero if none is set.
        AnimInstance->StopAllMontages(AnimMontage ? AnimMontage->BlendOut.GetBlendTime() : 0.0f);
    }
    return EBTNodeResult::Aborted;
}

FString UBTTask_PlayAnimMontage::GetStaticDescription() const
{
    return QS::Printf("%s: '%s'", UBTTaskNode::GetStaticDescription().c_str(), AnimMontage ? AnimMontage->GetName().c_str() : "None");
}
