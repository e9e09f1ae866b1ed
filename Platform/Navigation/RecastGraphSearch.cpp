#include "Navigation/RecastGraphSearch.h"
#include "Navigation/NavigationQueryFilter.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr double SearchHeuristicScale = 0.999;
constexpr uint32 NoNode = ~0u;

struct FSearchNode
{
    double Cost;
    double Total;
    float Pos[3];
    uint32 Parent;
    dtPolyRef Ref;
    // The next node of the same bucket, or NoNode.
    uint32 Next;
    // Which side of a tile the node was reached from (a polygon on a tile border may have one node per side).
    uint8 Side;
    uint8 State;
};
constexpr uint8 NodeOpen = 1;
constexpr uint8 NodeClosed = 2;

struct FOpenEntry
{
    double Total;
    dtPolyRef Ref;
    uint32 Node;
};
// The heap's top is the least total, then the least reference (a type, not a function, so that the heap inlines it).
struct FOpenAfter
{
    bool operator()(const FOpenEntry& A, const FOpenEntry& B) const { return A.Total > B.Total || (A.Total == B.Total && A.Ref > B.Ref); }
};

// A thread's buffers: they take room for the node limit at the first search and are reused, never freed between
// searches, so a longer search than any before does not grow them. The nodes are found through buckets of a quarter
// as many heads, each chained through its nodes: a lookup touches one small head array and the nodes themselves.
struct FSearchScratch
{
    std::vector<FSearchNode> Nodes;
    std::vector<uint32> Buckets;
    std::vector<FOpenEntry> Open;
    int32 BucketShift = 64;

    void Prepare(int32 MaxNodes)
    {
        if (Nodes.size() < size_t(MaxNodes))
        {
            Nodes.resize(size_t(MaxNodes));
            // An improved node goes in again, so the open list may outgrow the limit; that rare growth is kept.
            Open.resize(std::max(Open.size(), size_t(MaxNodes)));
        }
        int32 Bits = 4;
        while ((size_t(1) << Bits) < size_t(MaxNodes) / 4)
        {
            ++Bits;
        }
        Buckets.assign(size_t(1) << Bits, NoNode);
        BucketShift = 64 - Bits;
    }
};
thread_local FSearchScratch SearchScratch;

[[gnu::noinline]] FOpenEntry* GrowOpenList(FSearchScratch& Scratch)
{
    Scratch.Open.resize(Scratch.Open.size() * 2);
    return Scratch.Open.data();
}

// The midpoint of the portal from one polygon to its neighbour through the link, as Detour places its nodes: a tile
// border's portal is the part of the edge the neighbour shares, and a link's end is its vertex.
void PortalMidpoint(const dtMeshTile& FromTile, const dtPoly& FromPoly, const dtLink& Link, dtPolyRef FromRef, const dtMeshTile& ToTile,
                    const dtPoly& ToPoly, float* OutMid)
{
    if (FromPoly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        dtVcopy(OutMid, &FromTile.verts[FromPoly.verts[Link.edge] * 3]);
        return;
    }
    if (ToPoly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        for (unsigned int Index = ToPoly.firstLink; Index != DT_NULL_LINK; Index = ToTile.links[Index].next)
        {
            if (ToTile.links[Index].ref == FromRef)
            {
                dtVcopy(OutMid, &ToTile.verts[ToPoly.verts[ToTile.links[Index].edge] * 3]);
                return;
            }
        }
        dtVcopy(OutMid, &ToTile.verts[ToPoly.verts[0] * 3]);
        return;
    }
    const float* V0 = &FromTile.verts[FromPoly.verts[Link.edge] * 3];
    const float* V1 = &FromTile.verts[FromPoly.verts[(Link.edge + 1) % FromPoly.vertCount] * 3];
    float Left[3], Right[3];
    dtVcopy(Left, V0);
    dtVcopy(Right, V1);
    if (Link.side != 0xff && (Link.bmin != 0 || Link.bmax != 255))
    {
        constexpr float Step = 1.0f / 255.0f;
        dtVlerp(Left, V0, V1, Link.bmin * Step);
        dtVlerp(Right, V0, V1, Link.bmax * Step);
    }
    OutMid[0] = (Left[0] + Right[0]) * 0.5f;
    OutMid[1] = (Left[1] + Right[1]) * 0.5f;
    OutMid[2] = (Left[2] + Right[2]) * 0.5f;
}

