/*
 * Implements combat tasks for NPC behavior trees: sending ability events, waiting until the NPC is
 * free to act, and checking its state. Most of them answer directly from ExecuteTask. The dash and
 * the two waits can return InProgress and finish later, the dash from an ability-ended handler and
 * the waits from their ticks. These three keep state in node memory, constructed in
 * InitializeMemory and destroyed in CleanupMemory. WriteStaminaLevel at the end serves both the
 * stamina task here and the stamina service.
 */
#include "AI/CombatBTTasks.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/AIController.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayAbilityTargetTypes.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "BTTaskDashToParameters.h"
#include "CombatBTLookups.h"
#include "Data/CombatAttackPattern.h"
#include "Data/EnemyConfig.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "NPCOffenseController.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"

#include <new>

QS_IMPLEMENT_CLASS(UBTTask_UseTargetedAbility, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTTask_DashTo, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTTask_UpdateCombatSubtrees, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTTask_WaitUntilCanAttack, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, DistanceAcceptThreshold); })
QS_IMPLEMENT_CLASS(UBTTask_WaitUntilCombatReactionFinished, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTTask_CheckIfHealthBelowPercentage, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, Percentage); })
QS_IMPLEMENT_CLASS(UBTTask_CheckIfStaminaFull, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTTask_CheckIfStaminaSufficient, "VantrelCombat")
QS_IMPLEMENT_CLASS(UBTTask_CheckStaminaLevel, "VantrelCombat")

namespace
{
EBTNodeResult ResultOf(bool bSucceeded) { return bSucceeded ? EBTNodeResult::Succeeded : EBTNodeResult::Failed; }

// Abilities receive their target as target data, so the bare point is wrapped in a transform
// without rotation.
FGameplayAbilityTargetDataHandle LocationTargetData(const FVector& Location)
{
    FGameplayAbilityTargetDataHandle Handle;
    Handle.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(Location)));
    return Handle;
}

// TMemory must be the type that the same node constructed in InitializeMemory, as the cast itself
// checks nothing.
template <typename TMemory>
TMemory& MemoryOf(uint8* NodeMemory)
{
    return *reinterpret_cast<TMemory*>(NodeMemory);
}
} // namespace

// --- targeted ability ---

UBTTask_UseTargetedAbility::UBTTask_UseTargetedAbility() : TriggerEventTag(TAG_Abilities_Teleport)
{
    NodeName = "Use Targeted Ability";
    BlackboardKey.AddVectorFilter();
}

EBTNodeResult UBTTask_UseTargetedAbility::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    UAbilitySystemComponent* AbilitySystem = CombatBT::GetAbilitySystem(OwnerComp);
    const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    // The key type is checked again at run time, so a key of another type fails the task instead
    // of sending a meaningless location.
    if (!AbilitySystem || !Blackboard || BlackboardKey.SelectedKeyType != EBlackboardKeyType::Vector)
    {
        return EBTNodeResult::Failed;
    }
    FGameplayEventData Payload;
    Payload.EventTag = TriggerEventTag;
    Payload.TargetData = LocationTargetData(Blackboard->GetValueAsVector(GetSelectedBlackboardKey()));
    // The number of abilities triggered is ignored: Succeeded means that the event was sent, not
    // that an ability ran. UBTTask_DashTo does look at that number.
    AbilitySystem->HandleGameplayEvent(TriggerEventTag, &Payload);
    return EBTNodeResult::Succeeded;
}

// --- dash chain ---

UBTTask_DashTo::UBTTask_DashTo() { DashDestination.AddVectorFilter(); }

void UBTTask_DashTo::InitializeFromAsset(UBehaviorTree&) { DashDestination.ResolveSelectedKey(GetBlackboardAsset()); }

uint16 UBTTask_DashTo::GetInstanceMemorySize() const { return sizeof(FMemory); }
void UBTTask_DashTo::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FMemory(); }
void UBTTask_DashTo::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const
{
    // The handler refers to this memory, so it has to be removed before the destructor runs.
    Unbind(MemoryOf<FMemory>(NodeMemory));
    MemoryOf<FMemory>(NodeMemory).~FMemory();
}

// Uses the ability system stored in the memory, so it needs neither the tree nor the pawn. The
// handle is cleared even if the ability system is gone, which makes repeated calls harmless.
void UBTTask_DashTo::Unbind(FMemory& Memory) const
{
    if (UAbilitySystemComponent* AbilitySystem = Memory.AbilitySystem.Get())
    {
        AbilitySystem->OnAbilityEnded.Remove(Memory.AbilityEnded);
    }
    Memory.AbilityEnded = FDelegateHandle();
}

