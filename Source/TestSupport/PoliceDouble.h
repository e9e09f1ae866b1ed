#pragma once
// The police system's double: counts the extra police squads asked for.
#include "Police/PoliceSystem.h"
#include "ServiceDoubles.h"

class UTestPoliceSystem : public UPoliceSystem
{
    QS_CLASS(UTestPoliceSystem, UPoliceSystem)
    QS_SERVICE_DOUBLE()
public:
    void SpawnPoliceSquad() override { ++SquadRequests; }
    int32 SquadRequests = 0;
};
