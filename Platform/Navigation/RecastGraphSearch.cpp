#include "Navigation/RecastGraphSearch.h"
#include "Navigation/NavigationQueryFilter.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double SearchHeuristicScale = 0.999;

struct FSearchNode
{
    double Cost = 0.0;
    double Total = 0.0;
    float Pos[3] = {};
    dtPolyRef Ref = 0;
    uint32 Parent = ~0u;
    uint8 State = 0;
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
// searches, so a longer search than any before does not grow them.
struct FSearchScratch
{
    std::vector<FSearchNode> Nodes;
    std::vector<FOpenEntry> Open;
    // Node of each (polygon, side) key by open addressing; a slot counts while its stamp is the search's.
    std::vector<uint64> Keys;
    std::vector<uint32> Values;
    std::vector<uint32> Stamps;
    uint32 Stamp = 0;
    size_t Mask = 0;

    void Reset(int32 MaxNodes)
    {
        Nodes.clear();
        Open.clear();
        size_t Size = 16;
        while (Size < size_t(MaxNodes) * 2)
        {
            Size *= 2;
        }
        if (Keys.size() < Size)
        {
            Keys.assign(Size, 0);
            Values.assign(Size, 0);
            Stamps.assign(Size, 0);
            Stamp = 0;
        }
        Mask = Keys.size() - 1;
        if (++Stamp == 0)
        {
            std::fill(Stamps.begin(), Stamps.end(), 0);
            Stamp = 1;
        }
        Nodes.reserve(size_t(MaxNodes));
        // An improved node goes in again, so the open list may outgrow the limit; that rare growth is kept.
        Open.reserve(size_t(MaxNodes));
    }
    // The node of the key, or ~0u; a free slot for it in OutSlot.
    uint32 Find(uint64 Key, size_t& OutSlot) const
    {
        size_t Slot = size_t(Key * 0x9E3779B97F4A7C15ull) & Mask;
        while (Stamps[Slot] == Stamp)
        {
            if (Keys[Slot] == Key)
            {
                OutSlot = Slot;
                return Values[Slot];
            }
            Slot = (Slot + 1) & Mask;
        }
        OutSlot = Slot;
        return ~0u;
    }
    void Insert(size_t Slot, uint64 Key, uint32 Node)
    {
        Keys[Slot] = Key;
        Values[Slot] = Node;
        Stamps[Slot] = Stamp;
    }
};
thread_local FSearchScratch SearchScratch;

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

double Distance(const float* A, const float* B) { return std::sqrt(double(dtVdistSqr(A, B))); }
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
    FSearchScratch& Scratch = SearchScratch;
    const int32 MaxNodes = std::max(Request.MaxNodes, 1);
    Scratch.Reset(MaxNodes);
    const dtPolyRef EndRef = dtPolyRef(Request.EndRef);

    FSearchNode& Start = Scratch.Nodes.emplace_back();
    dtVcopy(Start.Pos, Request.StartPos);
    Start.Ref = dtPolyRef(Request.StartRef);
    Start.Total = Distance(Request.StartPos, Request.EndPos) * Heuristic;
    Start.State = NodeOpen;
    size_t Slot = 0;
    Scratch.Find(uint64(Start.Ref) << 2, Slot);
    Scratch.Insert(Slot, uint64(Start.Ref) << 2, 0);
    Scratch.Open.push_back({Start.Total, Start.Ref, 0});
    uint32 Best = 0;
    double BestHeuristic = Start.Total;

    while (!Scratch.Open.empty())
    {
        std::pop_heap(Scratch.Open.begin(), Scratch.Open.end(), FOpenAfter());
        const FOpenEntry Top = Scratch.Open.back();
        Scratch.Open.pop_back();
        if (Scratch.Nodes[Top.Node].State != NodeOpen || Scratch.Nodes[Top.Node].Total != Top.Total)
        {
            continue;
        }
        const uint32 Current = Top.Node;
        Scratch.Nodes[Current].State = NodeClosed;
        const dtPolyRef CurrentRef = Scratch.Nodes[Current].Ref;
        if (CurrentRef == EndRef)
        {
            Best = Current;
            break;
        }
        const dtMeshTile* Tile = nullptr;
        const dtPoly* Poly = nullptr;
        NavMesh->getTileAndPolyByRefUnsafe(CurrentRef, &Tile, &Poly);
        const uint32 Parent = Scratch.Nodes[Current].Parent;
        const dtPolyRef ParentRef = Parent != ~0u ? Scratch.Nodes[Parent].Ref : 0;
        const uint8 Area = Poly->getArea();
        const double TravelCost = Filter->GetAreaCost(Area);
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
            const uint64 Key = (uint64(NeighbourRef) << 2) | (Link.side != 0xff ? uint64(Link.side >> 1) : 0);
            uint32 Neighbour = Scratch.Find(Key, Slot);
            if (Neighbour == ~0u)
            {
                if (int32(Scratch.Nodes.size()) >= MaxNodes)
                {
                    Out.bSearchLimitReached = true;
                    continue;
                }
                Neighbour = uint32(Scratch.Nodes.size());
                FSearchNode& Made = Scratch.Nodes.emplace_back();
                Made.Ref = NeighbourRef;
                PortalMidpoint(*Tile, *Poly, Link, CurrentRef, *NeighbourTile, *NeighbourPoly, Made.Pos);
                Scratch.Insert(Slot, Key, Neighbour);
            }
            const FSearchNode& From = Scratch.Nodes[Current];
            FSearchNode& To = Scratch.Nodes[Neighbour];
            const double Entering = NeighbourArea != Area ? double(Filter->GetFixedAreaEnteringCost(NeighbourArea)) : 0.0;
            double Cost = From.Cost + Distance(From.Pos, To.Pos) * TravelCost + Entering;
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
            Scratch.Open.push_back({Total, NeighbourRef, Neighbour});
            std::push_heap(Scratch.Open.begin(), Scratch.Open.end(), FOpenAfter());
            if (ToGoal < BestHeuristic)
            {
                BestHeuristic = ToGoal;
                Best = Neighbour;
            }
        }
    }

    Out.bPartial = Scratch.Nodes[Best].Ref != EndRef || EndRef == 0;
    Out.Cost = Scratch.Nodes[Best].Cost;
    for (uint32 Node = Best; Node != ~0u; Node = Scratch.Nodes[Node].Parent)
    {
        Out.Corridor.push_back(uint64(Scratch.Nodes[Node].Ref));
    }
    std::reverse(Out.Corridor.begin(), Out.Corridor.end());
    return true;
}
