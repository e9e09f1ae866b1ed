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

FVector HorizontalUnit(const FVector& V)
{
    const double L2 = V.X * V.X + V.Y * V.Y;
    if (L2 < 1e-8)
        return FVector();
    const double L = std::sqrt(L2);
    return FVector(V.X / L, V.Y / L, 0.0);
}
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

struct FRoadOpenEntry
{
    float Key;
    uint32 Join;
    uint32 Slot;
    float Cost;
    bool operator>(const FRoadOpenEntry& O) const { return Key > O.Key || (Key == O.Key && Join > O.Join); }
};

// Per-thread dense state over the way points and the nine virtual slots, cleared only where a search touched it.
struct FRoadSearchScratch
{
    std::vector<float> Cost;
    std::vector<int32> Pred;       // node identifier; meaningful with bHasPred
    std::vector<uint8> Flags;      // bit 0 reached, bit 1 has predecessor, bit 2 open
    std::vector<uint32> JoinOrder; // of the node's current stay in the open set
    std::vector<uint32> Touched;
    std::vector<FOstraRoadsNeighbor> Neighbors;
    std::vector<FRoadOpenEntry> Heap;

    void Prepare(size_t Slots)
    {
        for (uint32 Slot : Touched)
            Flags[Slot] = 0;
        Touched.clear();
        Heap.clear();
        if (Cost.size() < Slots)
        {
            Cost.resize(Slots);
            Pred.resize(Slots);
            Flags.resize(Slots, 0);
            JoinOrder.resize(Slots);
        }
    }
};
thread_local FRoadSearchScratch GRoadSearchScratch;

} // namespace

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

const FOstraRoadsVirtualNode* FOstraRoadsPathSearch::FindVirtualNode(int32 NodeId) const
{
    if (NodeId < -100 || NodeId > -93)
        return nullptr;
    const FOstraRoadsVirtualNode& Node = VirtualNodes[size_t(NodeId + 101)];
    return Node.NodeId == NodeId ? &Node : nullptr;
}

FVector FOstraRoadsPathSearch::GetNodeLocation(int32 NodeId) const
{
    if (const FOstraRoadsVirtualNode* Node = FindVirtualNode(NodeId))
        return Node->Location;
    return IsGraphNode(NodeId) ? GraphData->Nodes[size_t(NodeId)] : FVector();
}

void FOstraRoadsPathSearch::GetNeighbors(int32 NodeId, int32 Depth, int32 Predecessor, std::vector<FOstraRoadsNeighbor>& Out) const
{
    Out.clear();
    const FOstraRoadsGraphData& Data = *GraphData;
    const FVector From = GetNodeLocation(NodeId);
    const bool bDirections = Options->Has(FOstraRoadsPathFindingOptions::bDirectionPenalties) && (NodeId != OstraRoads::StartNodeId || bStartInLanes);
    const bool bZone = Options->Has(FOstraRoadsPathFindingOptions::bUseZone);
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
                if (!(AgentDirection.X == 0.0 && AgentDirection.Y == 0.0 && AgentDirection.Z == 0.0) && Step.Dot(AgentDirection) <= 0.0)
                    Penalties |= OstraRoads::BackwardsToLastPath;
            }
            else
            {
                if (StartSegment != -1 && StepSegment == StartSegment)
                    Penalties |= OstraRoads::ReusingStartSegment;
                if (Predecessor != -1 && InDirection.Dot(Step) <= -0.6)
                    Penalties |= OstraRoads::SharpAngle;
            }
        }
        Out.push_back(FOstraRoadsNeighbor{uint32(To), Length, Penalties});
    };

    for (const FOstraRoadsVirtualEdge& Edge : VirtualEdges)
    {
        if (Edge.From != NodeId)
            continue;
        const FOstraRoadsVirtualNode* A = FindVirtualNode(Edge.From);
        const FOstraRoadsVirtualNode* B = FindVirtualNode(Edge.To);
        const int32 StepSegment = (A && A->bInLanes) ? A->SegmentIndex : ((B && B->bInLanes) ? B->SegmentIndex : -1);
        const FVector ToLocation = GetNodeLocation(Edge.To);
        Push(Edge.To, ToLocation, StepSegment, float((ToLocation - From).Size()));
    }
    if (!IsGraphNode(NodeId))
        return;
    if (Data.HasNeighborLinks())
    {
        const uint32 End = Data.NeighborLinkStart[size_t(NodeId) + 1];
        for (uint32 Index = Data.NeighborLinkStart[size_t(NodeId)]; Index < End; ++Index)
        {
            const FOstraRoadsGraphData::FNeighborLink& Link = Data.NeighborLinks[Index];
            if (!SplitSegments.empty() && std::find(SplitSegments.begin(), SplitSegments.end(), int32(Link.SegmentIdx)) != SplitSegments.end())
                continue;
            Push(int32(Link.To), Data.Nodes[Link.To], int32(Link.SegmentIdx), Link.Length);
        }
        return;
    }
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

