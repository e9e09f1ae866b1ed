#pragma once
// The road path search: the cheapest way along one road graph between two locations, either of which may lie off
// the road. Each is tied into the graph through temporary (virtual) nodes on its nearest segment; a uniform-cost
// search then runs over the way points and those nodes with 3D distance as cost plus fixed penalties for leaving
// the zone, turning back against the agent's direction, reusing the start segment and sharp turns. The result
// stage turns the predecessor chain into road path points and applies the efficiency test.
//
// Order of the search: the cheapest open node is expanded; among equal keys the one that joined the open set
// first (a node keeps its place while it stays open; one that left and comes back joins anew); only a strictly
// cheaper way replaces a node's cost and predecessor; there is no closed set; costs are 32-bit floats. The key
// adds the 3D straight-line distance to End (every step costs at least its 3D length, so it never
// overestimates): the path cost is the plain order's, and so is the path wherever no two ways cost the same.
//
// Thread: the caller's (game thread or a path-query worker) while it holds the roads service's graph lock shared.
// The scratch arrays are per thread; a context the caller keeps stays valid after later searches. A search whose
// caller asks for no context uses the thread's own and allocates nothing once the thread's arrays have grown.
#include "OstraRoadsQueries.h"
#include "OstraRoadsSubsystemInterface.h"

#include <array>
#include <memory>
#include <vector>

class UObject;

namespace OstraRoads
{
// Virtual node identifiers by type: Start -100 to AfterProjectedEnd -93; -1 for none.
constexpr int32 VirtualNodeId(EOstraRoadsVirtualNodeType Type) { return Type == EOstraRoadsVirtualNodeType::None ? -1 : -101 + int32(Type); }
inline constexpr int32 StartNodeId = -100;
inline constexpr int32 EndNodeId = -99;

// Penalty flags of a step and what each adds to its length.
enum ERoadSearchPenalty : uint8
{
    BackwardsToLastPath = 0x01,
    ReusingStartSegment = 0x02,
    SharpAngle = 0x04,
    OutOfZone = 0x08,
};
inline constexpr float OutOfZonePenalty = 100000000.0f;
inline constexpr float BackwardsToLastPathPenalty = 1000000.0f;
inline constexpr float ReusingStartSegmentPenalty = 1000000.0f;
inline constexpr float SharpAnglePenalty = 100000.0f;
float PenaltyAmount(uint8 Penalties);
} // namespace OstraRoads

struct FOstraRoadsVirtualNode
{
    FVector Location;
    EOstraRoadsVirtualNodeType Type = EOstraRoadsVirtualNodeType::None;
    int32 NodeId = -1;
    int32 SegmentIndex = -1;
    // The projected, before and after nodes' Start or End; -1 for those two.
    int32 AnchorNodeId = -1;
    // Not part of the node's record: it lies within the lanes of its segment.
    bool bInLanes = false;
};

struct FOstraRoadsVirtualEdge
{
    // The number of virtual edges made before it in this search, minus 101.
    int32 EdgeId = 0;
    int32 From = -1;
    int32 To = -1;
    int32 Reserved = 0;
    FVector FromLocation;
    FVector ToLocation;
};

struct FOstraRoadsNeighbor
{
    uint32 NodeId = 0;
    // The step's length and the penalties on it.
    float Cost = 0.0f;
    uint8 Penalties = 0;
};

struct FOstraRoadsPathPredecessor
{
    int32 NodeId = -1;
    bool bHasPredecessor = false;
};

// One point of a road path: its location, its way point (-1 for a virtual node), the segment a virtual node lies
// on (-1 otherwise) and its road flags (EOstraRoadsPointFlags).
struct FOstraRoadsPathPoint
{
    FVector Location;
    int32 NodeIdx = -1;
    int32 SegmentIdx = -1;
    uint8 Flags = 0;
};

struct FOstraRoadsPathQuery
{
    const FOstraRoadsGraphData* GraphData = nullptr;
    FVector StartLocation;
    FVector EndLocation;
    FOstraRoadsPathFindingOptions Options;
    // May be null. An actor querier's directions are its road-following component's (zero without one), read on the
    // game thread; for a querier that is not an actor, or when bDirectionsGiven (a worker's search, whose caller
    // copied them on the game thread), they come from the query.
    const UObject* Querier = nullptr;
    FVector AgentDirection;
    FVector AgentLastDirection;
    bool bDirectionsGiven = false;
    // Compose the trace texts (tests and tools; road path requests leave it off).
    bool bTrace = false;
};

