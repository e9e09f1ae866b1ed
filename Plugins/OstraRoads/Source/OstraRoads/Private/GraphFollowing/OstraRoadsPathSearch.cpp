/*
 * Finds a path along a road graph between two locations and turns it into path points.
 * FindRoadPath drives a fixed order of steps: project both ends onto their nearest segments, let
 * BuildVirtualGraph tie them into the graph through virtual nodes with negative identifiers, run
 * an A* search, then walk the predecessors back from End and reject a path with too poor a share
 * of road. The search works in a per-thread scratch whose contents last until that thread's next
 * search. A caller that asks for the context gets costs and predecessors copied into it by
 * RunSearch; otherwise the points are read straight from the scratch.
 */
#include "GraphFollowing/OstraRoadsPathSearch.h"
#include "GraphFollowing/OstraRoadsFollowingComponentImpl.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"

#include "Core/StringUtils.h"
#include "Core/Tasks.h"
#include "Framework/Actor.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>

namespace
{
using OstraRoads::IndexNone;
using EType = EOstraRoadsVirtualNodeType;

int32 VirtualSlot(int32 NodeId) { return NodeId + 101; } // -100..-92 -> 1..9 (0 unused)

// Direction in the ground plane, Z ignored. A vector shorter than 1e-4 horizontally gives the zero
// vector, whose dot product with anything is 0: in GetNeighbors that is no sharp angle, but it
// does count as backwards in the first-step test.
FVector HorizontalUnit(const FVector& V)
{
    const double L2 = V.X * V.X + V.Y * V.Y;
    if (L2 < 1e-8)
        return FVector();
    const double L = std::sqrt(L2);
    return FVector(V.X / L, V.Y / L, 0.0);
}
// Keeps the height, unlike HorizontalUnit. Two coinciding points give the zero vector, so a dot
// product with it is neither ahead nor behind.
FVector Unit3D(const FVector& V)
{
    const double L = V.Size();
    return L > 1e-8 ? V / L : FVector();
}
float HorizontalDistance(const FVector& A, const FVector& B) { return float(std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y))); }

// The end node of the segment nearer (3D) to the point; B on a tie.
int32 NearerRoadEnd(const FOstraRoadsGraphData& Data, const FOstraRoadsSegmentData& Segment, const FVector& Point)
{
    const double DA = (Data.Nodes[Segment.StartNodeIdx] - Point).SizeSquared();
    const double DB = (Data.Nodes[Segment.EndNodeIdx] - Point).SizeSquared();
    return DA < DB ? int32(Segment.StartNodeIdx) : int32(Segment.EndNodeIdx);
}

// Joins two nodes in both directions, as two directed edges. Self-loops, the identifier -1 and
// pairs already joined are dropped, so callers may propose the same pair repeatedly. Both nodes
// need their locations set first, because the edge copies them.
void AddRoadEdge(FOstraRoadsPathSearch& Search, int32 X, int32 Y)
{
    if (X == Y || X == -1 || Y == -1)
        return;
    auto Add = [&Search](int32 From, int32 To) {
        for (const FOstraRoadsVirtualEdge& Edge : Search.VirtualEdges)
        {
            if (Edge.From == From && Edge.To == To)
                return;
        }
        FOstraRoadsVirtualEdge Edge;
        // Identifiers count up in order of insertion: the first edge gets 0 - 101 = -101, the
        // second -100.
        Edge.EdgeId = int32(Search.VirtualEdges.size()) - 101;
        Edge.From = From;
        Edge.To = To;
        Edge.FromLocation = Search.GetNodeLocation(From);
        Edge.ToLocation = Search.GetNodeLocation(To);
        Search.VirtualEdges.push_back(Edge);
    };
    Add(X, Y);
    Add(Y, X);
}

// Text for the trace lines; each name leaves a trailing comma and space.
FString RoadsPenaltyNames(uint8 Penalties)
{
    FString Out;
    if (Penalties & OstraRoads::OutOfZone)
        Out += "OutOfZone, ";
    if (Penalties & OstraRoads::BackwardsToLastPath)
        Out += "BackwardsToLastPath, ";
    if (Penalties & OstraRoads::ReusingStartSegment)
        Out += "ReusingStartSegment, ";
    if (Penalties & OstraRoads::SharpAngle)
        Out += "SharpAngle, ";
    return Out;
}

// The node identifiers of a split segment's chain: its two ends and at most six virtual nodes (no allocation).
struct FRoadIdList
{
    // push_back does not check this bound. The fullest list is the chain of a segment that both
    // sides split: 2 ends + 3 start nodes + 3 end nodes = 8. Another virtual node type on a
    // segment would need a larger array.
    std::array<int32, 8> Ids{};
    uint32 Count = 0;

    void push_back(int32 Id) { Ids[Count++] = Id; }
    int32* begin() { return Ids.data(); }
    int32* end() { return Ids.data() + Count; }
    const int32* begin() const { return Ids.data(); }
    const int32* end() const { return Ids.data() + Count; }
    bool empty() const { return Count == 0; }
    size_t size() const { return Count; }
    int32 operator[](size_t Index) const { return Ids[Index]; }
    // An insertion sort: the library's stable sort takes a buffer from the heap.
    template <typename FLess>
    void StableSort(FLess&& Less)
    {
        // An entry moves left only while it is strictly less than its neighbour, so equal ones
        // keep their order as long as Less is a strict comparison.
        for (uint32 I = 1; I < Count; ++I)
        {
            const int32 Id = Ids[I];
            uint32 J = I;
            for (; J > 0 && Less(Id, Ids[J - 1]); --J)
                Ids[J] = Ids[J - 1];
            Ids[J] = Id;
        }
    }
};

// One open node: Key is its cost so far plus its straight distance to the goal, Join its turn of
// joining, Slot its index into the scratch's Nodes.
struct FRoadOpenEntry
{
    float Key;
    uint32 Join;
    uint32 Slot;
};
// Keys first, then the order the nodes joined the open set in: no two open nodes share a join order, so the order
// is total and the search's order does not depend on the heap's shape.
bool RoadEntryEarlier(const FRoadOpenEntry& A, const FRoadOpenEntry& B) { return A.Key < B.Key || (A.Key == B.Key && A.Join < B.Join); }

// What the search keeps of one node, together so that a step touches one place.
struct FRoadSlot
{
    // Includes penalties, so it can exceed the length of the way here.
    float Cost;
    int32 Pred;     // node identifier; meaningful with bHasPred
    uint32 HeapPos; // of an open node's entry in the heap
    // Its distance to the goal, once reached: a node made cheaper keeps its estimate.
    float ToGoal;
    uint8 Flags; // bit 0 reached, bit 1 has predecessor, bit 2 open, bit 3 a way point with virtual edges out
};

