#pragma once
// The lane geometry of one step of a road path (from path point A to point B = A + 1): a short polyline on the
// chosen lane with the crossings at both ends, the lane's wait points and its widths. Agents drive along it
// instead of the straight line between the path's points, and turn through a crossing along the lane link's curve.
//
// Pieces are rebuilt for every use and never cached. Every routine only reads the graph data and the path and
// writes its outputs: road following calls them on workers under the roads service's shared graph lock, the move
// targets on the game thread.
//
// Sides: the lane's place is counted from the first lane in the direction of travel (lane 0 is the rightmost,
// right being the direction x Up); a side offset of 0.5 lies on the lane's right boundary in the direction of
// travel, -0.5 on its left one, 0 on its centre line.
#include "Core/InlineArray.h"
#include "Core/Math.h"
#include "OstraRoadsNavigationPath.h"

#include <span>

struct FOstraRoadsGraphData;

// A road path as the lane routines read it: its points with the parallel road records (a point's NodeRef holds
// its way-point index, all bits set for none).
struct FOstraRoadsPathView
{
    std::span<const FNavPathPoint> Points;
    std::span<const FOstraRoadsPointInfo> Infos;

    FOstraRoadsPathView() = default;
    FOstraRoadsPathView(std::span<const FNavPathPoint> InPoints, std::span<const FOstraRoadsPointInfo> InInfos) : Points(InPoints), Infos(InInfos) {}
    explicit FOstraRoadsPathView(const FOstraRoadsNavigationPath& Path);

    int32 Num() const { return int32(Points.size()); }
    // At least two points, each with its road record.
    bool IsUsable() const { return Points.size() >= 2 && Infos.size() == Points.size(); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
    // The point's road flags (EOstraRoadsPointFlags); 0 outside the path.
    uint8 GetFlags(int32 Index) const;
    // The way point (crossing) the point lies on, or -1: the way-point flag with a way-point index.
    int32 GetCrossing(int32 Index) const;
    // The zero vector outside the path.
    FVector GetLocation(int32 Index) const;
};

enum class EOstraRoadsLanePointKind : uint8
{
    PathPoint = 0,  // the path's own point
    LanePoint = 1,  // the lane's point at a crossing
    Projected = 2,  // a path point moved onto the lane
    CurvePoint = 3, // the curve through a crossing
};

struct FOstraRoadsLanePiecePoint
{
    FVector Location;
    EOstraRoadsLanePointKind Kind = EOstraRoadsLanePointKind::PathPoint;
    // The piece's reversed flag, twice; both clear on curve points.
    bool bReversed = false;
    bool bReversedCopy = false;
};

struct FOstraRoadsLaneBuildOptions
{
    bool bSideOffset = false;
    // -0.5 (left boundary) to 0.5 (right boundary) in the direction of travel; read only with bSideOffset.
    float SideOffset = 0.0f;
};

struct FOstraRoadsLanePiece
{
    // Crossing (way-point) indices of path points A and B, B + 1 and A - 1; -1 when the point is on none.
    int32 StartCrossing = -1;
    int32 EndCrossing = -1;
    int32 CrossingAfterEnd = -1;
    int32 CrossingBeforeStart = -1;
    // The road segment the piece runs on; -1 when none was found.
    int32 Segment = -1;
    // Indices into the graph's LanePoints of the lane's point and wait point at each end; -1 when none.
    int32 StartLanePoint = -1;
    int32 EndLanePoint = -1;
    int32 StartWaitPoint = -1;
    int32 EndWaitPoint = -1;
    // The lane's width at each end; 0 when no lane was found.
    float StartWidth = 0.0f;
    float EndWidth = 0.0f;
    TInlineArray<FOstraRoadsLanePiecePoint, 8> Points;

    // Back to a fresh piece, keeping the points' storage.
    void Reset();
};

namespace OstraRoads
{
// The segment joining path points X and Y: the road between their crossings when both lie on different ones,
// else the segment of X, then of Y, when it is projected and within the lanes; -1 otherwise.
int32 FindPieceSegment(const FOstraRoadsGraphData& Data, const FOstraRoadsPathView& Path, int32 X, int32 Y);

// The piece from path point A to B on the lane LaneSide; false (the piece untouched) for a path of fewer than two
// points, a road record list of another length, or A or B outside the path. The piece should be fresh.
bool BuildLanePiece(const FOstraRoadsGraphData& Data, const FOstraRoadsPathView& Path, int32 A, int32 B, uint8 LaneSide,
                    const FOstraRoadsLaneBuildOptions& Options, FOstraRoadsLanePiece& OutPiece);

// The location's nearest point on the polyline and its sub-segment (ties keep the earlier one); with fewer than
// two points the location itself and false.
bool ProjectOntoPolyline(std::span<const FOstraRoadsLanePiecePoint> Polyline, const FVector& Location, FVector& OutPoint, int32& OutSubSegment);
// The first sub-segment that the location lies on (within 1e-2 of its ends along it and 1e-2 across); OutIndex
// is left as it was when none does.
void FindPolylineSubSegment(std::span<const FOstraRoadsLanePiecePoint> Polyline, const FVector& Location, int32& OutIndex);

// The location projected onto the piece A to B on lane 1 without side offset.
bool ProjectOntoLanePiece(const FOstraRoadsGraphData& Data, const FOstraRoadsPathView& Path, const FVector& Location, int32 A, int32 B, FVector& OutLocation);

// The point Distance further along the lane from the location's projection onto the piece A to B, walking on
// through the later pieces; false when the walk runs past the path's last point or a piece cannot be built.
bool FindPointAheadOnLane(const FOstraRoadsGraphData& Data, const FOstraRoadsPathView& Path, int32 A, int32 B, uint8 LaneSide, const FVector& Location,
                          float Distance, FVector& OutPointAhead, FVector& OutProjected);
} // namespace OstraRoads
