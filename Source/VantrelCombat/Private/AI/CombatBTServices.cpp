/*
 * Ties the NPC's combat state to the tree branches that are active. The stamina service refreshes
 * two blackboard flags on its ticks, the ticket service asks the target for a ticket on
 * activation, and the block and run services switch a wish on at activation and off at
 * deactivation. The NPC is looked up through CombatBT on each call and nothing is kept in node
 * memory, so without an NPC these calls change nothing.
 */
#include "AI/CombatBTServices.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/CombatBTTasks.h"
#include "CombatBTLookups.h"
#include "Framework/Actor.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"

#include <cstdio>

QS_IMPLEMENT_CLASS(UBTService_CheckStaminaLevel, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTService_CombatTicket, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTService_CombatBlock, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTService_CombatRun, "VantrelCombat")

UBTService_CheckStaminaLevel::UBTService_CheckStaminaLevel()
{
    NodeName = "Check Stamina Level";
    ZeroStamina.AddBoolFilter();
    SufficientStamina.AddBoolFilter();
}

void UBTService_CheckStaminaLevel::InitializeFromAsset(UBehaviorTree&)
{
    // The selectors have to be resolved against the tree's blackboard asset before TickNode writes
    // through them.
    ZeroStamina.ResolveSelectedKey(GetBlackboardAsset());
    SufficientStamina.ResolveSelectedKey(GetBlackboardAsset());
}

void UBTService_CheckStaminaLevel::TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds)
{
    UBTService::TickNode(OwnerComp, NodeMemory, DeltaSeconds);
    // Shares its code with UBTTask_CheckStaminaLevel, so the service and the task fill the flags
    // by the same rules.
    CombatBT::WriteStaminaLevel(OwnerComp, ZeroStamina, SufficientStamina);
}

UBTService_CombatTicket::UBTService_CombatTicket()
{
    NodeName = "Control Combat Ticket";
    bNotifyBecomeRelevant = true;
    // Without ticks the ticket is requested once per activation, not repeatedly while the branch
    // runs.
    bNotifyTick = false;
    CombatTargetKey.AddObjectFilter(AActor::StaticClass());
}

void UBTService_CombatTicket::InitializeFromAsset(UBehaviorTree&) { CombatTargetKey.ResolveSelectedKey(GetBlackboardAsset()); }

void UBTService_CombatTicket::OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    UCombatComponentBase* Target = CombatBT::GetTargetInKey(OwnerComp, CombatTargetKey.SelectedKeyName);
    UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    if (Target && Npc)
    {
        // The target hands out the tickets, so the request goes to its component and names the NPC
        // as the one asking.
        Target->RequestTicket(Npc);
    }
}

FString UBTService_CombatTicket::GetStaticDescription() const
{
    // A key that is not of object type cannot hold a target and is shown as invalid.
    const FString Target = CombatTargetKey.SelectedKeyType == EBlackboardKeyType::Object ? CombatTargetKey.SelectedKeyName.ToString() : FString("invalid");
    return "Get combat ticket from " + Target + "\nSet invalid to true when it's called";
}

UBTService_CombatBlock::UBTService_CombatBlock()
{
    NodeName = "Combat Block";
    bNotifyBecomeRelevant = true;
    bNotifyCeaseRelevant = true;
    // Blocking changes only when the branch is entered or left, so no tick is needed.
    bNotifyTick = false;
}

void UBTService_CombatBlock::OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    if (UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp))
    {
        Npc->SetDesiredBlockState(true);
    }
}

void UBTService_CombatBlock::OnCeaseRelevant(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    if (UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp))
    {
        Npc->SetDesiredBlockState(false);
    }
}

FString UBTService_CombatBlock::GetStaticDescription() const
{
    const UBTCompositeNode* Parent = GetParentNode();
    // A node not yet placed in a tree has no parent to describe.
    if (!Parent)
    {
        return "Detached";
    }
    // The first literal is wrapped in FString because two plain C strings cannot be joined with a
    // plus sign.
    return FString("Block while this ") + (Parent->IsComposite() ? "composite" : "node") + " is active";
}

UBTService_CombatRun::UBTService_CombatRun()
{
    bNotifyBecomeRelevant = true;
    bNotifyCeaseRelevant = true;
}

void UBTService_CombatRun::OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    if (UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp))
    {
        Npc->bWantsToRun = true;
    }
}

void UBTService_CombatRun::OnCeaseRelevant(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    if (UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp))
    {
        // A plain flag, not a count: when two of these services overlap, the first one to end
        // clears the wish for both.
        Npc->bWantsToRun = false;
    }
}