// Per-thread dense state over the way points and the nine virtual slots, cleared only where a search touched it.
struct FRoadSearchScratch
{
    // Indexed by RoadSlotOf. The vector grows but does not shrink, so it may be longer than the
    // current graph needs.
    std::vector<FRoadSlot> Nodes;
    std::vector<uint32> Touched;
    // The way points marked with virtual edges out.
    std::vector<uint32> Marked;
    std::vector<FOstraRoadsNeighbor> Neighbors;
    // The open set: a four-ary heap (shallower than a binary one, its children side by side) with one entry per
    // open node, raised in place when a node gets cheaper.
    static constexpr uint32 HeapArity = 4;
    // Room for every slot at once (a node is open at most once), so that joining is a store; HeapSize are open.
    std::vector<FRoadOpenEntry> Heap;
    uint32 HeapSize = 0;
    std::vector<int32> Chain;

    // Must run before a search stores anything. Undoing just the slots the last search used keeps
    // a short search on a large graph cheap. What the last search left in Touched, Heap and the
    // flags is gone afterwards.
    void Prepare(size_t Slots)
    {
        for (uint32 Slot : Touched)
            Nodes[Slot].Flags = 0;
        // Marked has its own list because a way point can have virtual edges out without the
        // search reaching it, in which case Touched does not hold it. A leftover mark would send
        // it through the slower general step in a later search.
        for (uint32 Slot : Marked)
            Nodes[Slot].Flags = 0;
        Touched.clear();
        Marked.clear();
        HeapSize = 0;
        if (Nodes.size() < Slots)
            Nodes.resize(Slots, FRoadSlot{0.0f, -1, 0, 0.0f, 0});
        if (Heap.size() < Slots)
            Heap.resize(Slots);
    }

    // Writing through here keeps HeapPos in step with the heap. An entry moved without it would
    // make a later cost decrease change the key of some other node.
    void Place(uint32 Index, const FRoadOpenEntry& Entry)
    {
        Heap[Index] = Entry;
        Nodes[Entry.Slot].HeapPos = Index;
    }

    // Carries the entry up as a hole: later parents are moved down one at a time and the entry is
    // written once, at its final place.
    void SiftUp(uint32 Index)
    {
        const FRoadOpenEntry Entry = Heap[Index];
        while (Index > 0)
        {
            // Children of entry 0 are 1 to 4, those of entry 1 are 5 to 8. So entry 7 has parent 6
            // / 4 = 1, and entry 1 has parent 0.
            const uint32 Parent = (Index - 1) / HeapArity;
            if (!RoadEntryEarlier(Entry, Heap[Parent]))
                break;
            Place(Index, Heap[Parent]);
            Index = Parent;
        }
        Place(Index, Entry);
    }

    // Needs a non-empty heap, as HeapSize is unsigned and would wrap. The last entry fills the
    // hole at the root and sinks. The popped node's open flag is left for the caller to clear.
    FRoadOpenEntry PopFirst()
    {
        const FRoadOpenEntry First = Heap[0];
        const uint32 Size = --HeapSize;
        const FRoadOpenEntry Last = Heap[Size];
        if (Size == 0)
            return First;
        uint32 Index = 0;
        for (;;)
        {
            const uint32 FirstChild = HeapArity * Index + 1;
            if (FirstChild >= Size)
                break;
            // The earliest child chosen without branches: which of four children wins is a coin toss to a predictor.
            uint32 Child = FirstChild;
            float BestKey = Heap[FirstChild].Key;
            uint32 BestJoin = Heap[FirstChild].Join;
            // The last parent may have fewer than four children. Size is already lowered, so the
            // entry being moved is not among them.
            const uint32 EndChild = std::min(FirstChild + HeapArity, Size);
            for (uint32 Other = FirstChild + 1; Other < EndChild; ++Other)
            {
                const float Key = Heap[Other].Key;
                const uint32 Join = Heap[Other].Join;
                const bool bEarlier = (Key < BestKey) | ((Key == BestKey) & (Join < BestJoin));
                Child = bEarlier ? Other : Child;
                BestKey = bEarlier ? Key : BestKey;
                BestJoin = bEarlier ? Join : BestJoin;
            }
            if (!RoadEntryEarlier(Heap[Child], Last))
                break;
            Place(Index, Heap[Child]);
            Index = Child;
        }
        Place(Index, Last);
        return First;
    }
};
// One per thread, so concurrent searches share nothing. A second search on the same thread
// overwrites what the first left here, so results must be read or copied before it.
thread_local FRoadSearchScratch GRoadSearchScratch;

} // namespace

// Penalties add up: a step that is both out of the zone and a sharp turn pays both amounts.
float OstraRoads::PenaltyAmount(uint8 Penalties)
{
    float Amount = 0.0f;
    if (Penalties & OutOfZone)
        Amount += OutOfZonePenalty;
    if (Penalties & BackwardsToLastPath)
        Amount += BackwardsToLastPathPenalty;
    if (Penalties & ReusingStartSegment)
        Amount += ReusingStartSegmentPenalty;
    if (Penalties & SharpAngle)
        Amount += SharpAnglePenalty;
    return Amount;
}

// Virtual identifiers -100 to -93 map to array slots 1 to 8. A slot whose NodeId is not its own
// identifier counts as not made and gives null, which is how callers find out which nodes a side
// really has.
const FOstraRoadsVirtualNode* FOstraRoadsPathSearch::FindVirtualNode(int32 NodeId) const
{
    if (NodeId < -100 || NodeId > -93)
        return nullptr;
    const FOstraRoadsVirtualNode& Node = VirtualNodes[size_t(NodeId + 101)];
    return Node.NodeId == NodeId ? &Node : nullptr;
}

// Takes virtual and graph identifiers alike. An identifier that is neither gives the zero vector,
// not an error.
FVector FOstraRoadsPathSearch::GetNodeLocation(int32 NodeId) const
{
    if (const FOstraRoadsVirtualNode* Node = FindVirtualNode(NodeId))
        return Node->Location;
    return IsGraphNode(NodeId) ? GraphData->Nodes[size_t(NodeId)] : FVector();
}

