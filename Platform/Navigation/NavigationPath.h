#pragma once
// Paths found on navigation data, as shared objects that the searcher, its followers and the data share: the
// points from the start to the end (each with its polygon, its area and whether a link starts there), the marks of
// a ready, partial or out-of-date path, and the observers told when the navigation under the path changes.
//
// A navigation data keeps the paths it found, weakly: when a tile a path crosses is rebuilt, the path's up-to-date
// mark is cleared and its observers are told (ENavPathEvent::Invalidated), on the game thread.
//
// Path types: every path class has a type (FNavPathType, its id taken in order at start-up); IsA accepts the
// class's own type and the types of the classes it derives from, so a game's path derived from FNavMeshPath passes
// FNavMeshPath's test and a plain FNavMeshPath does not pass the game's.
#include "Core/Delegate.h"
#include "Core/FreeListAllocator.h"
#include "Core/Math.h"
#include "Navigation/NavigationTypes.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

class ANavigationData;

struct FNavPathType
{
    explicit FNavPathType(const FNavPathType* InParent = nullptr);
    FNavPathType(const FNavPathType&) = delete;
    FNavPathType& operator=(const FNavPathType&) = delete;
    // This type or one it derives from.
    bool IsA(const FNavPathType& Other) const;
    const uint32 Id;
    const FNavPathType* const Parent;
};

// A point's flags: the straight path's (bits 0 to 7), the area id of the polygon from the point on (bits 8 to 15)
// and that polygon's flags (bits 16 to 31).
namespace ENavPathPointFlag
{
enum Type : uint32
{
    Start = 1 << 0,
    End = 1 << 1,
    // A link (an off-mesh connection) begins at the point.
    OffMeshLink = 1 << 2,
};
}

struct FNavPathPoint
{
    FVector Location;
    // The polygon the path enters at the point (the last one at the end).
    NavNodeRef NodeRef = INVALID_NAVNODEREF;
    uint32 Flags = 0;
    // The custom link id of the link that begins here (0 for none, or a plain link).
    uint32 CustomLinkId = 0;

    FNavPathPoint() = default;
    FNavPathPoint(const FVector& InLocation, NavNodeRef InNodeRef = INVALID_NAVNODEREF, uint32 InFlags = 0)
        : Location(InLocation), NodeRef(InNodeRef), Flags(InFlags)
    {
    }
    uint8 GetAreaID() const { return uint8(Flags >> 8); }
    uint16 GetPolyFlags() const { return uint16(Flags >> 16); }
    bool IsOffMeshLinkStart() const { return (Flags & ENavPathPointFlag::OffMeshLink) != 0; }
    static uint32 MakeFlags(uint8 PathFlags, uint8 AreaID, uint16 PolyFlags) { return uint32(PathFlags) | uint32(AreaID) << 8 | uint32(PolyFlags) << 16; }
};

QS_ENUM(ENavPathEvent, uint8, Cleared, NewPath, Invalidated)

struct FNavigationPath : public std::enable_shared_from_this<FNavigationPath>
{
    static const FNavPathType Type;

    FNavigationPath() = default;
    // A path through the points (ready, with no polygons).
    explicit FNavigationPath(const std::vector<FVector>& Points);
    virtual ~FNavigationPath() = default;
    FNavigationPath(const FNavigationPath&) = delete;
    FNavigationPath& operator=(const FNavigationPath&) = delete;

    const FNavPathType& GetType() const { return *PathType; }
    bool IsA(const FNavPathType& Other) const { return PathType->IsA(Other); }
    // The path as T when its type is T's or derives from it; null otherwise.
    template <typename T>
    T* CastPath()
    {
        return IsA(T::Type) ? static_cast<T*>(this) : nullptr;
    }
    template <typename T>
    const T* CastPath() const
    {
        return IsA(T::Type) ? static_cast<const T*>(this) : nullptr;
    }

    std::vector<FNavPathPoint> PathPoints;
    const std::vector<FNavPathPoint>& GetPathPoints() const { return PathPoints; }
    FVector GetEndLocation() const { return PathPoints.empty() ? FVector() : PathPoints.back().Location; }
    // The length along the points.
    double GetLength() const;
    // A point of the path begins a custom link (one with a link id).
    bool ContainsCustomLink() const;
    // The search's cost of the path (what the filter charged).
    double GetCost() const { return Cost; }

