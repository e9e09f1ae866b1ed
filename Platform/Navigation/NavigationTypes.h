#pragma once
// Records the navigation's queries share: polygon references, projected locations, the path query and its answer,
// and the dirty areas that make tiles rebuild.
#include "Core/Box.h"
#include "Core/Math.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <limits>
#include <memory>

class ANavigationData;
class UObject;
struct FNavigationPath;
struct FNavigationQueryFilter;

// A polygon of a navigation mesh; 0 is none. Stays valid while its tile is not rebuilt.
using NavNodeRef = uint64;
inline constexpr NavNodeRef INVALID_NAVNODEREF = 0;

// A place on the navigation: the point and the polygon it lies on (0 when it lies on none).
struct FNavLocation
{
    FVector Location;
    NavNodeRef NodeRef = INVALID_NAVNODEREF;
    FNavLocation() = default;
    explicit FNavLocation(const FVector& InLocation, NavNodeRef InNodeRef = INVALID_NAVNODEREF) : Location(InLocation), NodeRef(InNodeRef) {}
    bool HasNodeRef() const { return NodeRef != INVALID_NAVNODEREF; }
};

// An edge of a polygon as seen from inside it, looking out: a portal into the neighbour it names, or a wall
// (ToRef 0). Left and right are the world's, Z up.
struct FNavigationPortalEdge
{
    FVector Left;
    FVector Right;
    // The polygon beyond the edge; 0 for a wall.
    NavNodeRef ToRef = INVALID_NAVNODEREF;

    FNavigationPortalEdge() = default;
    FNavigationPortalEdge(const FVector& InLeft, const FVector& InRight, NavNodeRef InToRef) : Left(InLeft), Right(InRight), ToRef(InToRef) {}
    FVector GetMiddlePoint() const { return (Left + Right) * 0.5; }
    double GetLength() const { return FVector::Dist(Left, Right); }
};

// The extent that stands for "the navigation data's default query extent".
inline constexpr FVector INVALID_NAVEXTENT{-1.0, -1.0, -1.0};
// An extent a query can use: finite and not negative on every axis.
inline bool IsValidNavExtent(const FVector& Extent)
{
    return Extent.X >= 0.0 && Extent.Y >= 0.0 && Extent.Z >= 0.0 && Extent.X < std::numeric_limits<double>::max() &&
           Extent.Y < std::numeric_limits<double>::max() && Extent.Z < std::numeric_limits<double>::max();
}

QS_ENUM(ENavigationQueryResult, uint8, Invalid, Error, Fail, Success)
// Hierarchical searches are accepted and served by the regular one.
QS_ENUM(EPathFindingMode, uint8, Regular, Hierarchical)

// What a path search is asked. The filter is the query's own (a copy is cheap: ANavigationData::GetDefaultQueryFilter
// and UNavigationQueryFilter::GetQueryFilter give shared ones to start from).
struct FPathFindingQuery
{
    // Who searches (a controller, a game's query owner); may be null or gone. Carried for the search function and
    // for filters made for their querier.
    TWeakObjectPtr<const UObject> Querier;
    // The data searched; none takes the data of the searching agent's properties.
    TWeakObjectPtr<const ANavigationData> NavData;
    // None takes the navigation data's default filter.
    std::shared_ptr<const FNavigationQueryFilter> QueryFilter;
    FVector StartLocation;
    FVector EndLocation;
    // The search explores no polygon whose cost from the start exceeds this; the best path found then is partial.
    double CostLimit = std::numeric_limits<double>::max();
    // A partial path (towards the explored polygon nearest the end) counts as found.
    bool bAllowPartialPaths = true;
    // The end must project onto the navigation; otherwise the search heads for it as near as it gets.
    bool bRequireNavigableEndLocation = true;
    // Copied into the path: the caller's marks of what kind of search this is (the search function reads them).
    int32 NavDataFlags = 0;
    // Filled in place of a new path when given (of the data's path type or derived from it).
    std::shared_ptr<FNavigationPath> PathInstanceToFill;
    // The asynchronous entry's id of this query while a worker searches it; 0 for a synchronous one.
    uint32 AsyncQueryId = 0;
    // The caller's context of an asynchronous query, kept alive until the query is dropped; opaque here.
    std::shared_ptr<void> AsyncContext;
};

struct FPathFindingResult
{
    ENavigationQueryResult Result = ENavigationQueryResult::Invalid;
    // The path found (also partial ones); null when none was made.
    std::shared_ptr<FNavigationPath> Path;

    FPathFindingResult() = default;
    explicit FPathFindingResult(ENavigationQueryResult InResult) : Result(InResult) {}
    bool IsSuccessful() const { return Result == ENavigationQueryResult::Success; }
    bool IsPartial() const;
};

// What of the navigation a change touches; tiles under a dirty area are rebuilt whichever it is.
namespace ENavigationDirtyFlag
{
enum Type : uint8
{
    Geometry = 1 << 0,
    DynamicModifier = 1 << 1,
    // Modifiers that are not dynamic (links and modifiers of static actors).
    NavigationModifiers = 1 << 2,
    All = Geometry | DynamicModifier | NavigationModifiers,
};
}

struct FNavigationDirtyArea
{
    FBox Bounds;
    uint8 Flags = ENavigationDirtyFlag::All;
};
