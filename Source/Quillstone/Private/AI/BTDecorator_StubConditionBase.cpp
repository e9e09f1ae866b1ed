/*
 * Base for conditions on the AI stub of a controller's pawn. Evaluate finds pawn, stub component
 * and stub, keeps them in node memory, and asks the derived EvaluateStubCondition only for an
 * active stub. The same path serves the tree's direct question and the observing tick, which
 * compares the answer with the last one and requests a flow abort when it changes. Memory is
 * constructed before use, reset when the node ceases to be relevant and destroyed at cleanup.
 */
#include "AI/Legacy/Decorators/BTDecorator_StubConditionBase.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "ActorStubComponent.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

#include <new>

QS_IMPLEMENT_ABSTRACT_CLASS(UBTDecorator_StubConditionBase, "Quillstone", [](auto& C) { QS_PROPERTY(C, ObservationInterval); })

namespace
{
FStubConditionMemory& MemoryOf(uint8* NodeMemory) { return *reinterpret_cast<FStubConditionMemory*>(NodeMemory); }

// Everything but the last result.
void ClearCache(FStubConditionMemory& Memory)
{
    // The last result survives because TickNode compares against it: if the pawn disappears after
    // a true result, the new false must still register as a change.
    const bool bHasLastResult = Memory.bHasLastResult;
    const bool bLastResult = Memory.bLastResult;
    Memory = FStubConditionMemory();
    Memory.bHasLastResult = bHasLastResult;
    Memory.bLastResult = bLastResult;
}
} // namespace

UBTDecorator_StubConditionBase::UBTDecorator_StubConditionBase()
{
    NodeName = "Stub Condition Base";
    bNotifyBecomeRelevant = true;
    bNotifyCeaseRelevant = true;
    UpdateTickFlags();
}

// Both flags are derived from FlowAbortMode and ObservationInterval, so a change to either takes
// effect only once this runs again. Without an abort mode there is no tick; with one, an interval
// of 0.5 gives spaced ticks and an interval of 0 gives ticks without spacing.
void UBTDecorator_StubConditionBase::UpdateTickFlags()
{
    bNotifyTick = FlowAbortMode != EBTFlowAbortMode::None;
    bTickIntervals = bNotifyTick && ObservationInterval > 0.0f;
}

void UBTDecorator_StubConditionBase::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FStubConditionMemory(); }

// The memory was built by placement new, so its destructor has to be called by hand.
void UBTDecorator_StubConditionBase::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { MemoryOf(NodeMemory).~FStubConditionMemory(); }

bool UBTDecorator_StubConditionBase::IsCachedObjectUsable(AAIController*, APawn*, UActorStubComponent*, UOstraAIStub*, UObject* CachedObject) const
{
    return CachedObject && IsValid(CachedObject);
}

bool UBTDecorator_StubConditionBase::Evaluate(UBehaviorTreeComponent& OwnerComp, FStubConditionMemory& Memory) const
{
    AAIController* Controller = OwnerComp.GetAIOwner();
    if (!Controller)
    {
        // Losing the controller drops the last result as well, so the next tick records a new
        // starting value instead of requesting an abort.
        Memory = FStubConditionMemory();
        return false;
    }
    APawn* Pawn = Controller->GetPawn();
    if (!Pawn)
    {
        ClearCache(Memory);
        return false;
    }
    // A different pawn makes everything remembered about the old one stale, including the object
    // cached by a derived condition.
    if (Memory.Pawn.Get() != Pawn)
    {
        ClearCache(Memory);
        Memory.Pawn = Pawn;
    }

    UActorStubComponent* Component = Memory.StubComponent.Get();
    UOstraAIStub* Stub = Memory.AIStub.Get();
    // The remembered pair is reused only while the component still belongs to this pawn and still
    // holds the same stub. Otherwise both are looked up again.
    if (!Component || Component->GetOwner() != Pawn || !Stub || Component->GetStub() != Stub)
    {
        Component = Pawn->FindComponentByClass<UActorStubComponent>();
        Stub = Component ? Cast<UOstraAIStub>(Component->GetStub()) : nullptr;
        Memory.StubComponent = Component;
        Memory.AIStub = Stub;
        // The cached object and the active answer belonged to the previous stub, so they go with
        // it.
        Memory.CachedObject.Reset();
        Memory.bActiveChecked = false;
        Memory.bStubActive = false;
        if (!Component || !Stub)
        {
            ClearCache(Memory);
            // ClearCache also wiped the pawn. Putting it back keeps the next evaluation from
            // treating the same pawn as a new one.
            Memory.Pawn = Pawn;
            return false;
        }
    }

    // The subsystem is asked once per remembered stub; the answer then stands until the cache is
    // cleared or the stub changes.
    if (!Memory.bActiveChecked)
    {
        Memory.bActiveChecked = true;
        Memory.bStubActive = UOstraAISubsystem::IsAIStubActive(Stub);
    }
    return Memory.bStubActive && EvaluateStubCondition(OwnerComp, Controller, Pawn, Component, Stub, Memory);
}

void UBTDecorator_StubConditionBase::OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    FStubConditionMemory& Memory = MemoryOf(NodeMemory);
    // This first result is the baseline for the ticks, so becoming relevant does not itself
    // request an abort.
    Memory.bLastResult = Evaluate(OwnerComp, Memory);
    Memory.bHasLastResult = true;
    if (bTickIntervals)
    {
        SetNextTickTime(OwnerComp, NodeMemory, ObservationInterval);
    }
}

void UBTDecorator_StubConditionBase::OnCeaseRelevant(UBehaviorTreeComponent&, uint8* NodeMemory) { MemoryOf(NodeMemory) = FStubConditionMemory(); }

void UBTDecorator_StubConditionBase::TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float)
{
    FStubConditionMemory& Memory = MemoryOf(NodeMemory);
    const bool bResult = Evaluate(OwnerComp, Memory);
    if (!Memory.bHasLastResult)
    {
        Memory.bHasLastResult = true;
        Memory.bLastResult = bResult;
    }
    else if (bResult != Memory.bLastResult)
    {
        // The re-search that follows makes the branch relevant again or not; no further tick is scheduled here.
        Memory.bLastResult = bResult;
        // The new result is stored before the abort request, so the same change is not reported
        // twice.
        ConditionalFlowAbort(OwnerComp);
        return;
    }
    if (bTickIntervals)
    {
        SetNextTickTime(OwnerComp, NodeMemory, ObservationInterval);
    }
}

bool UBTDecorator_StubConditionBase::CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const
{
    // The last result is left alone here; only the observing path maintains it, and a direct
    // question cannot hide a change from it.
    return NodeMemory && Evaluate(OwnerComp, MemoryOf(NodeMemory));
}

FString UBTDecorator_StubConditionBase::GetStaticDescription() const
{
    FString Description = UBTDecorator::GetStaticDescription();
    auto Append = [&Description](const FString& Line) {
        Description += Description.empty() ? Line : "\n" + Line;
    };
    if (const FString Condition = GetConditionDescription(); !Condition.empty())
    {
        Append(Condition);
    }
    if (ObservationInterval > 0.0f)
    {
        Append(QS::Printf("Observe interval: %.3fs", ObservationInterval));
    }
    return Description;
}