// Lists the steps out of a node with their plain lengths and penalty bits; the amounts are added
// by the search. Depth 0 means the search's start, and Predecessor is -1 there. Out is replaced,
// so its storage can be reused between calls.
void FOstraRoadsPathSearch::GetNeighbors(int32 NodeId, int32 Depth, int32 Predecessor, std::vector<FOstraRoadsNeighbor>& Out) const
{
    Out.clear();
    const FOstraRoadsGraphData& Data = *GraphData;
    const FVector From = GetNodeLocation(NodeId);
    // An agent off the lanes pays no direction penalties on its first step, since it has to reach
    // the road whichever way that lies. Later steps are checked in either case.
    const bool bDirections = Options->Has(FOstraRoadsPathFindingOptions::bDirectionPenalties) && (NodeId != OstraRoads::StartNodeId || bStartInLanes);
    const bool bZone = Options->Has(FOstraRoadsPathFindingOptions::bUseZone);
    // From outside the zone each step is penalised, even one leading back in; from inside, just
    // the steps that end outside.
    const bool bFromOutOfZone = bZone && !OstraRoads::IsPointInTransformedBox(From, Options->ZoneTransform, Options->ZoneExtent);
    const FVector InDirection = bDirections && Predecessor != -1 ? HorizontalUnit(From - GetNodeLocation(Predecessor)) : FVector();

    auto Push = [&](int32 To, const FVector& ToLocation, int32 StepSegment, float Length) {
        uint8 Penalties = 0;
        if (bZone && (bFromOutOfZone || !OstraRoads::IsPointInTransformedBox(ToLocation, Options->ZoneTransform, Options->ZoneExtent)))
            Penalties |= OstraRoads::OutOfZone;
        if (bDirections)
        {
            const FVector Step = HorizontalUnit(ToLocation - From);
            if (Depth == 0)
            {
                // A zero direction means none is known and penalises nothing. Otherwise a first
                // step at a right angle or more to the agent's direction counts as backwards.
                if (!(AgentDirection.X == 0.0 && AgentDirection.Y == 0.0 && AgentDirection.Z == 0.0) && Step.Dot(AgentDirection) <= 0.0)
                    Penalties |= OstraRoads::BackwardsToLastPath;
            }
            else
            {
                if (StartSegment != -1 && StepSegment == StartSegment)
                    Penalties |= OstraRoads::ReusingStartSegment;
                // The cosine -0.6 is a turn of about 127 degrees or more between the step that led
                // here and the next one. A right-angle turn has cosine 0 and is free.
                if (Predecessor != -1 && InDirection.Dot(Step) <= -0.6)
                    Penalties |= OstraRoads::SharpAngle;
            }
        }
        // A virtual node's negative identifier goes through uint32 and is turned back by the int32
        // cast in the search.
        Out.push_back(FOstraRoadsNeighbor{uint32(To), Length, Penalties});
    };

    for (const FOstraRoadsVirtualEdge& Edge : VirtualEdges)
    {
        if (Edge.From != NodeId)
            continue;
        const FOstraRoadsVirtualNode* A = FindVirtualNode(Edge.From);
        const FOstraRoadsVirtualNode* B = FindVirtualNode(Edge.To);
        // The step's segment is taken from whichever virtual node lies in the lanes, the near one
        // first. If neither does, it is -1 and cannot count as reusing the start segment.
        const int32 StepSegment = (A && A->bInLanes) ? A->SegmentIndex : ((B && B->bInLanes) ? B->SegmentIndex : -1);
        const FVector ToLocation = GetNodeLocation(Edge.To);
        Push(Edge.To, ToLocation, StepSegment, float((ToLocation - From).Size()));
    }
    // Virtual nodes have no links in the graph data; their steps are the virtual edges above.
    if (!IsGraphNode(NodeId))
        return;
    if (Data.HasNeighborLinks())
    {
        // The links of all nodes lie in one array, and the next node's start is this one's end.
        // With starts 0, 2, 5, node 1 owns links 2, 3 and 4.
        const uint32 End = Data.NeighborLinkStart[size_t(NodeId) + 1];
        for (uint32 Index = Data.NeighborLinkStart[size_t(NodeId)]; Index < End; ++Index)
        {
            const FOstraRoadsGraphData::FNeighborLink& Link = Data.NeighborLinks[Index];
            // A split segment is walked along its chain of virtual edges instead. Taking the whole
            // segment as well would let a path jump over the projected nodes on it.
            if (!SplitSegments.empty() && std::find(SplitSegments.begin(), SplitSegments.end(), int32(Link.SegmentIdx)) != SplitSegments.end())
                continue;
            Push(int32(Link.To), Data.Nodes[Link.To], int32(Link.SegmentIdx), Link.Length);
        }
        return;
    }
    // Without the link table the same steps come from the crossing's connections, and the length
    // is measured between the two nodes.
    for (const FOstraRoadsCrossingConnectionData& Connection : OstraRoads::GetCrossingConnections(Data, uint32(NodeId)))
    {
        const int32 Segment = int32(Connection.SegmentIdx);
        if (std::find(SplitSegments.begin(), SplitSegments.end(), Segment) != SplitSegments.end())
            continue;
        const FOstraRoadsSegmentData& Record = Data.Segments[Connection.SegmentIdx];
        const int32 To = int32(Record.StartNodeIdx == uint32(NodeId) ? Record.EndNodeIdx : Record.StartNodeIdx);
        Push(To, Data.Nodes[size_t(To)], Segment, float((Data.Nodes[size_t(To)] - From).Size()));
    }
}

// Halving needs Costs sorted by identifier, as RunSearch leaves it. False means the search did not
// reach the node, and OutCost is then untouched.
bool FOstraRoadsPathSearch::GetCost(int32 NodeId, float& OutCost) const
{
    const auto It = std::lower_bound(Costs.begin(), Costs.end(), NodeId, [](const auto& Entry, int32 Id) { return Entry.first < Id; });
    if (It == Costs.end() || It->first != NodeId)
        return false;
    OutCost = It->second;
    return true;
}

// True means the node was reached, not that it has a predecessor: Start is found too, with
// bHasPredecessor false.
bool FOstraRoadsPathSearch::GetPredecessor(int32 NodeId, FOstraRoadsPathPredecessor& Out) const
{
    const auto It = std::lower_bound(Predecessors.begin(), Predecessors.end(), NodeId, [](const auto& Entry, int32 Id) { return Entry.first < Id; });
    if (It == Predecessors.end() || It->first != NodeId)
        return false;
    Out = It->second;
    return true;
}

