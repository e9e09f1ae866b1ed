#pragma once
// The closed route of a transport: its way points in travel order; after the last the transport heads back to the
// first. Only each way point's root location is read, snapped to the road network when the transport starts.
#include "Framework/Actor.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class AWayPoint;

class AQuillstoneTransportRoute : public AActor
{
    QS_CLASS(AQuillstoneTransportRoute, AActor)
public:
    std::vector<TSoftObjectPtr<AWayPoint>> Waypoints;
};
