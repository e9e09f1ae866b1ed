#pragma once
// The road queries on one graph record and the geometry they share; pure, callable on any thread that holds the
// roads service's graph lock shared. Distances are world units; "horizontal" drops Z.
#include "Core/Math.h"
#include "OstraRoadsGraphData.h"

#include <span>
#include <vector>

struct FOstraRoadsGraphDataEntry;

// The projection of a location onto the segments.
struct FOstraRoadsNearestPoint
{
    FVector Location;
    int32 SegmentIndex = -1;
    int32 StartNodeIdx = -1;
    int32 EndNodeIdx = -1;
    float DistanceSquared = 0.0f;
};

namespace OstraRoads
{
// Appends (GraphId << 32 | info index) of every quad-tree segment whose start, end or nearest point lies within
// Radius of Center horizontally (a distance equal to the radius counts), each once.
void QueryQuadTree(const FOstraRoadsQuadTree& QuadTree, uint32 GraphId, const FVector& Center, float Radius, std::vector<int64>& OutKeys);

// The nearest point on any segment in 3D (the lower index among equal squared distances, compared in double, so
// that a point 1e20 away still finds its segment); false when the graph has no segment or the location is at no
// finite distance from one (NaN). Answers through the quad tree when the record says it indexes every segment
// (bQuadTreeIndexesEverySegment).
bool FindNearestPointOnSegments(const FOstraRoadsGraphData& Data, const FVector& Location, FOstraRoadsNearestPoint& OutNearest);
// The same by looking at every segment: the reference the quad-tree answer must equal.
bool FindNearestPointOnSegmentsByScan(const FOstraRoadsGraphData& Data, const FVector& Location, FOstraRoadsNearestPoint& OutNearest);
// The tree indexes every segment once, inside its boxes: what the load check and the build record.
bool IsEverySegmentIndexed(const FOstraRoadsGraphData& Data);

// The horizontally nearest point of segment AB, its height interpolated; A for a segment shorter than 0.01.
FVector ClosestPointOnSegment(const FVector& Location, const FVector& A, const FVector& B);
// The nearest point on any segment of the listed graphs within 2000 horizontally; false (OutLocation the
// location, OutSegmentIndex -1) when none is that near.
bool FindNearestRoadPoint(std::span<const FOstraRoadsGraphDataEntry> Graphs, const FVector& Location, FVector& OutLocation, int32& OutSegmentIndex);

// Crossings: the connections of a way point's crossing record (empty for an unknown node, a start of -1, a
// count of 0 or a range outside the connections), their count, and whether three or more roads meet there.
std::span<const FOstraRoadsCrossingConnectionData> GetCrossingConnections(const FOstraRoadsGraphData& Data, uint32 Node);
uint32 GetCrossingConnectionCount(const FOstraRoadsGraphData& Data, uint32 Node);
bool IsControlledCrossing(const FOstraRoadsGraphData& Data, uint32 Node);
// The crossing outline's edge that faces the segment, as two vertex indices of LanePoints (or their points).
bool GetCrossingEdgeForSegment(const FOstraRoadsGraphData& Data, uint32 Node, uint32 Segment, uint32& OutFirst, uint32& OutSecond);
bool GetCrossingEdgeForSegment(const FOstraRoadsGraphData& Data, uint32 Node, uint32 Segment, FVector& OutFirst, FVector& OutSecond);

// The point in the transformed box of half extents Extent, bounds included (a scale of 0 on an axis maps it to 0).
bool IsPointInTransformedBox(const FVector& Point, const FTransform& Transform, const FVector& Extent);
// Degrees between the horizontal directions A->B and B->C; 0 when either is (nearly) zero.
float GetTurnAngle2D(const FVector& A, const FVector& B, const FVector& C);
// How far along Direction a point at Offset from a circle's centre enters the circle, within [0, MaxDistance].
float GetCircleEntryDistance(const FVector& Offset, const FVector& Direction, float Radius, float MaxDistance);
// How strongly an agent at Offset moving along Direction approaches: ahead weighs more than behind.
float GetApproachWeight(const FVector& Offset, const FVector& Direction);
} // namespace OstraRoads
