/*
 * Runs one NPC attack as a latent behavior tree task. ExecuteTask subscribes to the combat
 * component's events, then starts the attack directly or, if the current pattern uses a dash,
 * sends a dash event and leaves the attack to OnDashEnded. The event handlers report through
 * Finish. FMemory holds their delegate handles and the flags that let a result arriving while
 * ExecuteTask is still running be returned by it. The handlers capture a reference to that memory,
 * so Finish, AbortTask and CleanupMemory all unbind them.
 */
#include "AI/BTTask_CombatAttack.h"
#include "AI/BehaviorTreeComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "CombatBTLookups.h"
#include "Data/CombatAttackPattern.h"
#include "Framework/Actor.h"
#include "NPCCombatComponent.h"
#include "NPCOffenseController.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"

#include <new>

QS_IMPLEMENT_CLASS(UBTTask_CombatAttack, "VantrelCombat")

UBTTask_CombatAttack::UBTTask_CombatAttack()
{
    NodeName = "Perform Attack";
    BlackboardKey.AddObjectFilter(AActor::StaticClass());
}

uint16 UBTTask_CombatAttack::GetInstanceMemorySize() const { return sizeof(FMemory); }
// Node memory arrives as raw bytes, so FMemory is constructed in place here and destroyed by hand
// in CleanupMemory.
void UBTTask_CombatAttack::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FMemory(); }
void UBTTask_CombatAttack::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    // The handlers refer to this memory and must be gone before it is destroyed.
    UnbindAll(Memory);
    Memory.~FMemory();
}

void UBTTask_CombatAttack::UnbindAll(FMemory& Memory) const
{
    if (UNPCCombatComponent* Npc = Memory.Npc.Get())
    {
        Npc->Events.OnAttackPerformedNative.Remove(Memory.AttackPerformed);
        Npc->Events.OnAttackMontageEndedNative.Remove(Memory.AttackMontageEnded);
        Npc->Events.OnAttackInterruptedEvent.Remove(Memory.AttackInterrupted);
        if (UAbilitySystemComponent* AbilitySystem = Npc->GetAbilitySystemComponent())
        {
            AbilitySystem->OnAbilityEnded.Remove(Memory.DashEnded);
        }
    }
    // The handles are cleared even when the NPC no longer exists, so a repeated call has nothing
    // stale to remove.
    Memory.AttackPerformed = Memory.AttackMontageEnded = Memory.AttackInterrupted = Memory.DashEnded = FDelegateHandle();
}

void UBTTask_CombatAttack::Finish(UBehaviorTreeComponent& OwnerComp, FMemory& Memory, EBTNodeResult Result) const
{
    UnbindAll(Memory);
    if (UNPCCombatComponent* Npc = Memory.Npc.Get())
    {
        Npc->SetDashAttackInProgress(false);
    }
    // Combat events can fire while ExecuteTask is still on the stack. The result is then only
    // stored, and Done returns it, because a task that has not yet returned InProgress has no
    // latent run to finish.
    if (Memory.bExecuting)
    {
        Memory.bHasResult = true;
        Memory.Result = Result;
        return;
    }
    FinishLatentTask(OwnerComp, Result);
}

// Called after the attack or dash has been started, so a montage end raised during that start does
// not count for this attack. Memory.Npc must be set.
void UBTTask_CombatAttack::BindMontageEnded(UBehaviorTreeComponent& OwnerComp, FMemory& Memory) const
{
    // A montage that ends (or could not play) ends the attack as performed.
    TWeakObjectPtr<UBehaviorTreeComponent> Tree(&OwnerComp);
    Memory.AttackMontageEnded = Memory.Npc->Events.OnAttackMontageEndedNative.AddLambda([this, Tree, &Memory](const FAttackData&) {
        if (Tree.IsValid())
        {
            Finish(*Tree, Memory, EBTNodeResult::Succeeded);
        }
    });
}

