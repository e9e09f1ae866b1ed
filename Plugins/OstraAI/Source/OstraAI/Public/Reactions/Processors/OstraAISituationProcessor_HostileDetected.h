#pragma once
// Every 0.25 s each registered agent that knows a targetable hostile tries its entries with the nearest one; an
// entry whose reaction has an activation distance is tried only within it, unless the agent is forced to fight.
#include "Reactions/OstraAISituationProcessor.h"

class UOstraAISituationProcessor_HostileDetected : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_HostileDetected, UOstraAISituationProcessor)
public:
    void Initialize() override { StartPeriodicCheck(0.25f); }
    void Deinitialize() override { StopPeriodicCheck(); }
    void OnPeriodicCheck() override;
};