    // A ready path holds what its search found (also a partial one).
    bool IsReady() const { return bIsReady; }
    bool IsValid() const { return bIsReady && !PathPoints.empty(); }
    // It ends short of the goal (at the explored place nearest to it).
    bool IsPartial() const { return bIsPartial; }
    // The search stopped at its cost or node limit.
    bool DidSearchReachedLimit() const { return bReachedSearchLimit; }
    // False once the navigation under the path changed (it may still be walked; a follower finds it again).
    bool IsUpToDate() const { return bUpToDate; }
    // Clears the up-to-date mark and tells the observers (game thread).
    void Invalidate();
    // Back to no points, not ready, up to date; tells the observers Cleared.
    void ResetForRepath();

    // The query's navigation-data flags, copied in by the search.
    int32 GetNavDataFlags() const { return NavDataFlags; }
    // Free for game code (the doors mark the paths through them); never read here.
    uint32 UserFlags = 0;

    const ANavigationData* GetNavigationDataUsed() const { return NavigationDataUsed.Get(); }
    const UObject* GetQuerier() const { return Querier.Get(); }

    // (the path, what happened); told on the game thread.
    TMulticastDelegate<void(FNavigationPath*, ENavPathEvent)> OnPathEvent;

    // --- filled by the search ---
    // Empties the path for a search to fill (tells no one; any thread).
    virtual void ResetForSearch();
    // As a new path: empty, no observers, no query data, no user flags (tells no one; any thread).
    void ResetForReuse();
    void SetSearchResult(double InCost, bool bInPartial, bool bInReachedSearchLimit);
    void SetQueryData(const ANavigationData* InNavData, const UObject* InQuerier, int32 InNavDataFlags);
    void MarkReady() { bIsReady = true; }
    void SetUpToDate(bool bInUpToDate) { bUpToDate = bInUpToDate; }
    // The polygons the path crosses (those of its points here; the mesh path's corridor).
    virtual void GetPolys(std::vector<NavNodeRef>& OutPolys) const;

protected:
    const FNavPathType* PathType = &Type;

private:
    TWeakObjectPtr<const ANavigationData> NavigationDataUsed;
    TWeakObjectPtr<const UObject> Querier;
    double Cost = 0.0;
    int32 NavDataFlags = 0;
    bool bIsReady = false;
    bool bIsPartial = false;
    bool bReachedSearchLimit = false;
    bool bUpToDate = true;
};

// A path on a navigation mesh: with the corridor of polygons it crosses.
struct FNavMeshPath : public FNavigationPath
{
    static const FNavPathType Type;

    FNavMeshPath() { PathType = &Type; }
    std::vector<NavNodeRef> PathCorridor;
    void GetPolys(std::vector<NavNodeRef>& OutPolys) const override { OutPolys.insert(OutPolys.end(), PathCorridor.begin(), PathCorridor.end()); }
    void ResetForSearch() override;

    // The portals from each corridor polygon into the next (ToRef the next one), made on the first call from the
    // mesh the path was found on and kept until the next search; empty without that mesh or a corridor. A corridor
    // that crosses a tile rebuilt since gives the portals up to the first polygon that is gone. Game thread, or the
    // thread that owns the path.
    const std::vector<FNavigationPortalEdge>& GetPathCorridorEdges() const;

private:
    mutable std::vector<FNavigationPortalEdge> CorridorEdges;
    mutable bool bCorridorEdgesMade = false;
};

namespace QSNavPathDetail
{
// Released paths of one class, kept with their arrays' room.
template <typename TPath>
class TPathStore
{
public:
    static TPathStore& Get()
    {
        static TPathStore* Store = new TPathStore();
        return *Store;
    }
    TPath* Take()
    {
        {
            std::lock_guard Lock(Mutex);
            if (!Free.empty())
            {
                TPath* Path = Free.back();
                Free.pop_back();
                return Path;
            }
        }
        return new TPath();
    }
    void Give(TPath* Path)
    {
        Path->ResetForReuse();
        {
            std::lock_guard Lock(Mutex);
            if (Free.size() < MaxKept)
            {
                Free.push_back(Path);
                return;
            }
        }
        delete Path;
    }

private:
    static constexpr std::size_t MaxKept = 256;
    TPathStore() { Free.reserve(MaxKept); }
    std::mutex Mutex;
    std::vector<TPath*> Free;
};
} // namespace QSNavPathDetail

// A new, empty path of class TPath (default-constructible). Paths are made at every move and repath and grow to
// their route's size, so one released by its last owner goes back to its class's store with its arrays' room and
// comes out again here: a steady game finds its paths without allocating. Any thread.
template <typename TPath>
std::shared_ptr<TPath> MakeNavPath()
{
    static_assert(std::is_base_of_v<FNavigationPath, TPath>);
    return std::shared_ptr<TPath>(QSNavPathDetail::TPathStore<TPath>::Get().Take(),
                                  [](TPath* Path) { QSNavPathDetail::TPathStore<TPath>::Get().Give(Path); },
                                  TFreeListAllocator<TPath>());
}