bool FOstraRoadsPathSearch::GetCost(int32 NodeId, float& OutCost) const
{
    const auto It = std::lower_bound(Costs.begin(), Costs.end(), NodeId, [](const auto& Entry, int32 Id) { return Entry.first < Id; });
    if (It == Costs.end() || It->first != NodeId)
        return false;
    OutCost = It->second;
    return true;
}

bool FOstraRoadsPathSearch::GetPredecessor(int32 NodeId, FOstraRoadsPathPredecessor& Out) const
{
    const auto It = std::lower_bound(Predecessors.begin(), Predecessors.end(), NodeId, [](const auto& Entry, int32 Id) { return Entry.first < Id; });
    if (It == Predecessors.end() || It->first != NodeId)
        return false;
    Out = It->second;
    return true;
}

void OstraRoads::BuildVirtualGraph(FOstraRoadsPathSearch& Search)
{
    const FOstraRoadsGraphData& Data = *Search.GraphData;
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
    Search.EndpointNodes = {&Search.VirtualNodes[size_t(EType::Start)], &Search.VirtualNodes[size_t(EType::End)]};

    struct FSide
    {
        const FOstraRoadsNearestPoint* Projection;
        bool bInLanes;
        int32 Anchor;
        FVector Location;
        EType Types[3]; // projected, before, after
        std::vector<int32> Created;
    };
    FSide Sides[2] = {
        {&Search.StartProjection, Search.bStartInLanes, StartNodeId, Search.StartLocation, {EType::ProjectedStart, EType::BeforeProjectedStart, EType::AfterProjectedStart}, {}},
        {&Search.EndProjection, Search.bEndInLanes, EndNodeId, Search.EndLocation, {EType::ProjectedEnd, EType::BeforeProjectedEnd, EType::AfterProjectedEnd}, {}},
    };
    for (FSide& Side : Sides)
    {
        if (Side.bInLanes)
            continue;
        const FOstraRoadsSegmentData& Segment = Data.Segments[size_t(Side.Projection->SegmentIndex)];
        const FVector A = Data.Nodes[Segment.StartNodeIdx];
        const FVector B = Data.Nodes[Segment.EndNodeIdx];
        const FVector P = Side.Projection->Location;
        const float L = float((B - A).Size());
        std::optional<FVector> Candidates[3] = {P, std::nullopt, std::nullopt};
        if (L >= 0.0001f)
        {
            const FVector U = (B - A) / double(L);
            const float T = float((P - A).Size());
            const float O = std::clamp(0.15f * L, 30.0f, 150.0f);
            const FVector NearerEnd = (A - P).SizeSquared() < (B - P).SizeSquared() ? A : B;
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
                return DX * DX + DY * DY <= 1600.0 && std::fabs(C.Z - End.Z) <= 40.0;
            };
            if (Near(A) || Near(B))
                continue;
            Place(Side.Types[K], C, Side.Projection->SegmentIndex, Side.Anchor);
            Side.Created.push_back(VirtualNodeId(Side.Types[K]));
        }
    }
    Search.VirtualNodeCount = int32(Sides[0].Created.size() + Sides[1].Created.size());

    // Chains along the split segments.
    auto MakeChain = [&](int32 SegmentIdx, std::vector<int32> Nodes) {
        const FOstraRoadsSegmentData& Segment = Data.Segments[size_t(SegmentIdx)];
        const FVector A = Data.Nodes[Segment.StartNodeIdx];
        std::stable_sort(Nodes.begin(), Nodes.end(), [&](int32 X, int32 Y) {
            return (Search.GetNodeLocation(X) - A).SizeSquared() < (Search.GetNodeLocation(Y) - A).SizeSquared();
        });
        std::vector<int32> Chain;
        Chain.push_back(int32(Segment.StartNodeIdx));
        Chain.insert(Chain.end(), Nodes.begin(), Nodes.end());
        Chain.push_back(int32(Segment.EndNodeIdx));
        if (std::find(Search.SplitSegments.begin(), Search.SplitSegments.end(), SegmentIdx) == Search.SplitSegments.end())
            Search.SplitSegments.push_back(SegmentIdx);
        for (size_t I = 0; I + 1 < Chain.size(); ++I)
            AddRoadEdge(Search, Chain[I], Chain[I + 1]);
        return Chain;
    };
    std::vector<int32> Chains[2];
    const bool bSameSegment = Search.StartProjection.SegmentIndex == Search.EndProjection.SegmentIndex && Search.StartProjection.SegmentIndex >= 0;
    if (bSameSegment)
    {
        std::vector<int32> All = Sides[0].Created;
        All.insert(All.end(), Sides[1].Created.begin(), Sides[1].Created.end());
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
                AddRoadEdge(Search, Side.Anchor, Search.FindVirtualNode(Id) ? Id : NearerRoadEnd(Data, Segment, Side.Location));
            }
        }
        else if (!Chains[S].empty())
        {
            std::vector<int32> Order = Chains[S];
            std::stable_sort(Order.begin(), Order.end(), [&](int32 X, int32 Y) {
                return (Search.GetNodeLocation(X) - Side.Location).SizeSquared() < (Search.GetNodeLocation(Y) - Side.Location).SizeSquared();
            });
            AddRoadEdge(Search, Side.Anchor, Order[0]);
            const FVector ToNearest = Unit3D(Search.GetNodeLocation(Order[0]) - Side.Location);
            for (size_t I = 1; I < Order.size(); ++I)
            {
                if (Unit3D(Search.GetNodeLocation(Order[I]) - Side.Location).Dot(ToNearest) < 0.0)
                {
                    AddRoadEdge(Search, Side.Anchor, Order[I]);
                    break;
                }
            }
        }
        else if (!bBothInOneSegmentsLanes)
        {
            AddRoadEdge(Search, Side.Anchor, int32(Segment.StartNodeIdx));
            AddRoadEdge(Search, Side.Anchor, int32(Segment.EndNodeIdx));
        }
    }
    if (Search.VirtualNodeCount == 0 && bBothInOneSegmentsLanes)
        AddRoadEdge(Search, StartNodeId, EndNodeId);
}

