#pragma once
// Bakes way points and the road segments between them into a road graph record: lanes with their boundaries and
// wait points, lane links through the crossings with a curve point each, crossing connections linked left around
// each crossing with their outlines, segment outlines and the quad tree.
//
// Geometry: lane i of n is centred (i - (n - 1) / 2) x its width to the left of the segment's direction (left is
// the direction turned a quarter counter-clockwise seen from above); a lane of direction Auto carries traffic
// forward on the right of the road's centre, backward on its left, both ways on it. At a crossing of three or
// more roads the lanes end where the crossing outline begins (the widest road's half width from the way point);
// at a joint of two roads or a dead end they run to the way point. Wait points stand WaitPointSetback inside
// each lane end.
#include "OstraRoadsGraphData.h"

#include <vector>

struct FOstraRoadsGraphStatistics
{
    int32 TotalNodes = 0;
    int32 TotalSegments = 0;
    int32 QuadTreeTotalNodes = 0;
    int32 QuadTreeTotalSegments = 0;
    int64 QuadTreeTotalMemory = 0;
    int64 TotalMemory = 0;
};

class FOstraRoadsGraphBuilder
{
public:
    // Lanes of the given width, direction Auto.
    static std::vector<FOstraRoadsLaneProfile> MakeLanes(int32 Count, float Width = 100.0f);

    // The way point's node index.
    uint32 AddWayPoint(const FVector& Location, EOstraRoadsCrossingType CrossingType = EOstraRoadsCrossingType::Tight);
    // A road from the first way point to the second, its lanes across it from right to left; the segment's index.
    uint32 AddSegment(uint32 WayPoint1, uint32 WayPoint2, std::vector<FOstraRoadsLaneProfile> Lanes = MakeLanes(2));

    uint32 QuadTreeCapacity = 8;
    uint32 MaxQuadTreeDepth = 12;
    float WaitPointSetback = 50.0f;

    // Replaces Out with the baked record; false with the reason when the roads cannot make one (an unknown way
    // point, a road from a way point to itself or without lanes, more than 255 lanes or links on one lane).
    bool Build(FOstraRoadsGraphData& Out, FString& OutError, FOstraRoadsGraphStatistics* OutStatistics = nullptr) const;

private:
    struct FWayPoint
    {
        FVector Location;
        EOstraRoadsCrossingType CrossingType;
    };
    struct FSegment
    {
        uint32 WayPoints[2];
        std::vector<FOstraRoadsLaneProfile> Lanes;
    };
    std::vector<FWayPoint> WayPoints;
    std::vector<FSegment> Segments;
};
