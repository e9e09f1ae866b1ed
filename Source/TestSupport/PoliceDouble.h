#pragma once
// The police system's double: counts the extra police squads asked for and keeps the catchers of the catches.
#include "Police/PoliceSystem.h"
#include "ServiceDoubles.h"

class UTestPoliceSystem : public UPoliceSystem
{
    QS_CLASS(UTestPoliceSystem, UPoliceSystem)
    QS_SERVICE_DOUBLE()
public:
    void SpawnPoliceSquad() override { ++SquadRequests; }
    void TriggerCaughtDialogue(AActor* Catcher) override { Catchers.push_back(Catcher); }
    int32 SquadRequests = 0;
    std::vector<AActor*> Catchers;
};
