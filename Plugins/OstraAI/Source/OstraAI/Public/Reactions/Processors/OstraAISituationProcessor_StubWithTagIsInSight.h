#pragma once
// About every 0.3 s each registered agent reacts to the first agent it senses whose board holds Tag exactly.
#include "Reactions/OstraAISituationProcessor.h"

class UOstraAISituationProcessor_StubWithTagIsInSight : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_StubWithTagIsInSight, UOstraAISituationProcessor)
public:
    void Initialize() override { StartPeriodicCheck(DrawSpreadPeriod(0.25f)); }
    void Deinitialize() override { StopPeriodicCheck(); }
    void OnPeriodicCheck() override;

    // The tag a sensed agent's board must hold itself (a child tag does not match; none never matches).
    FGameplayTag Tag;
};