// The search context, shared with a caller that asks for it.
struct FOstraRoadsPathSearch
{
    const FOstraRoadsGraphData* GraphData = nullptr;
    const FOstraRoadsPathFindingOptions* Options = nullptr;
    bool bTrace = false;
    std::array<FOstraRoadsVirtualNode, 9> VirtualNodes;
    std::vector<FOstraRoadsVirtualEdge> VirtualEdges;
    // Segments whose direct graph step is replaced by virtual edges (at most two).
    std::vector<int32> SplitSegments;
    FOstraRoadsNearestPoint StartProjection;
    FOstraRoadsNearestPoint EndProjection;
    FVector StartLocation;
    FVector EndLocation;
    float StartOffRoadDistance = 0.0f;
    float EndOffRoadDistance = 0.0f;
    float StraightDistance = 0.0f;
    std::array<const FOstraRoadsVirtualNode*, 2> EndpointNodes{nullptr, nullptr};
    bool bStartInLanes = false;
    bool bEndInLanes = false;
    int32 NodeCount = 0;
    int32 VirtualNodeCount = 0;
    int32 StartSegment = -1;
    FVector AgentDirection;
    FVector AgentLastDirection;
    // The options the context points at, kept with it.
    FOstraRoadsPathFindingOptions OwnOptions;
    // The best way found to each node reached: the cost and the predecessor, in increasing node identifier.
    std::vector<std::pair<int32, float>> Costs;
    std::vector<std::pair<int32, FOstraRoadsPathPredecessor>> Predecessors;
    // With bTrace: a chain text per picked node and a verdict per neighbour.
    std::vector<FString> TraceLines;

    bool IsGraphNode(int32 NodeId) const { return uint32(NodeId) < uint32(NodeCount); }
    // The virtual node of that identifier when it exists, else null.
    const FOstraRoadsVirtualNode* FindVirtualNode(int32 NodeId) const;
    // The virtual node's location if it exists, else the way point's, else zero.
    FVector GetNodeLocation(int32 NodeId) const;
    // The steps out of the node, in the search's order, with their lengths and penalties; Depth is the number of
    // predecessor steps behind it (at most 2), Predecessor -1 when it has none.
    void GetNeighbors(int32 NodeId, int32 Depth, int32 Predecessor, std::vector<FOstraRoadsNeighbor>& Out) const;
    // The cost and predecessor the search recorded; false when it never reached the node.
    bool GetCost(int32 NodeId, float& OutCost) const;
    bool GetPredecessor(int32 NodeId, FOstraRoadsPathPredecessor& Out) const;
};

namespace OstraRoads
{
// The segment directions (current, last) of the actor's road-following component, or of its controller's for a
// pawn; false (both zero) without one. Game thread.
bool ReadFollowingDirections(const UObject* Querier, FVector& OutDirection, FVector& OutLastDirection);
// The whole search: projections, virtual graph, search and result stage. OutSearch receives the context.
// InvalidInput, without a word (workers run it), for an end beyond the world's bounds or one that projects onto no
// segment.
EOstraRoadsFindPathStatus FindRoadPath(const FOstraRoadsPathQuery& Query, std::vector<FOstraRoadsPathPoint>& OutPoints,
                                       std::shared_ptr<FOstraRoadsPathSearch>* OutSearch = nullptr);
// The inner steps, for tests and tools that run their own order over the same virtual graph. A context whose start
// or end projection names no segment gets no virtual graph, so its search finds no path.
void BuildVirtualGraph(FOstraRoadsPathSearch& Search);
bool RunSearch(FOstraRoadsPathSearch& Search);
// The result stage: the chain from Start to End, its length and the efficiency test.
EOstraRoadsFindPathStatus BuildRoadPathPoints(const FOstraRoadsPathSearch& Search, std::vector<FOstraRoadsPathPoint>& OutPoints);
// The efficiency test on a path's length and its off-road share (start and end to their projections).
bool IsRoadPathTooInefficient(float Length, float OffRoad);
} // namespace OstraRoads
