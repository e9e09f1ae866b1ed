#pragma once
// A level's road network as one baked, index-based record, owned by value by its road graph actor. Readers keep
// indices into it, never pointers across frames. References are 32-bit indices into the record's own arrays, all
// bits set (IndexNone) meaning none; a range is a start index with an 8-bit count or a start and an end index.
// Positions are world units (centimetres), Z up; the quad tree is horizontal only. Lengths and widths are floats.
//
// Across a segment (from its start node to its end node) lane i of n is centred (i - (n - 1) / 2) x its width to
// the left, where left is the segment's direction turned a quarter counter-clockwise seen from above.
//
// The record comes from content: FindBrokenField checks every invariant below before anything reads it, so that
// readers (workers included) may trust its indices.
#include "Core/Box.h"
#include "Core/Box2D.h"
#include "Core/Math.h"
#include "OstraRoadsTypes.h"

#include <array>
#include <vector>

namespace OstraRoads
{
inline constexpr uint32 IndexNone = 0xFFFFFFFFu;
inline constexpr uint32 CurrentGraphVersion = 1;
}

struct FOstraRoadsLaneProfileData
{
    QS_STRUCT(FOstraRoadsLaneProfileData)
    float Width = 0.0f;
    EOstraRoadsLaneDirection Direction = EOstraRoadsLaneDirection::Auto;
};

struct FOstraRoadsCrossingProfileData
{
    QS_STRUCT(FOstraRoadsCrossingProfileData)
    EOstraRoadsCrossingType CrossingType = EOstraRoadsCrossingType::Tight;
};

// The authored lane profile (one entry per lane across a road of a lane profile asset).
struct FOstraRoadsLaneProfile
{
    QS_STRUCT(FOstraRoadsLaneProfile)
    float Width = 100.0f;
    EOstraRoadsLaneDirection Direction = EOstraRoadsLaneDirection::Auto;
};

struct FOstraRoadsSegmentData
{
    QS_STRUCT(FOstraRoadsSegmentData)
    uint32 StartNodeIdx = OstraRoads::IndexNone;
    uint32 EndNodeIdx = OstraRoads::IndexNone;
    uint32 LanesStartIdx = OstraRoads::IndexNone;
    uint8 LanesNum = 0;
    uint32 SegmentConvexStartIdx = OstraRoads::IndexNone;
    FBox Bounds;
};

struct FOstraRoadsLaneData
{
    QS_STRUCT(FOstraRoadsLaneData)
    uint32 SegmentIdx = OstraRoads::IndexNone;
    uint32 LaneProfileIdx = OstraRoads::IndexNone;
    // Pairs into LanePoints: element 0 at the segment's start end, element 1 at its end.
    std::array<uint32, 2> LaneIndices{OstraRoads::IndexNone, OstraRoads::IndexNone};
    std::array<uint32, 2> LeftBoundaryIndices{OstraRoads::IndexNone, OstraRoads::IndexNone};
    std::array<uint32, 2> RightBoundaryIndices{OstraRoads::IndexNone, OstraRoads::IndexNone};
    std::array<uint32, 2> WaitPointIndices{OstraRoads::IndexNone, OstraRoads::IndexNone};
    uint32 LaneLinksStartIdx = OstraRoads::IndexNone;
    uint8 LaneLinksNum = 0;
    uint8 Flags = 0; // EOstraRoadsLaneFlags
};

struct FOstraRoadsLaneLinkData
{
    QS_STRUCT(FOstraRoadsLaneLinkData)
    uint32 TargetLaneIdx = OstraRoads::IndexNone;
    uint32 CurvePointIdx = OstraRoads::IndexNone;
    uint8 Flags = 0; // EOstraRoadsLaneLinkFlags
};

// Element i belongs to node i.
struct FOstraRoadsCrossingData
{
    QS_STRUCT(FOstraRoadsCrossingData)
    uint32 CrossingProfileIdx = OstraRoads::IndexNone;
    uint32 CrossingConnectionsStartIdx = OstraRoads::IndexNone;
    uint8 CrossingConnectionsNum = 0;
    // The outline's vertices in LanePoints, first to last. Going left around the crossing from its first
    // connection, the k-th segment faces the edge from vertex Start + k - 1 to Start + k (k = 0: End to Start).
    uint32 ConvexVerticesStartIdx = OstraRoads::IndexNone;
    uint32 ConvexVerticesEndIdx = OstraRoads::IndexNone;
};

