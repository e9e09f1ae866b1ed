#pragma once
// Base of the decorators that guard a branch with a condition on the NPC's AI agent (its AI stub). Per running
// tree it caches the pawn, its actor-stub component and AI stub, and whether that stub takes part in AI
// processing; the concrete kind evaluates its condition on them. With an abort mode it re-evaluates while the
// branch is relevant (every frame, or every ObservationInterval seconds) and asks the tree for one re-search
// per change of the result. Without an abort mode it is evaluated only when the tree searches.
#include "AI/BTNode.h"
#include "Object/WeakObjectPtr.h"

class AAIController;
class APawn;
class UActorStubComponent;
class UOstraAIStub;

// One per running tree.
struct FStubConditionMemory
{
    // The pawn the cached references belong to.
    TWeakObjectPtr<APawn> Pawn;
    TWeakObjectPtr<UActorStubComponent> StubComponent;
    TWeakObjectPtr<UOstraAIStub> AIStub;
    // Whatever the condition keeps between evaluations (an ability-system component, say).
    TWeakObjectPtr<UObject> CachedObject;
    // bStubActive holds the AI-activity answer for the cached stub.
    bool bActiveChecked = false;
    bool bStubActive = false;
    bool bHasLastResult = false;
    bool bLastResult = false;
};

class UBTDecorator_StubConditionBase : public UBTDecorator
{
    QS_CLASS(UBTDecorator_StubConditionBase, UBTDecorator)
public:
    UBTDecorator_StubConditionBase();

    uint16 GetInstanceMemorySize() const override { return sizeof(FStubConditionMemory); }
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void OnCeaseRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;
    bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    FString GetStaticDescription() const override;
    // The tick flags follow the abort mode and the interval.
    void PostLoad() override { UpdateTickFlags(); }

    // The object to keep in CachedObject; the base keeps none.
    virtual UObject* GetCachedObject(AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent, UOstraAIStub* Stub) const { return nullptr; }
    virtual bool EvaluateStubCondition(UBehaviorTreeComponent& OwnerComp, AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent,
                                       UOstraAIStub* Stub, FStubConditionMemory& Memory) const = 0;
    // A kept object is usable while it lives and is not marked as garbage.
    virtual bool IsCachedObjectUsable(AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent, UOstraAIStub* Stub,
                                      UObject* CachedObject) const;
    // The condition as the tree's debugger shows it; empty in the base.
    virtual FString GetConditionDescription() const { return FString(); }

    // Seconds between re-evaluations while relevant; 0 re-evaluates every frame.
    float ObservationInterval = 0.0f;

protected:
    bool Evaluate(UBehaviorTreeComponent& OwnerComp, FStubConditionMemory& Memory) const;
    void UpdateTickFlags();
};
