#pragma once
// Every 0.51 s, for every targetable agent of the AI, not in passive combat, whose guard area is enabled and has
// members: the area's registered members that are not fighting yet and are friendly to it react to its enemy (its
// target, else its first attacker, else the agent itself).
#include "Reactions/OstraAISituationProcessor.h"

class UOstraAISituationProcessor_FriendInSameGuardAreaIsInCombat : public UOstraAISituationProcessor
{
    QS_CLASS(UOstraAISituationProcessor_FriendInSameGuardAreaIsInCombat, UOstraAISituationProcessor)
public:
    void Initialize() override { StartPeriodicCheck(0.51f); }
    void Deinitialize() override { StopPeriodicCheck(); }
    void OnPeriodicCheck() override;
};