// The square root of a squared distance: never negative, so it needs none of the library's error path (a compare
// and a call kept in the search loop for a negative argument that cannot come).
inline double SqrtOfSquare(double Square)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(Square)));
#else
    return std::sqrt(Square);
#endif
}

double Distance(const float* A, const float* B) { return SqrtOfSquare(double(dtVdistSqr(A, B))); }
} // namespace

bool SearchRecastGraph(const FRecastSearchRequest& Request, FRecastSearchResult& Out)
{
    // The corridor keeps its capacity for a caller that reuses its result.
    Out.Corridor.clear();
    Out.Cost = 0.0;
    Out.bPartial = false;
    Out.bSearchLimitReached = false;
    const dtNavMesh* NavMesh = Request.NavMesh;
    const FNavigationQueryFilter* Filter = Request.Filter;
    if (!NavMesh || !Filter || !NavMesh->isValidPolyRef(dtPolyRef(Request.StartRef)))
    {
        return false;
    }
    // Detour's own heuristic, the distance left scaled by 0.999: on areas cheaper than 1 it may overestimate, and the
    // path is then Detour's rather than the cheapest; kept so that for travel costs alone both find the same route.
    const double Heuristic = SearchHeuristicScale;
    const uint32 MaxNodes = uint32(std::max(Request.MaxNodes, 1));
    FSearchScratch& Scratch = SearchScratch;
    Scratch.Prepare(int32(MaxNodes));
    // Read once: the loop's byte-sized stores could otherwise alias the buffers' own fields and reload them.
    FSearchNode* const Nodes = Scratch.Nodes.data();
    uint32* const Buckets = Scratch.Buckets.data();
    const int32 BucketShift = Scratch.BucketShift;
    FOpenEntry* Open = Scratch.Open.data();
    size_t OpenCount = 0;
    uint32 NodeCount = 0;
    const dtPolyRef EndRef = dtPolyRef(Request.EndRef);
    const auto BucketOf = [BucketShift](dtPolyRef Ref, uint8 Side) {
        return size_t(((uint64(Ref) << 2 | Side) * 0x9E3779B97F4A7C15ull) >> BucketShift);
    };
    const auto Push = [&](double Total, dtPolyRef Ref, uint32 Node) {
        if (OpenCount == Scratch.Open.size())
        {
            Open = GrowOpenList(Scratch);
        }
        Open[OpenCount++] = {Total, Ref, Node};
        std::push_heap(Open, Open + OpenCount, FOpenAfter());
    };

    FSearchNode& Start = Nodes[NodeCount++];
    dtVcopy(Start.Pos, Request.StartPos);
    Start.Ref = dtPolyRef(Request.StartRef);
    Start.Side = 0;
    Start.Cost = 0.0;
    Start.Total = Distance(Request.StartPos, Request.EndPos) * Heuristic;
    Start.Parent = NoNode;
    Start.State = NodeOpen;
    const size_t StartBucket = BucketOf(Start.Ref, 0);
    Start.Next = Buckets[StartBucket];
    Buckets[StartBucket] = 0;
    Push(Start.Total, Start.Ref, 0);
    uint32 Best = 0;
    double BestHeuristic = Start.Total;

    while (OpenCount > 0)
    {
        std::pop_heap(Open, Open + OpenCount, FOpenAfter());
        const FOpenEntry Top = Open[--OpenCount];
        const uint32 Current = Top.Node;
        FSearchNode& From = Nodes[Current];
        if (From.State != NodeOpen || From.Total != Top.Total)
        {
            continue;
        }
        From.State = NodeClosed;
        const dtPolyRef CurrentRef = From.Ref;
        if (CurrentRef == EndRef)
        {
            Best = Current;
            break;
        }
        const dtMeshTile* Tile = nullptr;
        const dtPoly* Poly = nullptr;
        NavMesh->getTileAndPolyByRefUnsafe(CurrentRef, &Tile, &Poly);
        const dtPolyRef ParentRef = From.Parent != NoNode ? Nodes[From.Parent].Ref : 0;
        const uint8 Area = Poly->getArea();
        const double TravelCost = Filter->GetAreaCost(Area);
        const double FromCost = From.Cost;
        const float FromPos[3] = {From.Pos[0], From.Pos[1], From.Pos[2]};
        for (unsigned int LinkIndex = Poly->firstLink; LinkIndex != DT_NULL_LINK; LinkIndex = Tile->links[LinkIndex].next)
        {
            const dtLink& Link = Tile->links[LinkIndex];
            const dtPolyRef NeighbourRef = Link.ref;
            if (!NeighbourRef || NeighbourRef == ParentRef)
            {
                continue;
            }
            const dtMeshTile* NeighbourTile = nullptr;
            const dtPoly* NeighbourPoly = nullptr;
            NavMesh->getTileAndPolyByRefUnsafe(NeighbourRef, &NeighbourTile, &NeighbourPoly);
            const uint8 NeighbourArea = NeighbourPoly->getArea();
            if (!Filter->Passes(NeighbourArea, NeighbourPoly->flags))
            {
                continue;
            }
            const uint8 Side = Link.side != 0xff ? uint8(Link.side >> 1) : 0;
            const size_t Bucket = BucketOf(NeighbourRef, Side);
            uint32 Neighbour = Buckets[Bucket];
            while (Neighbour != NoNode && (Nodes[Neighbour].Ref != NeighbourRef || Nodes[Neighbour].Side != Side))
            {
                Neighbour = Nodes[Neighbour].Next;
            }
            if (Neighbour == NoNode)
            {
                if (NodeCount >= MaxNodes)
                {
                    Out.bSearchLimitReached = true;
                    continue;
                }
                Neighbour = NodeCount++;
                FSearchNode& Made = Nodes[Neighbour];
                Made.Ref = NeighbourRef;
                Made.Side = Side;
                Made.State = 0;
                Made.Cost = 0.0;
                Made.Total = 0.0;
                Made.Parent = NoNode;
                PortalMidpoint(*Tile, *Poly, Link, CurrentRef, *NeighbourTile, *NeighbourPoly, Made.Pos);
                Made.Next = Buckets[Bucket];
                Buckets[Bucket] = Neighbour;
            }
            FSearchNode& To = Nodes[Neighbour];
            const double Entering = NeighbourArea != Area ? double(Filter->GetFixedAreaEnteringCost(NeighbourArea)) : 0.0;
            double Cost = FromCost + Distance(FromPos, To.Pos) * TravelCost + Entering;
            double ToGoal = 0.0;
            if (NeighbourRef == EndRef)
            {
                Cost += Distance(To.Pos, Request.EndPos) * double(Filter->GetAreaCost(NeighbourArea));
            }
            else
            {
                ToGoal = Distance(To.Pos, Request.EndPos) * Heuristic;
            }
            if (Cost > Request.CostLimit)
            {
                Out.bSearchLimitReached = true;
                continue;
            }
            const double Total = Cost + ToGoal;
            if (To.State != 0 && Total >= To.Total)
            {
                continue;
            }
            To.Parent = Current;
            To.Cost = Cost;
            To.Total = Total;
            To.State = NodeOpen;
            Push(Total, NeighbourRef, Neighbour);
            if (ToGoal < BestHeuristic)
            {
                BestHeuristic = ToGoal;
                Best = Neighbour;
            }
        }
    }

    Out.bPartial = Nodes[Best].Ref != EndRef || EndRef == 0;
    Out.Cost = Nodes[Best].Cost;
    for (uint32 Node = Best; Node != NoNode; Node = Nodes[Node].Parent)
    {
        Out.Corridor.push_back(uint64(Nodes[Node].Ref));
    }
    std::reverse(Out.Corridor.begin(), Out.Corridor.end());
    return true;
}