bool OstraRoads::RunSearch(FOstraRoadsPathSearch& Search)
{
    Search.Costs.clear();
    Search.Predecessors.clear();
    if (!Search.FindVirtualNode(StartNodeId) || !Search.FindVirtualNode(EndNodeId))
        return false;
    Search.StartSegment = Search.VirtualNodes[size_t(EType::Start)].SegmentIndex;

    // Slots: way points 0..N-1, then the virtual nodes by type.
    const int32 N = Search.NodeCount;
    auto SlotOf = [N](int32 NodeId) { return NodeId >= 0 ? uint32(NodeId) : uint32(N + VirtualSlot(NodeId) - 1); };
    auto IdOf = [N](uint32 Slot) { return Slot < uint32(N) ? int32(Slot) : int32(Slot) - N + 1 - 101; };
    FRoadSearchScratch& S = GRoadSearchScratch;
    S.Prepare(size_t(N) + 9);
    const FVector Goal = Search.GetNodeLocation(EndNodeId);
    auto Heuristic = [&](int32 NodeId) { return float((Search.GetNodeLocation(NodeId) - Goal).Size()); };

    // The open set: a binary heap keyed by (key, join order); an entry whose node left or got cheaper is stale.
    std::vector<FRoadOpenEntry>& Open = S.Heap;
    const std::greater<> Later;
    uint32 NextJoin = 0;
    auto Reach = [&](uint32 Slot, float Cost, int32 PredId, bool bHasPred, int32 NodeId) {
        if (!(S.Flags[Slot] & 1))
            S.Touched.push_back(Slot);
        S.Cost[Slot] = Cost;
        S.Pred[Slot] = PredId;
        S.Flags[Slot] = uint8((S.Flags[Slot] & 4) | 1 | (bHasPred ? 2 : 0));
        if (!(S.Flags[Slot] & 4))
        {
            S.Flags[Slot] |= 4;
            S.JoinOrder[Slot] = NextJoin++;
        }
        Open.push_back(FRoadOpenEntry{Cost + Heuristic(NodeId), S.JoinOrder[Slot], Slot, Cost});
        std::push_heap(Open.begin(), Open.end(), Later);
    };
    const uint32 StartSlot = SlotOf(StartNodeId);
    const uint32 EndSlot = SlotOf(EndNodeId);
    Reach(StartSlot, 0.0f, -1, false, StartNodeId);

    while (!Open.empty())
    {
        std::pop_heap(Open.begin(), Open.end(), Later);
        const FRoadOpenEntry Entry = Open.back();
        Open.pop_back();
        // An entry of a node that left the open set, or whose cost fell since, is stale.
        if (!(S.Flags[Entry.Slot] & 4) || S.Cost[Entry.Slot] != Entry.Cost || S.JoinOrder[Entry.Slot] != Entry.Join)
            continue;
        const int32 C = IdOf(Entry.Slot);
        if (Search.bTrace)
        {
            FString Chain = std::to_string(C);
            uint32 Walk = Entry.Slot;
            std::vector<uint32> Seen{Walk};
            while (S.Flags[Walk] & 2)
            {
                Walk = SlotOf(S.Pred[Walk]);
                if (std::find(Seen.begin(), Seen.end(), Walk) != Seen.end())
                    break;
                Seen.push_back(Walk);
                Chain = QS::Printf("%s <- %d", Chain.c_str(), IdOf(Walk));
            }
            Search.TraceLines.push_back(Chain);
        }
        if (Entry.Slot == EndSlot)
            break;
        S.Flags[Entry.Slot] &= uint8(~4);
        int32 Depth = 0;
        int32 PredId = -1;
        if (S.Flags[Entry.Slot] & 2)
        {
            PredId = S.Pred[Entry.Slot];
            Depth = (S.Flags[SlotOf(PredId)] & 2) ? 2 : 1;
        }
        Search.GetNeighbors(C, Depth, PredId, S.Neighbors);
        for (const FOstraRoadsNeighbor& Neighbor : S.Neighbors)
        {
            const int32 M = int32(Neighbor.NodeId);
            const uint32 Slot = SlotOf(M);
            const float Step = Neighbor.Cost + PenaltyAmount(Neighbor.Penalties);
            const float Candidate = Step + S.Cost[Entry.Slot];
            const bool bBetter = !(S.Flags[Slot] & 1) || Candidate < S.Cost[Slot];
            if (Search.bTrace)
            {
                Search.TraceLines.push_back(QS::Printf("  %s: %s, %s%s", OstraRoads::GetNodeLabel(M).c_str(), RoadsPenaltyNames(Neighbor.Penalties).c_str(),
                                                       Step > 99999.0f ? "PENALIZED " : "", bBetter ? "UPDATE" : "SKIP"));
            }
            if (bBetter)
                Reach(Slot, Candidate, C, true, M);
        }
    }

    // Kept by node identifier (the virtual nodes first), so that the result stage and callers look them up by
    // halving: a search that reached a good share of the graph walks the slots, a small one sorts what it touched.
    Search.Costs.reserve(S.Touched.size());
    Search.Predecessors.reserve(S.Touched.size());
    auto Keep = [&](uint32 Slot) {
        const int32 Id = IdOf(Slot);
        Search.Costs.emplace_back(Id, S.Cost[Slot]);
        Search.Predecessors.emplace_back(Id, FOstraRoadsPathPredecessor{(S.Flags[Slot] & 2) ? S.Pred[Slot] : -1, (S.Flags[Slot] & 2) != 0});
    };
    const uint32 Slots = uint32(N) + 9;
    if (S.Touched.size() * 16 >= Slots)
    {
        for (uint32 Slot = uint32(N); Slot < Slots; ++Slot)
            if (S.Flags[Slot] & 1)
                Keep(Slot);
        for (uint32 Slot = 0; Slot < uint32(N); ++Slot)
            if (S.Flags[Slot] & 1)
                Keep(Slot);
    }
    else
    {
        std::sort(S.Touched.begin(), S.Touched.end(), [&IdOf](uint32 A, uint32 B) { return IdOf(A) < IdOf(B); });
        for (uint32 Slot : S.Touched)
            Keep(Slot);
    }
    return (S.Flags[EndSlot] & 2) != 0;
}

