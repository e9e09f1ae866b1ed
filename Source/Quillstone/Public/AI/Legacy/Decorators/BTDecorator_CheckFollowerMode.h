#pragma once
// Guards a branch with a condition on the NPC's AI agent: true while the NPC's agent is ready and follows someone (not returning to its action point).
#include "AI/Legacy/Decorators/BTDecorator_StubConditionBase.h"

class UBTDecorator_CheckFollowerMode : public UBTDecorator_StubConditionBase
{
    QS_CLASS(UBTDecorator_CheckFollowerMode, UBTDecorator_StubConditionBase)
public:
    UBTDecorator_CheckFollowerMode() { NodeName = "Check Follower Mode"; }

    bool EvaluateStubCondition(UBehaviorTreeComponent& OwnerComp, AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent,
                               UOstraAIStub* Stub, FStubConditionMemory& Memory) const override;
    FString GetConditionDescription() const override;
};
