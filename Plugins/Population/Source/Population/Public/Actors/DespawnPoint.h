#pragma once
// A way point NPCs leave the world through: any number of them share it, so it keeps no occupants.
#include "Actors/WayPoint.h"

class ADespawnPoint : public AWayPoint
{
    QS_CLASS(ADespawnPoint, AWayPoint)
public:
    // A random slot (none: the point itself), without taking it.
    bool Reserve(uint32 StubId, FName WorkCategory, FName BodyType, FCommunityObjectReservation& Out, bool bCheckSlots) override;
    void Release(uint32 StubId) override {}
};