bool OstraRoads::IsRoadPathTooInefficient(float Length, float OffRoad)
{
    const float OnRoad = Length - OffRoad;
    return (OnRoad > 0.0f && OffRoad > 5.0f * OnRoad) || (Length > 0.0f && Length <= 1000.0f && OffRoad > 0.8f * Length) ||
           (OffRoad > 1000.0f && OnRoad > 2.0f * OffRoad);
}

EOstraRoadsFindPathStatus OstraRoads::BuildRoadPathPoints(const FOstraRoadsPathSearch& Search, std::vector<FOstraRoadsPathPoint>& OutPoints)
{
    const FOstraRoadsVirtualNode* Start = Search.FindVirtualNode(StartNodeId);
    const FOstraRoadsVirtualNode* End = Search.FindVirtualNode(EndNodeId);
    if (!Start || !End)
        return EOstraRoadsFindPathStatus::NoPathFound;
    std::vector<int32> Chain;
    Chain.reserve(64);
    int32 Node = EndNodeId;
    Chain.push_back(Node);
    FOstraRoadsPathPredecessor Pred;
    while (Node != StartNodeId)
    {
        if (!Search.GetPredecessor(Node, Pred) || !Pred.bHasPredecessor || Chain.size() > Search.Costs.size())
            return EOstraRoadsFindPathStatus::NoPathFound;
        Node = Pred.NodeId;
        Chain.push_back(Node);
    }
    std::reverse(Chain.begin(), Chain.end());

    float Length = 0.0f;
    for (size_t I = 1; I < Chain.size(); ++I)
        Length += float((Search.GetNodeLocation(Chain[I]) - Search.GetNodeLocation(Chain[I - 1])).Size());
    const float OffRoad = Search.StartOffRoadDistance + Search.EndOffRoadDistance;
    const FOstraRoadsGraphData& Data = *Search.GraphData;
    const bool bBothInLanes = Data.IsPointOnSegmentLanes(uint32(Search.StartProjection.SegmentIndex), Search.StartLocation) &&
                              Data.IsPointOnSegmentLanes(uint32(Search.EndProjection.SegmentIndex), Search.EndLocation);
    const bool bAcrossOneRoad = Search.StartProjection.SegmentIndex == Search.EndProjection.SegmentIndex &&
                                OstraRoads::IsSegmentCrossedBetween(Data, Search.StartProjection.SegmentIndex, Search.StartLocation, Search.EndLocation);
    const bool bExempt = bBothInLanes || Search.Options->Has(FOstraRoadsPathFindingOptions::bHybridPath) || bAcrossOneRoad;
    if (!bExempt && IsRoadPathTooInefficient(Length, OffRoad))
        return EOstraRoadsFindPathStatus::PathTooInefficient;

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
            if (Id != StartNodeId && Id != EndNodeId)
                Point.Flags |= EOstraRoadsPointFlags::OnRoad;
        }
        OutPoints.push_back(Point);
    }
    return EOstraRoadsFindPathStatus::Success;
}