// Needs GraphData, both locations and both projections set. It fills the virtual nodes, the split
// segments and the virtual edges, and does not change the graph itself, so many searches can share
// one graph.
void OstraRoads::BuildVirtualGraph(FOstraRoadsPathSearch& Search)
{
    const FOstraRoadsGraphData& Data = *Search.GraphData;
    // A side that projects onto no segment ties into nothing: no node is made, and the search finds no path.
    const auto OnASegment = [&Data](const FOstraRoadsNearestPoint& Projection) {
        return Projection.SegmentIndex >= 0 && size_t(Projection.SegmentIndex) < Data.Segments.size();
    };
    if (!OnASegment(Search.StartProjection) || !OnASegment(Search.EndProjection))
        return;
    Search.bStartInLanes = Data.IsPointOnSegmentLanes(uint32(Search.StartProjection.SegmentIndex), Search.StartLocation);
    Search.bEndInLanes = Data.IsPointOnSegmentLanes(uint32(Search.EndProjection.SegmentIndex), Search.EndLocation);

    auto Place = [&Search](EType Type, const FVector& Location, int32 Segment, int32 Anchor) {
        FOstraRoadsVirtualNode& Node = Search.VirtualNodes[size_t(Type)];
        Node.Location = Location;
        Node.Type = Type;
        Node.NodeId = VirtualNodeId(Type);
        Node.SegmentIndex = Segment;
        Node.AnchorNodeId = Anchor;
        Node.bInLanes = Search.GraphData->IsPointOnSegmentLanes(uint32(Segment), Location);
    };
    Place(EType::Start, Search.StartLocation, Search.StartProjection.SegmentIndex, -1);
    Place(EType::End, Search.EndLocation, Search.EndProjection.SegmentIndex, -1);
    // Plain pointers into this search's VirtualNodes: they hold only while that storage stays in
    // place, and a copied search would still point at the old one.
    Search.EndpointNodes = {&Search.VirtualNodes[size_t(EType::Start)], &Search.VirtualNodes[size_t(EType::End)]};

    // One end of the trip, so that the same code serves both. Anchor is the Start or End node
    // itself; Created lists the nodes placed on the segment for it.
    struct FSide
    {
        const FOstraRoadsNearestPoint* Projection;
        bool bInLanes;
        int32 Anchor;
        FVector Location;
        EType Types[3]; // projected, before, after
        FRoadIdList Created;
    };
    FSide Sides[2] = {
        {&Search.StartProjection, Search.bStartInLanes, StartNodeId, Search.StartLocation, {EType::ProjectedStart, EType::BeforeProjectedStart, EType::AfterProjectedStart}, {}},
        {&Search.EndProjection, Search.bEndInLanes, EndNodeId, Search.EndLocation, {EType::ProjectedEnd, EType::BeforeProjectedEnd, EType::AfterProjectedEnd}, {}},
    };
    for (FSide& Side : Sides)
    {
        // A location already in the lanes needs no projection. Created stays empty, and the side
        // is tied straight to the road nodes further down.
        if (Side.bInLanes)
            continue;
        const FOstraRoadsSegmentData& Segment = Data.Segments[size_t(Side.Projection->SegmentIndex)];
        const FVector A = Data.Nodes[Segment.StartNodeIdx];
        const FVector B = Data.Nodes[Segment.EndNodeIdx];
        const FVector P = Side.Projection->Location;
        const float L = float((B - A).Size());
        std::optional<FVector> Candidates[3] = {P, std::nullopt, std::nullopt};
        // A segment of almost no length has no direction to divide by, so the projected point
        // stays its one candidate.
        if (L >= 0.0001f)
        {
            const FVector U = (B - A) / double(L);
            const float T = float((P - A).Size());
            // The nodes before and after sit 15 percent of the segment's length from the
            // projection, held between 30 and 150. A segment of 400 gives 60, one of 2000 gives
            // 150 and not 300.
            const float O = std::clamp(0.15f * L, 30.0f, 150.0f);
            const FVector NearerEnd = (A - P).SizeSquared() < (B - P).SizeSquared() ? A : B;
            // Past the segment's end the candidate becomes an end point, which the Near test below
            // drops. With length 400 and the projection at 50, 50 - 60 is negative, so there is no
            // node before; the one after lies at 110.
            Candidates[1] = T - O > 0.0f ? A + U * double(T - O) : NearerEnd;
            Candidates[2] = T + O < L ? A + U * double(T + O) : NearerEnd;
        }
        for (int32 K = 0; K < 3; ++K)
        {
            if (!Candidates[K])
                continue;
            const FVector C = *Candidates[K];
            auto Near = [&C](const FVector& End) {
                const double DX = C.X - End.X, DY = C.Y - End.Y;
                // Within 40 horizontally (1600 is 40 squared) and 40 in height, the way point at
                // the end already serves. A candidate is dropped only if both hold, so a road
                // passing overhead does not swallow it.
                return DX * DX + DY * DY <= 1600.0 && std::fabs(C.Z - End.Z) <= 40.0;
            };
            if (Near(A) || Near(B))
                continue;
            Place(Side.Types[K], C, Side.Projection->SegmentIndex, Side.Anchor);
            Side.Created.push_back(VirtualNodeId(Side.Types[K]));
        }
    }
    // Start and End are not counted, just the nodes placed on segments.
    Search.VirtualNodeCount = int32(Sides[0].Created.size() + Sides[1].Created.size());

    // Chains along the split segments.
    auto MakeChain = [&](int32 SegmentIdx, FRoadIdList Nodes) {
        const FOstraRoadsSegmentData& Segment = Data.Segments[size_t(SegmentIdx)];
        const FVector A = Data.Nodes[Segment.StartNodeIdx];
        // The nodes lie on the segment, so their distance from its start node is their order along
        // it. The list is a copy, so Created keeps the order of Types.
        Nodes.StableSort([&](int32 X, int32 Y) {
            return (Search.GetNodeLocation(X) - A).SizeSquared() < (Search.GetNodeLocation(Y) - A).SizeSquared();
        });
        FRoadIdList Chain;
        Chain.push_back(int32(Segment.StartNodeIdx));
        for (int32 Node : Nodes)
            Chain.push_back(Node);
        Chain.push_back(int32(Segment.EndNodeIdx));
        if (std::find(Search.SplitSegments.begin(), Search.SplitSegments.end(), SegmentIdx) == Search.SplitSegments.end())
            Search.SplitSegments.push_back(SegmentIdx);
        // With all three nodes of one side the chain is start, before, projected, after, end: four
        // pairs, hence eight directed edges.
        for (size_t I = 0; I + 1 < Chain.size(); ++I)
            AddRoadEdge(Search, Chain[I], Chain[I + 1]);
        return Chain;
    };
    FRoadIdList Chains[2];
    const bool bSameSegment = Search.StartProjection.SegmentIndex == Search.EndProjection.SegmentIndex && Search.StartProjection.SegmentIndex >= 0;
    if (bSameSegment)
    {
        // One chain takes the nodes of both sides in their order along the road, so a path can go
        // straight from one projection to the other. Two chains on one segment would each have
        // steps jumping over the other's nodes.
        FRoadIdList All = Sides[0].Created;
        for (int32 Node : Sides[1].Created)
            All.push_back(Node);
        Chains[0] = MakeChain(Search.StartProjection.SegmentIndex, All);
    }
    else
    {
        for (int32 S = 0; S < 2; ++S)
        {
            if (!Sides[S].Created.empty())
                Chains[S] = MakeChain(Sides[S].Projection->SegmentIndex, Sides[S].Created);
        }
    }

    // Tying Start and End in.
    const bool bBothInOneSegmentsLanes = Search.bStartInLanes && Search.bEndInLanes && bSameSegment;
    for (int32 S = 0; S < 2; ++S)
    {
        FSide& Side = Sides[S];
        const FOstraRoadsSegmentData& Segment = Data.Segments[size_t(Side.Projection->SegmentIndex)];
        if (!Side.Created.empty())
        {
            for (EType Type : Side.Types)
            {
                const int32 Id = VirtualNodeId(Type);
                // A type that was dropped is replaced by the road end nearer to the side's
                // location. If two are missing, both propose that same end, and AddRoadEdge keeps
                // one.
                AddRoadEdge(Search, Side.Anchor, Search.FindVirtualNode(Id) ? Id : NearerRoadEnd(Data, Segment, Side.Location));
            }
        }
        else if (!Chains[S].empty())
        {
            // In the lanes of a split segment the side joins the chain at its nearest node and at
            // the nearest one on the opposite side, which gives it one step each way along the
            // road.
            FRoadIdList Order = Chains[S];
            Order.StableSort([&](int32 X, int32 Y) {
                return (Search.GetNodeLocation(X) - Side.Location).SizeSquared() < (Search.GetNodeLocation(Y) - Side.Location).SizeSquared();
            });
            AddRoadEdge(Search, Side.Anchor, Order[0]);
            const FVector ToNearest = Unit3D(Search.GetNodeLocation(Order[0]) - Side.Location);
            for (size_t I = 1; I < Order.size(); ++I)
            {
                // A negative dot product means the node lies the other way. If the location
                // coincides with its nearest node, ToNearest is zero, no node passes and the one
                // edge remains.
                if (Unit3D(Search.GetNodeLocation(Order[I]) - Side.Location).Dot(ToNearest) < 0.0)
                {
                    AddRoadEdge(Search, Side.Anchor, Order[I]);
                    break;
                }
            }
        }
        else if (!bBothInOneSegmentsLanes)
        {
            // No chain for this side, as in the lanes of an unsplit segment or when all its
            // candidates fell near the ends. On a segment of length 60 with the projection in the
            // middle, every candidate does.
            AddRoadEdge(Search, Side.Anchor, int32(Segment.StartNodeIdx));
            AddRoadEdge(Search, Side.Anchor, int32(Segment.EndNodeIdx));
        }
    }
    // Both in the lanes of one segment: the agent may go straight to the goal, without visiting a
    // way point first.
    if (Search.VirtualNodeCount == 0 && bBothInOneSegmentsLanes)
        AddRoadEdge(Search, StartNodeId, EndNodeId);
}

