#pragma once
// The road path record: a navigation-mesh path with one road record per point, recognised by its own path type.
// A point's NodeRef holds its way-point index (all bits set for points that are not way points).
#include "Navigation/NavigationPath.h"

#include <vector>

namespace EOstraRoadsPointFlags
{
enum Type : uint8
{
    WayPoint = 0x01,    // a way point of the graph
    VirtualNode = 0x02, // a temporary node of the search
    OnRoad = 0x04,      // a way point, or a projected, before or after node
    InLanes = 0x08,     // within the lanes of its segment
    NavMesh = 0x10,     // from a navigation-mesh stretch of a hybrid path
};
}

struct FOstraRoadsPointInfo
{
    int32 SegmentIndex = -1;
    uint8 PointFlags = 0;
};
static_assert(sizeof(FOstraRoadsPointInfo) == 8, "one 8-byte record per point");

struct FOstraRoadsNavigationPath : public FNavMeshPath
{
    static const FNavPathType Type;
    FOstraRoadsNavigationPath() { PathType = &Type; }
    void ResetForSearch() override;

    // Parallel to PathPoints.
    std::vector<FOstraRoadsPointInfo> RoadPointInfos;
};