EBTNodeResult UBTTask_DashTo::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    auto& Memory = MemoryOf<FMemory>(NodeMemory);
    // A handler from an earlier run has to go first, because binding below overwrites its handle
    // and it could then no longer be removed.
    Unbind(Memory);
    // The node's settings travel to the ability as the event's optional object. Each run creates
    // its own, with the tree component as outer, so runs do not share one parameter object.
    auto* Parameters = NewObject<UBTTaskDashToParameters>(&OwnerComp);
    Parameters->AcceptableRadius = AcceptableRadius;
    Parameters->MaxDashNumbers = MaxDashNumbers;
    Parameters->MinDashNumbers = MinDashNumbers;
    Parameters->MaxDashDistance = MaxDashDistance;
    Parameters->MinDashDistance = MinDashDistance;
    Parameters->MaxDistortionLeftRight = MaxDistortionLeftRight;
    Parameters->MinDistortionLeftRight = MinDistortionLeftRight;
    Parameters->MaxDistortionForward = MaxDistortionForward;
    Parameters->MaxDistortionBackward = MaxDistortionBackward;
    Parameters->bAlwaysTryToChangeDashSides = bAlwaysTryToChangeDashSides;
    Parameters->bShowDebug = bShowDebug;

    const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    const AAIController* Controller = OwnerComp.GetAIOwner();
    UAbilitySystemComponent* AbilitySystem = CombatBT::GetAbilitySystem(OwnerComp);
    if (!Blackboard || !Controller || !Controller->GetPawn() || !AbilitySystem)
    {
        return EBTNodeResult::Failed;
    }
    const FVector Destination = Blackboard->GetValueAsVector(DashDestination.SelectedKeyName);
    // Stored before binding, since Unbind finds the delegate through this pointer.
    Memory.AbilitySystem = AbilitySystem;
    TWeakObjectPtr<UBehaviorTreeComponent> Tree(&OwnerComp);
    Memory.AbilityEnded = AbilitySystem->OnAbilityEnded.AddLambda([this, Tree, &Memory](const FAbilityEndedData& Data) {
        // Ends of other abilities arrive here as well and are ignored unless they carry the tag of
        // this dash.
        if (!Data.AbilityThatEnded || !Data.AbilityThatEnded->AbilityTags.HasTag(TAG_Abilities_DashManyTo))
        {
            return;
        }
        // Unbound before the task finishes, because finishing can lead the tree to run this node
        // again, and that run's new handle must not be the one removed.
        Unbind(Memory);
        if (Tree.IsValid())
        {
            // A dash that ran to its end succeeds and a cancelled one fails. Nothing is reported
            // if the tree component has been destroyed.
            FinishLatentTask(*Tree, ResultOf(!Data.bWasCancelled));
        }
    });
    const FGameplayTagContainer DashTags(TAG_Abilities_DashManyTo);
    AbilitySystem->CancelAbilities(&DashTags);
    FGameplayEventData Payload;
    Payload.EventTag = TAG_Abilities_DashManyTo;
    Payload.TargetData = LocationTargetData(Destination);
    Payload.OptionalObject = Parameters;
    // The call returns how many abilities the event triggered. With none, no ability end would
    // ever arrive and the task would wait forever, so it unbinds and fails at once.
    if (AbilitySystem->HandleGameplayEvent(TAG_Abilities_DashManyTo, &Payload) > 0)
    {
        return EBTNodeResult::InProgress;
    }
    Unbind(Memory);
    return EBTNodeResult::Failed;
}

EBTNodeResult UBTTask_DashTo::AbortTask(UBehaviorTreeComponent&, uint8* NodeMemory)
{
    // Only stops listening, so that the end of the dash cannot finish an aborted task. The dash
    // ability is not cancelled here.
    Unbind(MemoryOf<FMemory>(NodeMemory));
    return EBTNodeResult::Aborted;
}

// --- combat subtrees ---

EBTNodeResult UBTTask_UpdateCombatSubtrees::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    if (UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp))
    {
        Npc->SetCombatSubtrees();
    }
    // Succeeds without an NPC too, so a sequence containing this task goes on.
    return EBTNodeResult::Succeeded;
}

// --- waits ---