namespace
{
// Slots: way points 0..N-1, then the virtual nodes by type.
uint32 RoadSlotOf(int32 N, int32 NodeId) { return NodeId >= 0 ? uint32(NodeId) : uint32(N + VirtualSlot(NodeId) - 1); }
// The inverse of RoadSlotOf. With 10 way points, identifier -100 has slot 10, and 10 - 10 + 1 -
// 101 gives -100 again.
int32 RoadIdOf(int32 N, uint32 Slot) { return Slot < uint32(N) ? int32(Slot) : int32(Slot) - N + 1 - 101; }

// The search over the per-thread scratch, which holds its costs and predecessors until the thread's next search.
bool RunRoadSearchInScratch(FOstraRoadsPathSearch& Search)
{
    using namespace OstraRoads;
    Search.Costs.clear();
    Search.Predecessors.clear();
    FRoadSearchScratch& S = GRoadSearchScratch;
    const int32 N = Search.NodeCount;
    // Nine slots follow the way points for the virtual nodes. The pointer below is taken after
    // this call, because growing the vector may move it.
    S.Prepare(size_t(N) + 9);
    // Held apart from the thread's scratch, whose vectors a store through a node's record could otherwise change.
    FRoadSlot* const Nodes = S.Nodes.data();
    // Comes after Prepare, so a search without ends leaves Touched empty, and RunSearch then
    // copies no entries from an earlier search.
    if (!Search.FindVirtualNode(StartNodeId) || !Search.FindVirtualNode(EndNodeId))
        return false;
    // GetNeighbors compares steps with this segment for the reuse penalty, so it has to be known
    // before the first node is expanded.
    Search.StartSegment = Search.VirtualNodes[size_t(EType::Start)].SegmentIndex;

    const FOstraRoadsGraphData& Data = *Search.GraphData;
    // A way point without virtual edges out, with neither direction penalties nor a zone, steps along its links
    // alone, at their lengths: those steps are taken here without asking for its neighbours.
    const bool bPlainSteps = !Search.bTrace && Data.HasNeighborLinks() && !Search.Options->Has(FOstraRoadsPathFindingOptions::bDirectionPenalties) &&
                             !Search.Options->Has(FOstraRoadsPathFindingOptions::bUseZone);
    // Marks the way points that must go through GetNeighbors, where the virtual edges are looked
    // up. Without the mark the plain steps would pass the chain by, and End might not be reached.
    for (const FOstraRoadsVirtualEdge& Edge : Search.VirtualEdges)
    {
        if (Search.IsGraphNode(Edge.From) && !(Nodes[size_t(Edge.From)].Flags & 8))
        {
            Nodes[size_t(Edge.From)].Flags |= 8;
            S.Marked.push_back(uint32(Edge.From));
        }
    }
    const FVector Goal = Search.GetNodeLocation(EndNodeId);
    uint32 NextJoin = 0;
    auto Reach = [&](uint32 Slot, float Cost, int32 PredId, bool bHasPred, const FVector& Location) __attribute__((always_inline)) {
        const uint8 Was = Nodes[Slot].Flags;
        // The location is needed just on the first reach, for the estimate, which does not depend
        // on the way taken.
        if (!(Was & 1))
        {
            S.Touched.push_back(Slot);
            Nodes[Slot].ToGoal = float((Location - Goal).Size());
        }
        Nodes[Slot].Cost = Cost;
        Nodes[Slot].Pred = PredId;
        // Keeps the virtual-edge mark and sets reached and open. Callers have checked that the
        // cost is new or lower; nothing here compares it.
        Nodes[Slot].Flags = uint8((Was & 8) | 1 | 4 | (bHasPred ? 2 : 0));
        const float Key = Cost + Nodes[Slot].ToGoal;
        if (Was & 4)
        {
            // Still open: it keeps its join order, and its key only falls.
            const uint32 At = Nodes[Slot].HeapPos;
            S.Heap[At].Key = Key;
            S.SiftUp(At);
        }
        else
        {
            // Also the way back in for a node already popped and now reached more cheaply: it
            // joins again with a new turn. A node is in the heap at most once, so the preallocated
            // room is enough.
            S.Heap[S.HeapSize] = FRoadOpenEntry{Key, NextJoin++, Slot};
            S.SiftUp(S.HeapSize++);
        }
    };
    const uint32 StartSlot = RoadSlotOf(N, StartNodeId);
    const uint32 EndSlot = RoadSlotOf(N, EndNodeId);
    Reach(StartSlot, 0.0f, -1, false, Search.GetNodeLocation(StartNodeId));

    while (S.HeapSize != 0)
    {
        const FRoadOpenEntry Entry = S.PopFirst();
        const int32 C = RoadIdOf(N, Entry.Slot);
        if (Search.bTrace)
        {
            FString Chain = std::to_string(C);
            uint32 Walk = Entry.Slot;
            // Seen ends the walk if the predecessors ever form a loop, so tracing cannot hang. A
            // line reads like 12 <- 7 <- 3, the newest node first.
            std::vector<uint32> Seen{Walk};
            while (Nodes[Walk].Flags & 2)
            {
                Walk = RoadSlotOf(N, Nodes[Walk].Pred);
                if (std::find(Seen.begin(), Seen.end(), Walk) != Seen.end())
                    break;
                Seen.push_back(Walk);
                Chain = QS::Printf("%s <- %d", Chain.c_str(), RoadIdOf(N, Walk));
            }
            Search.TraceLines.push_back(Chain);
        }
        // The search ends when End is popped, not when it is first reached: until then a cheaper
        // way to it can still turn up.
        if (Entry.Slot == EndSlot)
            break;
        // With the bit left set, a later improvement would write to a heap position that now
        // belongs to another node.
        Nodes[Entry.Slot].Flags &= uint8(~4);
        int32 Depth = 0;
        int32 PredId = -1;
        if (Nodes[Entry.Slot].Flags & 2)
        {
            PredId = Nodes[Entry.Slot].Pred;
            // 1 for a node directly after Start, 2 for anything further. GetNeighbors tells just 0
            // from the rest, so deeper counts are not needed.
            Depth = (Nodes[RoadSlotOf(N, PredId)].Flags & 2) ? 2 : 1;
        }
        const float Here = Nodes[Entry.Slot].Cost;
        if (bPlainSteps && C >= 0 && !(Nodes[Entry.Slot].Flags & 8))
        {
            const uint32 End = Data.NeighborLinkStart[size_t(C) + 1];
            for (uint32 Index = Data.NeighborLinkStart[size_t(C)]; Index < End; ++Index)
            {
                const FOstraRoadsGraphData::FNeighborLink& Link = Data.NeighborLinks[Index];
                // The same rule as in GetNeighbors; a change to how split segments are treated
                // belongs in both places.
                if (!Search.SplitSegments.empty() &&
                    std::find(Search.SplitSegments.begin(), Search.SplitSegments.end(), int32(Link.SegmentIdx)) != Search.SplitSegments.end())
                    continue;
                const float Candidate = Link.Length + Here;
                // Strictly cheaper: on equal cost the predecessor found first stays, which keeps
                // the result repeatable.
                if (!(Nodes[Link.To].Flags & 1) || Candidate < Nodes[Link.To].Cost)
                    Reach(Link.To, Candidate, C, true, Data.Nodes[Link.To]);
            }
            continue;
        }
        Search.GetNeighbors(C, Depth, PredId, S.Neighbors);
        for (const FOstraRoadsNeighbor& Neighbor : S.Neighbors)
        {
            const int32 M = int32(Neighbor.NodeId);
            const uint32 Slot = RoadSlotOf(N, M);
            // The penalty goes into the cost and thus into the heap key, so penalised steps are
            // put off rather than forbidden: a road with no other way is still found.
            const float Step = Neighbor.Penalties ? Neighbor.Cost + PenaltyAmount(Neighbor.Penalties) : Neighbor.Cost;
            const float Candidate = Step + Here;
            const bool bBetter = !(Nodes[Slot].Flags & 1) || Candidate < Nodes[Slot].Cost;
            if (Search.bTrace)
            {
                Search.TraceLines.push_back(QS::Printf("  %s: %s, %s%s", OstraRoads::GetNodeLabel(M).c_str(), RoadsPenaltyNames(Neighbor.Penalties).c_str(),
                                                       Step > 99999.0f ? "PENALIZED " : "", bBetter ? "UPDATE" : "SKIP"));
            }
            if (bBetter)
                Reach(Slot, Candidate, C, true, M >= 0 ? Data.Nodes[size_t(M)] : Search.GetNodeLocation(M));
        }
    }
    // End has a predecessor only if some edge led to it. If the heap ran empty first, the bit is
    // unset.
    return (Nodes[EndSlot].Flags & 2) != 0;
}

// The predecessor the thread's last search recorded for a node.
bool RoadScratchPredecessor(const FOstraRoadsPathSearch& Search, int32 NodeId, FOstraRoadsPathPredecessor& Out)
{
    // Valid on the thread that ran the search, before it runs another, and with the same
    // NodeCount, as the slot of a virtual node depends on it.
    const FRoadSearchScratch& S = GRoadSearchScratch;
    const uint32 Slot = RoadSlotOf(Search.NodeCount, NodeId);
    if (Slot >= S.Nodes.size() || !(S.Nodes[Slot].Flags & 1))
        return false;
    Out = FOstraRoadsPathPredecessor{(S.Nodes[Slot].Flags & 2) ? S.Nodes[Slot].Pred : -1, (S.Nodes[Slot].Flags & 2) != 0};
    return true;
}
} // namespace

