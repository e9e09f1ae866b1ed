/*
 * Holds the state changes of a path from search to reuse, and the type chain that stands in for
 * runtime type checks. The resets build on each other: ResetForSearch empties the result,
 * ResetForRepath also tells the observers, and ResetForReuse also drops observers, query data and
 * user flags. The mesh path extends the virtual ResetForSearch, so its corridor is emptied by all
 * three. Its portal edges are made on demand and cached until then.
 */
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationData.h"
#include "Navigation/RecastNavMesh.h"

#include <algorithm>
#include <atomic>

namespace
{
uint32 NextNavPathTypeId()
{
    static std::atomic<uint32> Next{1};
    return Next.fetch_add(1);
}
} // namespace

FNavPathType::FNavPathType(const FNavPathType* InParent) : Id(NextNavPathTypeId()), Parent(InParent) {}

// Walks from this type up through its parents and compares addresses, not ids; this works because
// a type cannot be copied.
bool FNavPathType::IsA(const FNavPathType& Other) const
{
    for (const FNavPathType* Each = this; Each; Each = Each->Parent)
    {
        if (Each == &Other)
        {
            return true;
        }
    }
    return false;
}

const FNavPathType FNavigationPath::Type;
// The parent is kept by address, so it must be an object that lives as long as this one, such as a
// static.
const FNavPathType FNavMeshPath::Type(&FNavigationPath::Type);

FNavigationPath::FNavigationPath(const std::vector<FVector>& Points)
{
    for (const FVector& Point : Points)
    {
        PathPoints.emplace_back(Point);
    }
    bIsReady = true;
}

double FNavigationPath::GetLength() const
{
    double Length = 0.0;
    // Starts at the second point, so an empty or one-point path has length 0. Points (0,0,0),
    // (3,4,0), (3,4,12) give 5 + 12 = 17.
    for (size_t Index = 1; Index < PathPoints.size(); ++Index)
    {
        Length += FVector::Dist(PathPoints[Index - 1].Location, PathPoints[Index].Location);
    }
    return Length;
}

bool FNavigationPath::ContainsCustomLink() const
{
    return std::any_of(PathPoints.begin(), PathPoints.end(), [](const FNavPathPoint& Point) { return Point.CustomLinkId != 0; });
}

void FNavigationPath::Invalidate()
{
    // Cleared before the broadcast, so observers already see the path as out of date. The points
    // stay readable.
    bUpToDate = false;
    OnPathEvent.Broadcast(this, ENavPathEvent::Invalidated);
}

void FNavigationPath::ResetForRepath()
{
    ResetForSearch();
    OnPathEvent.Broadcast(this, ENavPathEvent::Cleared);
}

void FNavigationPath::ResetForSearch()
{
    // Clearing keeps the array's capacity, which lets a pooled path be filled again without
    // allocating.
    PathPoints.clear();
    Cost = 0.0;
    bIsReady = bIsPartial = bReachedSearchLimit = false;
    bUpToDate = true;
}

void FNavigationPath::ResetForReuse()
{
    // A derived path that adds search state has to clear it in its own ResetForSearch, or a reused
    // path would carry over the previous route.
    ResetForSearch();
    OnPathEvent.Clear();
    SetQueryData(nullptr, nullptr, 0);
    UserFlags = 0;
}

void FNavigationPath::SetSearchResult(double InCost, bool bInPartial, bool bInReachedSearchLimit)
{
    // Does not make the path ready; that takes a separate MarkReady.
    Cost = InCost;
    bIsPartial = bInPartial;
    bReachedSearchLimit = bInReachedSearchLimit;
}

void FNavigationPath::SetQueryData(const ANavigationData* InNavData, const UObject* InQuerier, int32 InNavDataFlags)
{
    NavigationDataUsed = InNavData;
    Querier = InQuerier;
    NavDataFlags = InNavDataFlags;
}

void FNavigationPath::GetPolys(std::vector<NavNodeRef>& OutPolys) const
{
    for (const FNavPathPoint& Point : PathPoints)
    {
        // Points built from bare locations have no polygon and are skipped. Repeated polygons are
        // not merged, and OutPolys is added to, not cleared.
        if (Point.NodeRef != INVALID_NAVNODEREF)
        {
            OutPolys.push_back(Point.NodeRef);
        }
    }
}

void FNavMeshPath::ResetForSearch()
{
    FNavigationPath::ResetForSearch();
    PathCorridor.clear();
    CorridorEdges.clear();
    // Without this the next call would return the portals of the previous corridor.
    bCorridorEdgesMade = false;
}

const std::vector<FNavigationPortalEdge>& FNavMeshPath::GetPathCorridorEdges() const
{
    if (!bCorridorEdgesMade)
    {
        CorridorEdges.clear();
        // As much room as the corridor has, so that a later, longer corridor of this pooled path fits too.
        CorridorEdges.reserve(PathCorridor.capacity());
        if (const auto* NavMesh = Cast<ARecastNavMesh>(GetNavigationDataUsed()))
        {
            NavMesh->GetCorridorPortalEdges(PathCorridor, CorridorEdges);
        }
        // Set even when no mesh was found, so an empty answer is kept too. Changing PathCorridor
        // after this point has no effect on the edges until ResetForSearch.
        bCorridorEdgesMade = true;
    }
    return CorridorEdges;
}

bool FPathFindingResult::IsPartial() const { return Path && Path->IsPartial(); }