EBTNodeResult UBTTask_CombatAttack::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    // Unbinding comes before the reset, since the reset wipes the handles needed to remove
    // handlers of an earlier run.
    UnbindAll(Memory);
    Memory = FMemory();
    UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    if (!Npc)
    {
        return EBTNodeResult::Failed;
    }
    Memory.Npc = Npc;
    UCombatComponentBase* Target = CombatBT::GetTargetInKey(OwnerComp, GetSelectedBlackboardKey());
    Memory.Target = Target;
    // From here until Done runs, Finish records its result instead of ending the task.
    Memory.bExecuting = true;

    TWeakObjectPtr<UBehaviorTreeComponent> Tree(&OwnerComp);
    Memory.AttackPerformed = Npc->Events.OnAttackPerformedNative.AddLambda([this, Tree, &Memory](const FAttackData&) {
        if (Tree.IsValid())
        {
            Finish(*Tree, Memory, EBTNodeResult::Succeeded);
        }
    });
    Memory.AttackInterrupted = Npc->Events.OnAttackInterruptedEvent.AddLambda([this, Tree, &Memory]() {
        if (Tree.IsValid())
        {
            Finish(*Tree, Memory, EBTNodeResult::Failed);
        }
    });

    // Closes the recording phase, and a recorded result wins over the one passed in. If
    // TryAttackTarget raises the performed event before it returns, Finish stores Succeeded, and
    // the InProgress passed here comes back as Succeeded. An immediate failure drops the handlers,
    // while InProgress keeps them for the wait.
    const auto Done = [&Memory, this](EBTNodeResult Result) {
        Memory.bExecuting = false;
        if (Memory.bHasResult)
        {
            return Memory.Result;
        }
        if (Result != EBTNodeResult::InProgress)
        {
            UnbindAll(Memory);
        }
        return Result;
    };

    // A pending counter attack skips both the CanAttackTargetNow check and the dash and goes
    // straight to TryAttackTarget.
    if (Npc->GetCounterLatches().PendingCounterKind == ECounterAttackType::None)
    {
        if (!Npc->CanAttackTargetNow(Target))
        {
            return Done(EBTNodeResult::Failed);
        }
        const UCombatAttackPattern* Pattern = Npc->OffenseController ? Npc->OffenseController->CurrentPattern.Get() : nullptr;
        if (Pattern && Pattern->bUseDash)
        {
            Npc->SetDashAttackInProgress(true);
            UAbilitySystemComponent* AbilitySystem = Npc->GetAbilitySystemComponent();
            if (AbilitySystem)
            {
                const FGameplayTagContainer DashTags(TAG_Abilities_Dash);
                // Cancelling before the handler is bound keeps the end of an older dash from being
                // taken for the end of the new one.
                AbilitySystem->CancelAbilities(&DashTags);
                Memory.DashEnded = AbilitySystem->OnAbilityEnded.AddLambda([this, Tree, &Memory](const FAbilityEndedData& Data) {
                    if (Tree.IsValid())
                    {
                        OnDashEnded(*Tree, Memory, Data);
                    }
                });
            }
            FGameplayEventData Payload;
            Payload.EventTag = TAG_Abilities_Dash;
            Payload.OptionalObject = const_cast<UCombatAttackPattern*>(Pattern);
            if (const UCombatComponentBase* Targeted = Npc->GetTargetedEnemy())
            {
                Payload.Target = Targeted->GetOwner();
            }
            UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Npc->GetOwner(), TAG_Abilities_Dash, Payload);
            // A recorded result means Finish has already unbound everything. Binding now would
            // leave a handler that Done does not remove.
            if (!Memory.bHasResult)
            {
                BindMontageEnded(OwnerComp, Memory);
            }
            return Done(EBTNodeResult::InProgress);
        }
    }
    if (!Npc->TryAttackTarget(Target))
    {
        return Done(EBTNodeResult::Failed);
    }
    // Same guard as in the dash branch: the attack may already have reported while it was being
    // started.
    if (!Memory.bHasResult)
    {
        BindMontageEnded(OwnerComp, Memory);
    }
    return Done(EBTNodeResult::InProgress);
}

void UBTTask_CombatAttack::OnDashEnded(UBehaviorTreeComponent& OwnerComp, FMemory& Memory, const FAbilityEndedData& Data) const
{
    // OnAbilityEnded reports other abilities of this NPC too, so anything without the dash tag is
    // ignored.
    if (!Data.AbilityThatEnded || !Data.AbilityThatEnded->AbilityTags.HasTag(TAG_Abilities_Dash))
    {
        return;
    }
    UNPCCombatComponent* Npc = Memory.Npc.Get();
    if (!Npc)
    {
        return;
    }
    if (UAbilitySystemComponent* AbilitySystem = Npc->GetAbilitySystemComponent())
    {
        // Removed before the attack is tried, so a later dash cannot start a second attack for
        // this run.
        AbilitySystem->OnAbilityEnded.Remove(Memory.DashEnded);
    }
    Memory.DashEnded = FDelegateHandle();
    Npc->SetDashAttackInProgress(false);
    // The attack after the dash: the task goes on waiting for it.
    if (!Data.bWasCancelled && Npc->TryAttackTarget(Memory.Target.Get()))
    {
        // The performed, interrupted and montage handlers are still bound, and one of them will
        // finish the task.
        return;
    }
    if (OwnerComp.IsTaskRunning(*this))
    {
        Finish(OwnerComp, Memory, EBTNodeResult::Failed);
    }
}

EBTNodeResult UBTTask_CombatAttack::AbortTask(UBehaviorTreeComponent&, uint8* NodeMemory)
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    // With the handlers gone, a late attack event cannot finish a task that has already been
    // aborted. The attack itself is not stopped here.
    UnbindAll(Memory);
    if (UNPCCombatComponent* Npc = Memory.Npc.Get())
    {
        Npc->SetDashAttackInProgress(false);
    }
    return EBTNodeResult::Aborted;
}
