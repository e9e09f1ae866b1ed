#pragma once
// A designer's probe of road paths: the path to its goal found with the road options of its switches, through its
// query owner, and drawn by its rendering component (road, mesh and mixed stretches in their colours) under the show
// flag "Navigation". It takes no part in the game.
#include "Navigation/NavigationTestingActor.h"

class UOstraRoadsPathFindingQueryOwnerWithContext;

class AOstraNavigationTestingActor : public ANavigationTestingActor
{
    QS_CLASS(AOstraNavigationTestingActor, ANavigationTestingActor)
public:
    AOstraNavigationTestingActor();

    // A road path (and the mesh result as a road path record).
    bool bCanUseRoads = false;
    // Mesh stretches may join the road path.
    bool bCanUseNavMesh = false;
    // With both above: a hybrid path, smoothed when asked.
    bool bUseHybridPath = false;
    bool bUseHybridPathSmoothing = false;
    // The road search keeps to the zone box.
    bool bUseNavigationZoneConstraint = false;
    FTransform NavigationZoneTransform;
    FVector NavigationZoneExtent{1000, 1000, 500};

    // The querier of its path queries, carrying the road options.
    UOstraRoadsPathFindingQueryOwnerWithContext* PathFindingQueryOwnerWithContext = nullptr;

    FPathFindingQuery BuildPathFindingQuery(const AActor& Goal) const override;
};

namespace OstraRoads
{
// The navigation data a testing actor searches on: the one named by its preferred navigation data, else the one it
// used last, else the road navigation mesh, else the navigation system's choice for its agent; null without.
const ANavigationData* FindTestingNavData(const ANavigationTestingActor& Actor);
} // namespace OstraRoads