bool OstraRoads::RunSearch(FOstraRoadsPathSearch& Search)
{
    // The lists were cleared inside this call, so the entries added below are those of this search
    // alone.
    const bool bFound = RunRoadSearchInScratch(Search);
    // Kept by node identifier (the virtual nodes first), so that the result stage and callers look them up by
    // halving: a search that reached a good share of the graph walks the slots, a small one sorts what it touched.
    FRoadSearchScratch& S = GRoadSearchScratch;
    const int32 N = Search.NodeCount;
    Search.Costs.reserve(S.Touched.size());
    Search.Predecessors.reserve(S.Touched.size());
    auto Keep = [&](uint32 Slot) {
        const int32 Id = RoadIdOf(N, Slot);
        Search.Costs.emplace_back(Id, S.Nodes[Slot].Cost);
        Search.Predecessors.emplace_back(Id, FOstraRoadsPathPredecessor{(S.Nodes[Slot].Flags & 2) ? S.Nodes[Slot].Pred : -1, (S.Nodes[Slot].Flags & 2) != 0});
    };
    const uint32 Slots = uint32(N) + 9;
    // The walk is chosen when at least one slot in 16 was touched: of 1600 slots, from 100 on.
    if (S.Touched.size() * 16 >= Slots)
    {
        // Virtual slots come first because their identifiers are negative; that leaves the list
        // ascending, as the lookups need. The test of bit 0 leaves out way points that were marked
        // but not reached.
        for (uint32 Slot = uint32(N); Slot < Slots; ++Slot)
            if (S.Nodes[Slot].Flags & 1)
                Keep(Slot);
        for (uint32 Slot = 0; Slot < uint32(N); ++Slot)
            if (S.Nodes[Slot].Flags & 1)
                Keep(Slot);
    }
    else
    {
        // Sorted by identifier and not by slot, which would put the virtual nodes last. Reordering
        // Touched does no harm, as Prepare treats it as a set.
        std::sort(S.Touched.begin(), S.Touched.end(), [N](uint32 A, uint32 B) { return RoadIdOf(N, A) < RoadIdOf(N, B); });
        for (uint32 Slot : S.Touched)
            Keep(Slot);
    }
    return bFound;
}

