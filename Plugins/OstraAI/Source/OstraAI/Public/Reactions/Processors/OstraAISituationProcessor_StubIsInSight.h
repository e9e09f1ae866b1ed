#pragma once
// About every 0.3 s the registered agents that observe the tagged instigator try their entries within activation
// distance, in a random rotation. The instigator is resolved once, at Initialize; without it nothing is checked.
#include "Reactions/OstraAISituationProcessor.h"

class UOstraAISituationProcessor_StubIsInSight : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_StubIsInSight, UOstraAISituationProcessor)
public:
    void Initialize() override;
    void Deinitialize() override { StopPeriodicCheck(); }
    void OnPeriodicCheck() override { CheckSight(); }
    // The game's kind looks its own way.
    virtual void CheckSight();

    // The tag that names the instigator.
    FGameplayTag Instigator;
    TWeakObjectPtr<UOstraAIStub> InstigatorPtr;
};