bool OstraRoads::ReadFollowingDirections(const UObject* Querier, FVector& OutDirection, FVector& OutLastDirection)
{
    OutDirection = OutLastDirection = FVector();
    const auto* Actor = Cast<AActor>(Querier);
    const UOstraRoadsFollowingComponentImpl* Following = Actor ? Actor->FindComponentByClass<UOstraRoadsFollowingComponentImpl>() : nullptr;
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
    auto Search = std::make_shared<FOstraRoadsPathSearch>();
    if (OutSearch)
        *OutSearch = Search;
    Search->GraphData = Query.GraphData;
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
        OstraRoads::ReadFollowingDirections(Query.Querier, Search->AgentDirection, Search->AgentLastDirection);
    }
    Search->StartLocation = Query.StartLocation;
    Search->EndLocation = Query.EndLocation;
    if (!Query.GraphData)
        return EOstraRoadsFindPathStatus::InvalidInput;
    const FOstraRoadsGraphData& Data = *Query.GraphData;
    Search->NodeCount = int32(Data.Nodes.size());
    if (Data.Nodes.empty() || !FindNearestPointOnSegments(Data, Query.StartLocation, Search->StartProjection) ||
        !FindNearestPointOnSegments(Data, Query.EndLocation, Search->EndProjection))
        return EOstraRoadsFindPathStatus::InvalidInput;
    Search->StartOffRoadDistance = HorizontalDistance(Query.StartLocation, Search->StartProjection.Location);
    Search->EndOffRoadDistance = HorizontalDistance(Query.EndLocation, Search->EndProjection.Location);
    Search->StraightDistance = HorizontalDistance(Query.StartLocation, Query.EndLocation);
    BuildVirtualGraph(*Search);
    if (!RunSearch(*Search))
        return EOstraRoadsFindPathStatus::NoPathFound;
    return BuildRoadPathPoints(*Search, OutPoints);
}