// Compares the part of the length spent off the road with the rest. OffRoad is measured
// horizontally and Length in space, and OnRoad can be zero or negative, hence the checks for a
// positive value.
bool OstraRoads::IsRoadPathTooInefficient(float Length, float OffRoad)
{
    const float OnRoad = Length - OffRoad;
    // Three cases, each enough alone. Length 1200 with 1020 off road leaves 180, and 1020 exceeds
    // 900. Length 900 with 750 off road exceeds 720, the limit for paths up to 1000. Length 3400
    // with 1100 off road leaves 2300, above 2200.
    return (OnRoad > 0.0f && OffRoad > 5.0f * OnRoad) || (Length > 0.0f && Length <= 1000.0f && OffRoad > 0.8f * Length) ||
           (OffRoad > 1000.0f && OnRoad > 2.0f * OffRoad);
}

namespace
{
// The result stage over the predecessors PredecessorOf gives, of at most Reached nodes.
template <typename FPredecessorOf>
EOstraRoadsFindPathStatus BuildRoadPoints(const FOstraRoadsPathSearch& Search, FPredecessorOf&& PredecessorOf, size_t Reached, std::vector<FOstraRoadsPathPoint>& OutPoints)
{
    using namespace OstraRoads;
    const FOstraRoadsVirtualNode* Start = Search.FindVirtualNode(StartNodeId);
    const FOstraRoadsVirtualNode* End = Search.FindVirtualNode(EndNodeId);
    if (!Start || !End)
        return EOstraRoadsFindPathStatus::NoPathFound;
    // Uses the thread's list even when the predecessors come from a kept search, so the storage is
    // reused but the content does not outlive the call.
    std::vector<int32>& Chain = GRoadSearchScratch.Chain;
    Chain.clear();
    int32 Node = EndNodeId;
    Chain.push_back(Node);
    FOstraRoadsPathPredecessor Pred;
    while (Node != StartNodeId)
    {
        // A chain without a loop cannot hold more nodes than were reached, so this bound stops a
        // walk that would circle. A missing predecessor means End is not connected to Start.
        if (!PredecessorOf(Node, Pred) || !Pred.bHasPredecessor || Chain.size() > Reached)
            return EOstraRoadsFindPathStatus::NoPathFound;
        Node = Pred.NodeId;
        Chain.push_back(Node);
    }
    std::reverse(Chain.begin(), Chain.end());

    float Length = 0.0f;
    // Measured between locations, free of penalties, so avoiding a zone or a sharp turn does not
    // make a path look inefficient.
    for (size_t I = 1; I < Chain.size(); ++I)
        Length += float((Search.GetNodeLocation(Chain[I]) - Search.GetNodeLocation(Chain[I - 1])).Size());
    const float OffRoad = Search.StartOffRoadDistance + Search.EndOffRoadDistance;
    const FOstraRoadsGraphData& Data = *Search.GraphData;
    // Start and End exist only if both projections lie on a segment, which makes these indices
    // valid here.
    const bool bBothInLanes = Data.IsPointOnSegmentLanes(uint32(Search.StartProjection.SegmentIndex), Search.StartLocation) &&
                              Data.IsPointOnSegmentLanes(uint32(Search.EndProjection.SegmentIndex), Search.EndLocation);
    // Start and goal on either side of the same road: crossing it is mostly off-road walking,
    // which the efficiency test would otherwise reject.
    const bool bAcrossOneRoad = Search.StartProjection.SegmentIndex == Search.EndProjection.SegmentIndex &&
                                OstraRoads::IsSegmentCrossedBetween(Data, Search.StartProjection.SegmentIndex, Search.StartLocation, Search.EndLocation);
    const bool bExempt = bBothInLanes || Search.Options->Has(FOstraRoadsPathFindingOptions::bHybridPath) || bAcrossOneRoad;
    if (!bExempt && IsRoadPathTooInefficient(Length, OffRoad))
        return EOstraRoadsFindPathStatus::PathTooInefficient;

    // Cleared after the checks, so a failed call leaves the caller's points as they were.
    OutPoints.clear();
    for (int32 Id : Chain)
    {
        FOstraRoadsPathPoint Point;
        Point.Location = Search.GetNodeLocation(Id);
        if (Search.IsGraphNode(Id))
        {
            Point.NodeIdx = Id;
            Point.Flags = EOstraRoadsPointFlags::WayPoint | EOstraRoadsPointFlags::InLanes | EOstraRoadsPointFlags::OnRoad;
        }
        else if (const FOstraRoadsVirtualNode* Virtual = Search.FindVirtualNode(Id))
        {
            Point.SegmentIdx = Virtual->SegmentIndex;
            Point.Flags = EOstraRoadsPointFlags::VirtualNode;
            if (Virtual->bInLanes)
                Point.Flags |= EOstraRoadsPointFlags::InLanes;
            // Start and End are the agent's and the goal's own locations, so they do not get
            // OnRoad even when they lie in the lanes.
            if (Id != StartNodeId && Id != EndNodeId)
                Point.Flags |= EOstraRoadsPointFlags::OnRoad;
        }
        OutPoints.push_back(Point);
    }
    return EOstraRoadsFindPathStatus::Success;
}
} // namespace