struct FOstraRoadsCrossingConnectionData
{
    QS_STRUCT(FOstraRoadsCrossingConnectionData)
    uint32 SegmentIdx = OstraRoads::IndexNone;
    // The next segment to the left around the same crossing.
    uint32 LeftSegmentIdx = OstraRoads::IndexNone;
    uint32 ConvexEdgeStartIdx = OstraRoads::IndexNone;
    uint32 ConvexEdgeEndIdx = OstraRoads::IndexNone;
};

struct FOstraRoadsQuadTreeNode
{
    QS_STRUCT(FOstraRoadsQuadTreeNode)
    FBox2D Bounds;
    std::vector<uint32> SegmentIndices;  // into Infos
    std::vector<uint32> ChildrenIndices; // into the tree's Nodes; empty for a leaf
};

struct FOstraRoadsQuadTreeSegmentInfo
{
    QS_STRUCT(FOstraRoadsQuadTreeSegmentInfo)
    FVector2D Start;
    FVector2D End;
    uint32 SegmentIdx = OstraRoads::IndexNone;
    float Length = 0.0f;
    FBox2D AABB;
};

struct FOstraRoadsQuadTree
{
    QS_STRUCT(FOstraRoadsQuadTree)
    uint32 Capacity = 8;
    uint32 MaxDepth = 12;
    uint32 RootIndex = OstraRoads::IndexNone;
    std::vector<FOstraRoadsQuadTreeNode> Nodes;
    std::vector<FOstraRoadsQuadTreeSegmentInfo> Infos;
};

struct FOstraRoadsGraphData
{
    QS_STRUCT(FOstraRoadsGraphData)

    std::vector<FOstraRoadsLaneProfileData> LaneProfiles;
    std::vector<FOstraRoadsCrossingProfileData> CrossingProfiles;
    std::vector<FVector> Nodes;
    // Lane centre lines, boundaries and wait points, and the crossing outlines' vertices.
    std::vector<FVector> LanePoints;
    std::vector<FVector> SegmentConvexPoints;
    std::vector<FVector> CurvePoints;
    std::vector<FOstraRoadsLaneData> Lanes;
    std::vector<FOstraRoadsLaneLinkData> LaneLinks;
    std::vector<FOstraRoadsSegmentData> Segments;
    std::vector<FOstraRoadsCrossingData> Crossings;
    std::vector<FOstraRoadsCrossingConnectionData> CrossingConnections;
    FOstraRoadsQuadTree QuadTree;
    FBox Bounds;
    // The graph-data version the record was built with; 0 for one never built.
    uint32 GraphVersion = 0;
    // Not saved: the code's own graph-data version.
    uint32 CurrentGraphVersion = OstraRoads::CurrentGraphVersion;
    // Not saved: loaded data was discarded (out of date or broken) and the roads must be rebuilt.
    bool bShouldRebuildRoads = false;
    // Not saved: the quad tree holds every segment once, inside its boxes (found by the load check or the build),
    // so that the nearest point on the segments may be looked up through it.
    bool bQuadTreeIndexesEverySegment = false;
    // Not saved: each way point's crossing connections as the way points they lead to, with the segment and its
    // length, in connection order (way point N's from NeighborLinkStart[N]): a search walks one array per step
    // instead of the connections, the segments and their ends. Made with the load check or the build.
    struct FNeighborLink
    {
        uint32 To = 0;
        uint32 SegmentIdx = 0;
        float Length = 0.0f;
    };
    std::vector<uint32> NeighborLinkStart;
    std::vector<FNeighborLink> NeighborLinks;
    void BuildNeighborLinks();
    bool HasNeighborLinks() const { return !Nodes.empty() && NeighborLinkStart.size() == Nodes.size() + 1; }

    // Empties every array but the quad tree's, keeping their storage; the empty bounds; the current version. The
    // tree then indexes no segment of the record.
    void Reset();
    // The point lies on one of the segment's lanes, within the segment's length (never on a segment shorter
    // than 0.0001 or an unknown one).
    bool IsPointOnSegmentLanes(uint32 SegmentIdx, const FVector& Point) const;
    // The first field that breaks an invariant ("Segments[3].EndNodeIdx"), or empty for a sound record: every
    // index other than -1 within its array, ranges within theirs, a segment's lanes contiguous and naming it, a
    // lane's centre line and boundaries naming lane points (never -1), the quad tree's indices in range with every
    // node reached once from the root, finite positions.
    FString FindBrokenField() const;
    // The record's size in bytes with its arrays' elements, and the quad tree's share of it.
    int64 GetAllocatedSize() const;
    int64 GetQuadTreeAllocatedSize() const;
};