namespace
{
// The two wait tasks share one memory type, so they also share its construction and destruction.
void InitWaitMemory(uint8* NodeMemory) { new (NodeMemory) FCombatBTWaitMemory(); }
void CleanupWaitMemory(uint8* NodeMemory) { MemoryOf<FCombatBTWaitMemory>(NodeMemory).~FCombatBTWaitMemory(); }
} // namespace

UBTTask_WaitUntilCanAttack::UBTTask_WaitUntilCanAttack()
{
    NodeName = "Wait Until Attacking is Possible";
    bNotifyTick = true;
}

uint16 UBTTask_WaitUntilCanAttack::GetInstanceMemorySize() const { return sizeof(FCombatBTWaitMemory); }
void UBTTask_WaitUntilCanAttack::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { InitWaitMemory(NodeMemory); }
void UBTTask_WaitUntilCanAttack::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { CleanupWaitMemory(NodeMemory); }

// The pause after the last attack must be over, unless the NPC is in a combo, where the pause does
// not apply. With the last attack at 10.0 s, an additional time of 0.5 and a base gap of 1.5, the
// NPC is ready from 12.0 s. Without an enemy configuration the base gap is zero.
bool UBTTask_WaitUntilCanAttack::IsReady(const UNPCCombatComponent& Npc)
{
    const UWorld* World = Npc.GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    const double BaseGap = Npc.EnemyConfig ? Npc.EnemyConfig->BaseMinimalTimeBetweenAttacks : 0.0;
    return Now >= Npc.LastPerformedAttackTime + Npc.GetAdditionalTimeBetweenAttacks() + BaseGap || Npc.IsDuringCombo();
}

bool UBTTask_WaitUntilCanAttack::IsInAttackPosition(const UNPCCombatComponent& Npc) const
{
    const UCombatAttackPattern* Pattern = Npc.OffenseController ? Npc.OffenseController->CurrentPattern.Get() : nullptr;
    const UCombatComponentBase* Target = Npc.GetTargetedEnemy();
    if (!Pattern || !Target)
    {
        return false;
    }
    const double Distance = CombatBT::HorizontalDistance(Npc, *Target);
    // The threshold widens the pattern's range at both ends: a range of 100 to 300 with a
    // threshold of 50 accepts distances from 50 to 350.
    return Distance >= Pattern->MinAttackRange - DistanceAcceptThreshold && Distance <= Pattern->MaxAttackRange + DistanceAcceptThreshold &&
           CombatBT::MayAttackFromWhereItStands(Npc, *Target);
}

EBTNodeResult UBTTask_WaitUntilCanAttack::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    // Written before the null check, so the memory never keeps an NPC from an earlier run.
    // TickTask uses this pointer instead of looking the NPC up again.
    MemoryOf<FCombatBTWaitMemory>(NodeMemory).Npc = Npc;
    if (!Npc)
    {
        return EBTNodeResult::Failed;
    }
    // An attack that is possible right away succeeds without the position test that TickTask makes
    // at the end of a wait.
    if (IsReady(*Npc) && Npc->CanPerformAttack(false))
    {
        return EBTNodeResult::Succeeded;
    }
    // An NPC without any stamina fails instead of starting to wait, and TickTask applies the same
    // rule during the wait.
    return Npc->HasLostAllStamina() ? EBTNodeResult::Failed : EBTNodeResult::InProgress;
}

void UBTTask_WaitUntilCanAttack::TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float)
{
    const UNPCCombatComponent* Npc = MemoryOf<FCombatBTWaitMemory>(NodeMemory).Npc.Get();
    // The weak pointer is empty once the NPC is destroyed, which ends the wait as a failure.
    if (!Npc || Npc->HasLostAllStamina())
    {
        FinishLatentTask(OwnerComp, EBTNodeResult::Failed);
        return;
    }
    if (!IsReady(*Npc) || !Npc->CanPerformAttack(false))
    {
        return;
    }
    // The wait ends here in either case. If the target has moved out of range meanwhile, or the
    // NPC may not attack from where it stands, the task fails and the tree can choose something
    // else.
    FinishLatentTask(OwnerComp, ResultOf(IsInAttackPosition(*Npc)));
}

UBTTask_WaitUntilCombatReactionFinished::UBTTask_WaitUntilCombatReactionFinished()
{
    NodeName = "Pause If Combat Reaction Is Playing";
    bNotifyTick = true;
}

