/*
 * Plays a taunt montage on the NPC and keeps the taunt state tag on its ability system while the
 * montage runs. ExecuteTask picks and starts the montage, binds the animation instance's end
 * delegate and adds the tag, and EndTaunt takes back both. bMontageEndedBound marks the time in
 * between, so EndTaunt runs at most once per taunt. An abort normally completes only when the
 * montage ends.
 */
#include "AI/BTTask_PlayTauntMontage.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CombatBTLookups.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "Data/EnemyConfig.h"
#include "Framework/Character.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

#include <new>

QS_IMPLEMENT_CLASS(UBTTask_PlayTauntMontage, "VantrelCombat")

uint16 UBTTask_PlayTauntMontage::GetInstanceMemorySize() const { return sizeof(FMemory); }
void UBTTask_PlayTauntMontage::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FMemory(); }
void UBTTask_PlayTauntMontage::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    // A taunt still running at cleanup must give back its tag and drop the handler that refers to
    // this memory.
    if (Memory.bMontageEndedBound)
    {
        EndTaunt(Memory);
    }
    Memory.~FMemory();
}

// Call only while bMontageEndedBound is set. Loose tags are counted, so an extra removal could
// take away a count that something else added.
void UBTTask_PlayTauntMontage::EndTaunt(FMemory& Memory) const
{
    if (UAnimInstance* AnimInstance = Memory.AnimInstance.Get())
    {
        AnimInstance->OnMontageEnded.Remove(Memory.MontageEnded);
    }
    Memory.MontageEnded = FDelegateHandle();
    Memory.bMontageEndedBound = false;
    if (const UNPCCombatComponent* Npc = Memory.OwnerComponent.Get())
    {
        if (UAbilitySystemComponent* AbilitySystem = Npc->GetAbilitySystemComponent())
        {
            AbilitySystem->RemoveLooseGameplayTag(TAG_Character_State_Taunt);
        }
    }
}

EBTNodeResult UBTTask_PlayTauntMontage::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    // The memory survives between runs. A flag left from an earlier abort would make a normal end
    // of this taunt report Aborted.
    Memory.bAborting = false;
    const AAIController* Controller = OwnerComp.GetAIOwner();
    const ACharacter* Character = Controller ? Controller->GetPawn<ACharacter>() : nullptr;
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    UAnimInstance* AnimInstance = Mesh ? Mesh->GetAnimInstance() : nullptr;
    UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    if (!AnimInstance || !Npc)
    {
        return EBTNodeResult::Failed;
    }
    UAnimMontage* Montage = Npc->PickTauntMontage();
    if (!Montage)
    {
        return EBTNodeResult::Failed;
    }
    const FMetricsScalingSettings Metrics = Npc->EnemyConfig ? Npc->EnemyConfig->MetricsScalingSettings : FMetricsScalingSettings();
    const float PlayRate = UCombatBlueprintFunctionLibrary::GetPlayrateForMontage(Montage, Metrics);
    const float Played = UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, Npc->CustomBlendTimesMatrix, Montage, PlayRate,
                                                                              EMontagePlayReturnType::MontageLength, 0.0f, true);
    // A length of zero means that no montage started. The task counts as done, with no handler
    // bound and no tag added, because no end event would come to undo them.
    if (Played == 0.0f)
    {
        return EBTNodeResult::Succeeded;
    }
    Memory.AnimInstance = AnimInstance;
    Memory.Montage = Montage;
    Memory.OwnerComponent = Npc;
    TWeakObjectPtr<UBehaviorTreeComponent> Tree(&OwnerComp);
    Memory.MontageEnded = AnimInstance->OnMontageEnded.AddLambda([this, Tree, &Memory](UAnimMontage* Ended, bool bInterrupted) {
        // The delegate fires for other montages on the same animation instance too, so only the
        // end of the stored one counts.
        if (Ended != Memory.Montage.Get() || !Memory.bMontageEndedBound)
        {
            return;
        }
        // The taunt is closed before the tree is told, so flag and tag are already reset if the
        // tree goes on to run this node again.
        EndTaunt(Memory);
        if (Tree.IsValid())
        {
            // An abort outranks an interruption: if the montage is interrupted after AbortTask was
            // called, the result is Aborted, not Failed.
            FinishLatentTask(*Tree, Memory.bAborting ? EBTNodeResult::Aborted : bInterrupted ? EBTNodeResult::Failed : EBTNodeResult::Succeeded);
        }
    });
    Memory.bMontageEndedBound = true;
    if (UAbilitySystemComponent* AbilitySystem = Npc->GetAbilitySystemComponent())
    {
        AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Taunt);
    }
    return EBTNodeResult::InProgress;
}

// Does not stop the montage. It marks the abort and returns InProgress, and the end handler later
// finishes with Aborted. The abort completes at once when no handler is bound or when the NPC
// carries the focus ability tag.
EBTNodeResult UBTTask_PlayTauntMontage::AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    Memory.bAborting = true;
    const UNPCCombatComponent* Npc = Memory.OwnerComponent.Get();
    const UAbilitySystemComponent* AbilitySystem = Npc ? Npc->GetAbilitySystemComponent() : nullptr;
    if (!Memory.bMontageEndedBound || (AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_TargetedByFocusAbility)))
    {
        // No montage end will come for this taunt: its count goes with the handler, or IsTaunting would stay true.
        if (Memory.bMontageEndedBound)
        {
            EndTaunt(Memory);
        }
        return EBTNodeResult::Aborted;
    }
    return EBTNodeResult::InProgress;
}
