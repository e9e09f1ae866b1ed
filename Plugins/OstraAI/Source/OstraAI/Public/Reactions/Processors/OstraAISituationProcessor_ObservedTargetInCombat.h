#pragma once
// Every 0.26 s each registered agent whose target is sensed, spawned and attacked by someone reacts to its target.
#include "Reactions/OstraAISituationProcessor.h"

class UOstraAISituationProcessor_ObservedTargetInCombat : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_ObservedTargetInCombat, UOstraAISituationProcessor)
public:
    void Initialize() override { StartPeriodicCheck(0.26f); }
    void Deinitialize() override { StopPeriodicCheck(); }
    void OnPeriodicCheck() override;
};