// Works on the lists that RunSearch keeps in the context. With those lists empty, the walk from
// End stops at once with NoPathFound.
EOstraRoadsFindPathStatus OstraRoads::BuildRoadPathPoints(const FOstraRoadsPathSearch& Search, std::vector<FOstraRoadsPathPoint>& OutPoints)
{
    return BuildRoadPoints(
        Search, [&Search](int32 Node, FOstraRoadsPathPredecessor& Out) { return Search.GetPredecessor(Node, Out); }, Search.Costs.size(), OutPoints);
}

namespace
{
// A context as made, keeping its arrays' storage.
void ResetRoadSearch(FOstraRoadsPathSearch& Search)
{
    // The arrays are moved out, the context is assigned afresh and the emptied arrays go back in,
    // so fields added later are reset too while the capacity survives.
    std::vector<FOstraRoadsVirtualEdge> Edges = std::move(Search.VirtualEdges);
    std::vector<int32> Split = std::move(Search.SplitSegments);
    std::vector<std::pair<int32, float>> Costs = std::move(Search.Costs);
    std::vector<std::pair<int32, FOstraRoadsPathPredecessor>> Predecessors = std::move(Search.Predecessors);
    Search = FOstraRoadsPathSearch();
    Edges.clear();
    Split.clear();
    Costs.clear();
    Predecessors.clear();
    Search.VirtualEdges = std::move(Edges);
    Search.SplitSegments = std::move(Split);
    Search.Costs = std::move(Costs);
    Search.Predecessors = std::move(Predecessors);
}
} // namespace

// Both outputs are zeroed first, so a false result leaves no direction, which GetNeighbors takes
// as no backwards penalty.
bool OstraRoads::ReadFollowingDirections(const UObject* Querier, FVector& OutDirection, FVector& OutLastDirection)
{
    OutDirection = OutLastDirection = FVector();
    const auto* Actor = Cast<AActor>(Querier);
    const UOstraRoadsFollowingComponentImpl* Following = Actor ? Actor->FindComponentByClass<UOstraRoadsFollowingComponentImpl>() : nullptr;
    // The component may sit on the querier itself or, for a pawn, on its controller; the querier's
    // own comes first.
    if (const auto* Pawn = Following ? nullptr : Cast<APawn>(Actor); Pawn && Pawn->GetController())
    {
        Following = Pawn->GetController()->FindComponentByClass<UOstraRoadsFollowingComponentImpl>();
    }
    if (!Following)
    {
        return false;
    }
    OutDirection = Following->GetSegmentDirection();
    OutLastDirection = Following->GetLastSegmentDirection();
    return true;
}

EOstraRoadsFindPathStatus OstraRoads::FindRoadPath(const FOstraRoadsPathQuery& Query, std::vector<FOstraRoadsPathPoint>& OutPoints,
                                                   std::shared_ptr<FOstraRoadsPathSearch>* OutSearch)
{
    // Without a caller to keep it, the context is the thread's own, its arrays reused.
    thread_local FOstraRoadsPathSearch ThreadSearch;
    std::shared_ptr<FOstraRoadsPathSearch> Kept;
    FOstraRoadsPathSearch* Search = &ThreadSearch;
    if (OutSearch)
    {
        // Handed out before the input checks, so the caller holds a context even when the result
        // is a failure.
        Kept = std::make_shared<FOstraRoadsPathSearch>();
        *OutSearch = Kept;
        Search = Kept.get();
    }
    else
    {
        ResetRoadSearch(ThreadSearch);
    }
    Search->GraphData = Query.GraphData;
    // The options are copied and the pointer aims at that copy, so the context does not depend on
    // the query afterwards. Copying a search would leave the pointer at the source's options.
    Search->OwnOptions = Query.Options;
    Search->Options = &Search->OwnOptions;
    Search->bTrace = Query.bTrace;
    for (size_t Slot = 0; Slot < Search->VirtualNodes.size(); ++Slot)
        Search->VirtualNodes[Slot].Type = EType(Slot);
    // A worker never reads the component, which the game thread writes: without given directions it searches with none.
    if (Query.bDirectionsGiven || !Query.Querier || !Query.Querier->IsA(AActor::StaticClass()) || !FGameThreadQueue::IsInGameThread())
    {
        Search->AgentDirection = Query.AgentDirection;
        Search->AgentLastDirection = Query.AgentLastDirection;
    }
    else
    {
        // The result can be ignored: without a component both directions are zero and the search
        // simply runs without them.
        OstraRoads::ReadFollowingDirections(Query.Querier, Search->AgentDirection, Search->AgentLastDirection);
    }
    Search->StartLocation = Query.StartLocation;
    Search->EndLocation = Query.EndLocation;
    // Beyond the world's bounds the float lengths and costs of the search lose the road: such an end is no input.
    if (!Query.GraphData || !FMath::IsWithinWorld(Query.StartLocation) || !FMath::IsWithinWorld(Query.EndLocation))
        return EOstraRoadsFindPathStatus::InvalidInput;
    const FOstraRoadsGraphData& Data = *Query.GraphData;
    Search->NodeCount = int32(Data.Nodes.size());
    // An empty graph, or an end with no nearest segment, stops here. Both projections must be
    // filled before BuildVirtualGraph, which decides from them which segments to split.
    if (Data.Nodes.empty() || !FindNearestPointOnSegments(Data, Query.StartLocation, Search->StartProjection) ||
        !FindNearestPointOnSegments(Data, Query.EndLocation, Search->EndProjection))
        return EOstraRoadsFindPathStatus::InvalidInput;
    Search->StartOffRoadDistance = HorizontalDistance(Query.StartLocation, Search->StartProjection.Location);
    Search->EndOffRoadDistance = HorizontalDistance(Query.EndLocation, Search->EndProjection.Location);
    Search->StraightDistance = HorizontalDistance(Query.StartLocation, Query.EndLocation);
    BuildVirtualGraph(*Search);
    if (OutSearch)
    {
        // The kept route goes through RunSearch, so that the caller can query costs and
        // predecessors later, independent of the thread's scratch.
        if (!RunSearch(*Search))
            return EOstraRoadsFindPathStatus::NoPathFound;
        return BuildRoadPathPoints(*Search, OutPoints);
    }
    if (!RunRoadSearchInScratch(*Search))
        return EOstraRoadsFindPathStatus::NoPathFound;
    // Reads the scratch directly and spares the copy and sort. Nothing may search on this thread
    // between the two calls; the count of touched slots bounds the walk back.
    return BuildRoadPoints(
        *Search, [Search](int32 Node, FOstraRoadsPathPredecessor& Out) { return RoadScratchPredecessor(*Search, Node, Out); },
        GRoadSearchScratch.Touched.size(), OutPoints);
}
