/*
 * Behavior tree nodes that take a pawn to its community object and check whether that object can
 * be used. They share the blackboard that ACommunityController fills: the target object, its slot
 * index and the move locations. A service watches the distance to the target and swaps it for a
 * waypoint when the pawn gets close, and one task asks for a waypoint outright. The decorator and
 * the wait task test the action point's conditions and its slot montage, starting the load when
 * needed. Another task measures the distance and writes the reached flag back to the blackboard.
 */
#include "ActorStubComponent.h"
#include "Actors/CommunityObjectSlotComponent.h"
#include "BehaviorTree/BTDecorator_IsAPReady.h"
#include "BehaviorTree/BTService_Community_ObjectSwitcher.h"
#include "BehaviorTree/BTTask_BaseUseWayPoint.h"
#include "BehaviorTree/BTTask_Community_EvaluateTargetReached.h"
#include "BehaviorTree/BTTask_WaitUntilAPIsReady.h"
#include "BehaviorTree/CommunityBTNodeHelpers.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UBTService_Community_ObjectSwitcher, "Population", [](auto& C) {
    QS_PROPERTY(C, MoveToLocationKey);
    QS_PROPERTY(C, TargetObjectKey);
    QS_PROPERTY(C, TargetSlotKey);
    QS_PROPERTY(C, WaypointSwitchRange);
})
QS_IMPLEMENT_CLASS(UBTDecorator_IsAPReady, "Population")
QS_IMPLEMENT_CLASS(UBTTask_WaitUntilAPIsReady, "Population")
QS_IMPLEMENT_CLASS(UBTTask_Community_EvaluateTargetReached, "Population")
QS_IMPLEMENT_CLASS(UBTTask_BaseUseWayPoint, "Population")

namespace Keys = CommunityBlackboardKeys;

UBTService_Community_ObjectSwitcher::UBTService_Community_ObjectSwitcher()
{
    NodeName = "Community: ObjectSwitcher";
    MoveToLocationKey.AddObjectFilter(AActor::StaticClass());
    MoveToLocationKey.AddVectorFilter();
    TargetObjectKey.AddObjectFilter(ACommunityObject::StaticClass());
    TargetSlotKey.AddIntFilter();
}

// TickNode reads the board by SelectedKeyName, so the keys are resolved against the tree's
// blackboard asset here, before any tick.
void UBTService_Community_ObjectSwitcher::InitializeFromAsset(UBehaviorTree&)
{
    const UBlackboardData* Asset = GetBlackboardAsset();
    MoveToLocationKey.ResolveSelectedKey(Asset);
    TargetObjectKey.ResolveSelectedKey(Asset);
    TargetSlotKey.ResolveSelectedKey(Asset);
}

void UBTService_Community_ObjectSwitcher::TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds)
{
    UBTService::TickNode(OwnerComp, NodeMemory, DeltaSeconds);
    const UBlackboardComponent* Board = OwnerComp.GetBlackboardComponent();
    const APawn* Pawn = CommunityBT::PawnOf(OwnerComp);
    const auto* Object = Board ? Cast<ACommunityObject>(Board->GetValueAsObject(TargetObjectKey.SelectedKeyName)) : nullptr;
    if (!Object || !Pawn)
    {
        return;
    }
    // The actor's own location is the fallback. It stays in use when the slot index is negative or
    // beyond the last slot, because the loop below then finds no match.
    FVector ObjectLocation = Object->GetActorLocation();
    const int32 SlotIndex = Board->GetValueAsInt(TargetSlotKey.SelectedKeyName);
    int32 Seen = 0;
    for (UActorComponent* Component : Object->GetComponents())
    {
        // Seen grows only for slot components, since the cast is tested first. With components
        // mesh, slot A, slot B and a SlotIndex of 1, the mesh is not counted and slot B is chosen.
        if (auto* Slot = Cast<UCommunityObjectSlotComponent>(Component); Slot && Seen++ == SlotIndex)
        {
            ObjectLocation = Slot->GetComponentLocation();
            break;
        }
    }
    const FVector PawnLocation = Pawn->GetActorLocation();
    const double Height = ObjectLocation.Z - PawnLocation.Z;
    // Height is target minus pawn, so a target 150 above the pawn is refused while one 150 below
    // passes. Written as a negated range, the test also turns away a NaN height.
    if (!(Height >= -200.0 && Height <= 100.0))
    {
        return;
    }
    const double Horizontal = std::hypot(ObjectLocation.X - PawnLocation.X, ObjectLocation.Y - PawnLocation.Y);
    auto* Controller = Cast<ACommunityController>(OwnerComp.GetAIOwner());
    if (Horizontal >= double(WaypointSwitchRange) || !Controller)
    {
        return;
    }
    auto* Stub = Pawn->FindComponentByClass<UActorStubComponent>();
    // The current object is cleared only once the stub has granted a waypoint. A refused request
    // leaves the blackboard alone, and the next tick tries again.
    if (Stub && Stub->RequestNewCommunityObject(ECommunityObjectType::WayPoint))
    {
        Controller->ClearCurrentCommunityObject();
    }
}

