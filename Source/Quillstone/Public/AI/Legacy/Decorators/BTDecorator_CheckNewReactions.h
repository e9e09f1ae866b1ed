#pragma once
// Guards a branch with a condition on the NPC's AI agent: true while the NPC's agent runs a reaction that should abort its community behaviour.
#include "AI/Legacy/Decorators/BTDecorator_StubConditionBase.h"

class UBTDecorator_CheckNewReactions : public UBTDecorator_StubConditionBase
{
    QS_CLASS(UBTDecorator_CheckNewReactions, UBTDecorator_StubConditionBase)
public:
    UBTDecorator_CheckNewReactions() { NodeName = "Check New Reactions"; }

    bool EvaluateStubCondition(UBehaviorTreeComponent& OwnerComp, AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent,
                               UOstraAIStub* Stub, FStubConditionMemory& Memory) const override;
    FString GetConditionDescription() const override;
};
