#pragma once
// Guards a branch with a condition on the NPC's AI agent: true while the NPC's agent is ready and leads someone.
#include "AI/Legacy/Decorators/BTDecorator_StubConditionBase.h"

class UBTDecorator_CheckLeaderMode : public UBTDecorator_StubConditionBase
{
    QS_CLASS(UBTDecorator_CheckLeaderMode, UBTDecorator_StubConditionBase)
public:
    UBTDecorator_CheckLeaderMode() { NodeName = "Check Leader Mode"; }

    bool EvaluateStubCondition(UBehaviorTreeComponent& OwnerComp, AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent,
                               UOstraAIStub* Stub, FStubConditionMemory& Memory) const override;
    FString GetConditionDescription() const override;
};