uint16 UBTTask_WaitUntilCombatReactionFinished::GetInstanceMemorySize() const { return sizeof(FCombatBTWaitMemory); }
void UBTTask_WaitUntilCombatReactionFinished::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { InitWaitMemory(NodeMemory); }
void UBTTask_WaitUntilCombatReactionFinished::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { CleanupWaitMemory(NodeMemory); }

// Only the most recently played reaction montage is watched. A missing animation instance or
// montage counts as no reaction playing.
bool UBTTask_WaitUntilCombatReactionFinished::IsReactionPlaying(const UNPCCombatComponent& Npc)
{
    const UAnimMontage* Reaction = Npc.GetMontageWatch().LastPlayedReactionMontage.Get();
    return Npc.CachedAnimInstance && Reaction && Npc.CachedAnimInstance->Montage_IsPlaying(Reaction);
}

EBTNodeResult UBTTask_WaitUntilCombatReactionFinished::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    const UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    // The cast is needed because the shared wait memory stores a non-const pointer. This task only
    // reads through it.
    MemoryOf<FCombatBTWaitMemory>(NodeMemory).Npc = const_cast<UNPCCombatComponent*>(Npc);
    // Without an NPC there is nothing to wait for, so the task succeeds, unlike
    // UBTTask_WaitUntilCanAttack, which fails in that case.
    return Npc && IsReactionPlaying(*Npc) ? EBTNodeResult::InProgress : EBTNodeResult::Succeeded;
}

void UBTTask_WaitUntilCombatReactionFinished::TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float)
{
    const UNPCCombatComponent* Npc = MemoryOf<FCombatBTWaitMemory>(NodeMemory).Npc.Get();
    // Checked on each tick. An NPC destroyed during the wait ends it with success, in line with
    // ExecuteTask.
    if (!Npc || !IsReactionPlaying(*Npc))
    {
        FinishLatentTask(OwnerComp, EBTNodeResult::Succeeded);
    }
}

// --- checks ---

EBTNodeResult UBTTask_CheckIfHealthBelowPercentage::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    const UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    // The comparison is strict, so health exactly at the threshold fails. Percentage must use the
    // same scale as GetHealthPercentage. A missing NPC fails too.
    return ResultOf(Npc && Npc->GetHealthPercentage() < Percentage);
}

EBTNodeResult UBTTask_CheckIfStaminaFull::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    const UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    // A missing NPC gives Failed, the same answer as stamina that is not full.
    return ResultOf(Npc && Npc->HasFullStamina());
}

EBTNodeResult UBTTask_CheckIfStaminaSufficient::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    const UNPCCombatComponent* Npc = CombatBT::GetNPC(OwnerComp);
    return ResultOf(Npc && Npc->HasSufficientStamina());
}

UBTTask_CheckStaminaLevel::UBTTask_CheckStaminaLevel()
{
    ZeroStamina.AddBoolFilter();
    SufficientStamina.AddBoolFilter();
}

void UBTTask_CheckStaminaLevel::InitializeFromAsset(UBehaviorTree&)
{
    // ExecuteTask writes through the selected key names, so both selectors are resolved against
    // the blackboard asset first.
    ZeroStamina.ResolveSelectedKey(GetBlackboardAsset());
    SufficientStamina.ResolveSelectedKey(GetBlackboardAsset());
}

EBTNodeResult UBTTask_CheckStaminaLevel::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    CombatBT::WriteStaminaLevel(OwnerComp, ZeroStamina, SufficientStamina);
    // The answer lies in the two blackboard flags, not in the result. The task succeeds even when
    // nothing could be written.
    return EBTNodeResult::Succeeded;
}

// Writes both flags in one call, each from its own query, so neither is derived from the other.
// Without an NPC or a blackboard it writes nothing, and the flags keep their previous values. Both
// selectors must have been resolved beforehand.
void CombatBT::WriteStaminaLevel(UBehaviorTreeComponent& OwnerComp, const FBlackboardKeySelector& ZeroStamina, const FBlackboardKeySelector& SufficientStamina)
{
    const UNPCCombatComponent* Npc = GetNPC(OwnerComp);
    UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    if (!Npc || !Blackboard)
    {
        return;
    }
    Blackboard->SetValueAsBool(SufficientStamina.SelectedKeyName, Npc->HasSufficientStamina());
    Blackboard->SetValueAsBool(ZeroStamina.SelectedKeyName, Npc->HasLostAllStamina());
}
