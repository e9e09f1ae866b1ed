#pragma once
// About every 0.3 s the registered agents within Range of the tagged instigator try their entries with it, in a
// random rotation; an agent's entries count until the first whose activation distance the agent is beyond. The
// instigator is resolved once, at Initialize: without it, or without the actor-stub layer, nothing is checked.
#include "Reactions/OstraAISituationProcessor.h"

class UOstraAISituationProcessor_StubIsNear : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_StubIsNear, UOstraAISituationProcessor)
public:
    void Initialize() override;
    void Deinitialize() override { StopPeriodicCheck(); }
    void OnPeriodicCheck() override;

    // The tag that names the instigator.
    FGameplayTag Instigator;
    // Centimetres around the instigator that are searched.
    float Range = 1000.0f;
    TWeakObjectPtr<UOstraAIStub> InstigatorPtr;

protected:
    virtual bool HasStubLayer() const;
    virtual void FindStubsNear(const FVector& Location, float Distance, std::vector<UOstraAIStub*>& OutStubs) const;
};
