#pragma once
// Guards the branch of a new fight: true while the NPC's AI agent is in combat, or, when tags are listed, while the
// pawn's ability system carries any of them. The ability system is found once per pawn and kept in node memory.
#include "AI/Legacy/Decorators/BTDecorator_StubConditionBase.h"
#include "Tags/GameplayTagContainer.h"

class UBTDecorator_CheckNewCombat : public UBTDecorator_StubConditionBase
{
    QS_CLASS(UBTDecorator_CheckNewCombat, UBTDecorator_StubConditionBase)
public:
    UBTDecorator_CheckNewCombat() { NodeName = "Check New Combat"; }

    // Any of these on the pawn's ability system counts as a new fight; none listed: only combat counts.
    FGameplayTagContainer HasAnyTags;

    UObject* GetCachedObject(AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent, UOstraAIStub* Stub) const override;
    bool EvaluateStubCondition(UBehaviorTreeComponent& OwnerComp, AAIController* Controller, APawn* Pawn, UActorStubComponent* StubComponent,
                               UOstraAIStub* Stub, FStubConditionMemory& Memory) const override;
    FString GetConditionDescription() const override;
};
