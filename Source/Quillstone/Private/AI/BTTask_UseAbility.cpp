/*
 * Activates an ability of a given class on the pawn and stays in progress until one of that class
 * ends. ExecuteTask subscribes to the ability system's end event, and OnUseAbilityEnded picks out
 * the matching class and finishes the task. The subscription handle and the ability system it
 * belongs to are kept together in node memory. The waiting subscription is removed when a run
 * ends, is aborted or gives way to a new one.
 */
#include "AI/Legacy/Tasks/BTTask_UseAbility.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

#include <new>
#include <vector>

QS_IMPLEMENT_CLASS(UBTTask_UseAbility, "Quillstone", [](auto& C) { QS_PROPERTY(C, AbilityClass); })

namespace
{
FUseAbilityTaskMemory& UseAbilityMemoryOf(uint8* NodeMemory) { return *reinterpret_cast<FUseAbilityTaskMemory*>(NodeMemory); }

UAbilitySystemComponent* GetPawnAbilitySystem(const UBehaviorTreeComponent& OwnerComp)
{
    const AAIController* Controller = OwnerComp.GetAIOwner();
    APawn* Pawn = Controller && IsValid(Controller) ? Controller->GetPawn() : nullptr;
    return Pawn ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn, true) : nullptr;
}
} // namespace

void UBTTask_UseAbility::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FUseAbilityTaskMemory(); }

void UBTTask_UseAbility::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const
{
    // The subscription is found through this memory, so it has to be removed before the struct is
    // destroyed.
    RemoveAbilityEndedSubscription(UseAbilityMemoryOf(NodeMemory));
    UseAbilityMemoryOf(NodeMemory).~FUseAbilityTaskMemory();
}

void UBTTask_UseAbility::RemoveAbilityEndedSubscription(FUseAbilityTaskMemory& Memory)
{
    // An invalid handle means nothing is subscribed, which lets callers use this without checking
    // first.
    if (!Memory.AbilityEndedHandle.IsValid())
    {
        return;
    }
    if (UAbilitySystemComponent* Abilities = Memory.AbilitySystem.Get())
    {
        Abilities->OnAbilityEnded.Remove(Memory.AbilityEndedHandle);
    }
    // The handle is reset even if the ability system is gone, so the memory no longer claims a
    // subscription.
    Memory.AbilityEndedHandle.Reset();
}

EBTNodeResult UBTTask_UseAbility::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    // An unset class, or one that is not a gameplay ability, fails before anything is subscribed.
    if (!AbilityClass || !AbilityClass->IsChildOf(UGameplayAbility::StaticClass()))
    {
        return EBTNodeResult::Failed;
    }
    UAbilitySystemComponent* Abilities = GetPawnAbilitySystem(OwnerComp);
    if (!Abilities || !NodeMemory)
    {
        return EBTNodeResult::Failed;
    }
    FUseAbilityTaskMemory& Memory = UseAbilityMemoryOf(NodeMemory);
    // The old subscription goes before AbilitySystem is overwritten, because the removal needs the
    // system the handle came from.
    RemoveAbilityEndedSubscription(Memory);
    Memory.AbilitySystem = Abilities;
    // Subscribed before the activation: an ability that ends inside its activation finishes the task too.
    Memory.AbilityEndedHandle = Abilities->OnAbilityEnded.AddWeakLambda(
        this, [this, Tree = TWeakObjectPtr<UBehaviorTreeComponent>(&OwnerComp)](const FAbilityEndedData& Ended) { OnUseAbilityEnded(Ended, Tree); });
    if (Abilities->TryActivateAbilityByClass(AbilityClass, true))
    {
        return EBTNodeResult::InProgress;
    }
    // A refused activation leaves nothing to wait for. If the subscription stayed, a later ability
    // of the same class could finish a task that has already failed.
    RemoveAbilityEndedSubscription(Memory);
    return EBTNodeResult::Failed;
}

void UBTTask_UseAbility::OnUseAbilityEnded(const FAbilityEndedData& Ended, TWeakObjectPtr<UBehaviorTreeComponent> OwnerComp)
{
    // The class is taken from the ability itself when there is one, otherwise from the class named
    // in the event.
    const UClass* EndedClass = Ended.AbilityThatEnded ? Ended.AbilityThatEnded->GetClass() : Ended.AbilityClass;
    UBehaviorTreeComponent* Tree = OwnerComp.Get();
    // The event reports other abilities too, and those are ignored. Derived classes count as a
    // match, so the ending need not come from the exact class configured.
    if (!Tree || !AbilityClass || !EndedClass || !EndedClass->IsChildOf(AbilityClass.Get()))
    {
        return;
    }
    if (uint8* NodeMemory = Tree->GetNodeMemory(*this))
    {
        RemoveAbilityEndedSubscription(UseAbilityMemoryOf(NodeMemory));
    }
    // The task succeeds however the ability ended; nothing in the event about the manner of ending
    // is read.
    FinishLatentTask(*Tree, EBTNodeResult::Succeeded);
}

EBTNodeResult UBTTask_UseAbility::AbortTask(UBehaviorTreeComponent&, uint8* NodeMemory)
{
    if (!NodeMemory)
    {
        return EBTNodeResult::Aborted;
    }
    FUseAbilityTaskMemory& Memory = UseAbilityMemoryOf(NodeMemory);
    // The wait goes first, so the ending the cancel causes cannot finish the aborted run.
    RemoveAbilityEndedSubscription(Memory);
    // The remembered ability system is used instead of the pawn's current one, so the cancel
    // reaches the system on which the ability was activated.
    UAbilitySystemComponent* Abilities = Memory.AbilitySystem.Get();
    if (Abilities && AbilityClass)
    {
        // Every running ability of the class, however instanced.
        std::vector<FGameplayAbilitySpecHandle> Running;
        for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
        {
            // Derived classes are included, as in the end handler. Abilities of the class that
            // something else started are cancelled as well.
            if (Spec.IsActive() && Spec.Ability && Spec.Ability->GetClass()->IsChildOf(AbilityClass.Get()))
            {
                Running.push_back(Spec.Handle);
            }
        }
        // Handles are collected first and cancelled afterwards, so a cancel that alters the
        // ability list cannot upset the loop over it.
        for (const FGameplayAbilitySpecHandle& Handle : Running)
        {
            Abilities->CancelAbilityHandle(Handle);
        }
    }
    return EBTNodeResult::Aborted;
}