// Besides answering, this check starts the montage load for a slot that is not ready. It then
// returns false, and a later evaluation can pass once the load is done.
bool UBTDecorator_IsAPReady::CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    // Cleared first so that the early returns below leave no slot from a previous evaluation in
    // the node memory.
    Memory.Slot.Reset();
    const UBlackboardComponent* Board = OwnerComp.GetBlackboardComponent();
    const AActionPoint* Point = Board ? CommunityBT::TargetActionPoint(*Board) : nullptr;
    if (!Point || !Point->EvaluateConditions())
    {
        return false;
    }
    const int32 SlotIndex = Board->GetValueAsInt(Keys::APSlotIndex);
    if (SlotIndex < 0)
    {
        // A negative index means no slot was reserved. That is fine for a point without slots, but
        // a point that has slots needs one chosen.
        return Point->GetSlots().empty();
    }
    UActionSlotComponent* Slot = CommunityBT::SlotAt(*Point, SlotIndex);
    Memory.Slot = Slot;
    if (!Slot)
    {
        return false;
    }
    if (!CommunityBT::IsSlotMontageReady(*Slot))
    {
        CommunityBT::EnsureSlotMontageLoad(*Slot);
        return false;
    }
    return true;
}

// Makes the same checks as UBTDecorator_IsAPReady, but can wait: an unfinished montage load keeps
// the task InProgress and TickTask ends it.
EBTNodeResult UBTTask_WaitUntilAPIsReady::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    Memory.Slot.Reset();
    const UBlackboardComponent* Board = OwnerComp.GetBlackboardComponent();
    const AActionPoint* Point = Board ? CommunityBT::TargetActionPoint(*Board) : nullptr;
    if (!Point)
    {
        return EBTNodeResult::Failed;
    }
    if (!Point->EvaluateConditions())
    {
        const APawn* Pawn = CommunityBT::PawnOf(OwnerComp);
        if (auto* Stub = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr)
        {
            // The point exists but its conditions refuse use, so the stub is told to look for
            // other work before the task fails.
            Stub->OnNewAssignmentNeeded();
        }
        return EBTNodeResult::Failed;
    }
    const int32 SlotIndex = Board->GetValueAsInt(Keys::APSlotIndex);
    if (SlotIndex < 0)
    {
        return Point->GetSlots().empty() ? EBTNodeResult::Succeeded : EBTNodeResult::Failed;
    }
    UActionSlotComponent* Slot = CommunityBT::SlotAt(*Point, SlotIndex);
    if (!Slot)
    {
        return EBTNodeResult::Failed;
    }
    if (CommunityBT::IsSlotMontageReady(*Slot))
    {
        return EBTNodeResult::Succeeded;
    }
    // TickTask has only the node memory to go by, so the slot must be stored before InProgress is
    // returned.
    Memory.Slot = Slot;
    CommunityBT::EnsureSlotMontageLoad(*Slot);
    return EBTNodeResult::InProgress;
}

void UBTTask_WaitUntilAPIsReady::TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float)
{
    const auto& Memory = *reinterpret_cast<FMemory*>(NodeMemory);
    const UActionSlotComponent* Slot = Memory.Slot.Get();
    if (!Slot)
    {
        FinishLatentTask(OwnerComp, EBTNodeResult::Failed);
        return;
    }
    // While the load runs, the task simply stays open. Once it has ended, the montage is either
    // ready or the load brought nothing, and the result follows from that.
    if (!Slot->IsMontageLoadInProgress())
    {
        FinishLatentTask(OwnerComp, CommunityBT::IsSlotMontageReady(*Slot) ? EBTNodeResult::Succeeded : EBTNodeResult::Failed);
    }
}

EBTNodeResult UBTTask_Community_EvaluateTargetReached::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    UBlackboardComponent* Board = OwnerComp.GetBlackboardComponent();
    if (!Board)
    {
        return EBTNodeResult::Succeeded;
    }
    const APawn* Pawn = CommunityBT::PawnOf(OwnerComp);
    bool bReached = false;
    if (Pawn && Board->GetValueAsObject(Keys::TargetCommunityObject))
    {
        const FVector PawnLocation = Pawn->GetActorLocation();
        // Standing at either the exact slot location or the resolved stand location counts as
        // arrival. Passing false selects the normal tolerance instead of the one for spawning.
        bReached = ACommunityController::IsLocationReached(PawnLocation, Board->GetValueAsVector(Keys::ExactMoveToLocation), false, Pawn)
                   || ACommunityController::IsLocationReached(PawnLocation, Board->GetValueAsVector(Keys::ResolvedMoveToLocation), false, Pawn);
    }
    // Written on a miss too, so a flag left from an earlier arrival turns false. The task itself
    // succeeds either way, and the tree must branch on the flag, not on the result.
    Board->SetValueAsBool(Keys::TargetCommunityObjectReached, bReached);
    return EBTNodeResult::Succeeded;
}

EBTNodeResult UBTTask_BaseUseWayPoint::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    auto* Controller = Cast<ACommunityController>(OwnerComp.GetAIOwner());
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    auto* Stub = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
    if (!Stub)
    {
        return EBTNodeResult::Failed;
    }
    const bool bTaken = Stub->RequestNewCommunityObject(ECommunityObjectType::WayPoint);
    // Dropped whether or not a waypoint was granted, unlike in the ObjectSwitcher service. The
    // call also resets the reached flag.
    Controller->ClearCurrentCommunityObject();
    return bTaken ? EBTNodeResult::Succeeded : EBTNodeResult::Failed;
}
