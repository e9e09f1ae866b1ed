/*
 * Builds a tiled Detour navigation mesh from the elements of an octree and answers queries on it:
 * nearest polygons, projections, rays, neighbours, walls and paths. A build gathers each tile's
 * inputs, takes kept data or rasterises the tile, and adds the results to an FMesh. RebuildAll
 * fills a new mesh and swaps it in; RebuildDirtyAreas replaces tiles of the live one. Queries hold
 * a shared FReadScope and changes to the live mesh take LockForSwap, while methods ending in
 * Locked rely on their caller's scope. Detour's query object, filter and path buffers are per
 * thread, matched to a mesh by serial and to a filter by revision.
 */
#include "Navigation/RecastNavMesh.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Core/Random.h"
#include "Core/Tasks.h"
#include "Navigation/NavArea.h"
#include "Navigation/RecastCoordinates.h"
#include "Navigation/RecastGraphSearch.h"
#include "Navigation/RecastKeptTiles.h"
#include "Navigation/ScopedRecastSearchFailures.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

// References are widened to NavNodeRef on the way out; on the way back in, FMesh::Find checks that
// narrowing one loses nothing.
static_assert(sizeof(dtPolyRef) <= sizeof(NavNodeRef), "a Detour polygon reference must fit a NavNodeRef");
static_assert(ARecastNavMesh::PolyBits == 10, "kept tiles are refused beyond 1024 polygons (RecastKeptTiles.cpp): change both");

QS_IMPLEMENT_CLASS(ARecastNavMesh, "NavigationSystem", [](auto& C) {
    C.Config("Engine");
    QS_CONFIG_PROPERTY(C, AgentRadius);
    QS_CONFIG_PROPERTY(C, AgentHeight);
    QS_CONFIG_PROPERTY(C, AgentMaxStepHeight);
    QS_CONFIG_PROPERTY(C, AgentMaxSlope);
    QS_CONFIG_PROPERTY(C, CellSize);
    QS_CONFIG_PROPERTY(C, CellHeight);
    QS_CONFIG_PROPERTY(C, TileSizeUU);
    QS_CONFIG_PROPERTY(C, MaxSearchNodes);
    QS_CONFIG_PROPERTY(C, bKeepBuiltTiles);
})

QS_DECLARE_LOG_CATEGORY(LogRecastNavMesh);
QS_DEFINE_LOG_CATEGORY(LogRecastNavMesh, Log);

namespace
{
using QS::FromRecast;
using QS::ToRecast;

// Each mesh gets a number of its own, so that a thread's query object knows when its mesh is not the one asked.
std::atomic<uint64> NextMeshSerial{1};

// This thread's query object and Detour's filter of the filter last asked on this thread (rebuilt only when another
// revision is asked: a query pays one comparison, not 64 costs).
struct FThreadQuery
{
    // Owned here: allocated by the thread's first query, bound anew whenever the thread asks
    // another mesh, and freed when the thread ends.
    dtNavMeshQuery* Query = nullptr;
    dtQueryFilter Filter;
    ~FThreadQuery();
};
thread_local FThreadQuery ThreadQuery;

// What the queries' own path reads of the above: plain values, constant-initialized, so that reading them costs no
// check that the owner is made (it has a destructor, which guards each of its uses). Query is set up for the mesh of
// Serial (0: none yet), Filter is Detour's filter of FilterRevision.
struct FThreadQueryReady
{
    // Zero matches no mesh, because serials are handed out from 1.
    uint64 Serial = 0;
    const dtNavMeshQuery* Query = nullptr;
    // All ones means that no filter has been set up yet. Filter is null until then and is
    // dereferenced on a matching revision alone, so no real filter may carry this revision.
    uint64 FilterRevision = ~uint64(0);
    const dtQueryFilter* Filter = nullptr;
};
constinit thread_local FThreadQueryReady ThreadReady;

FThreadQuery::~FThreadQuery()
{
    // ThreadReady has no destructor and outlives this object, so it is cleared before the query
    // goes: a later use on this thread then finds serial 0 and not a freed pointer.
    ThreadReady = FThreadQueryReady();
    // Detour's free accepts null, which is the case on a thread that set up a filter but never a
    // query.
    dtFreeNavMeshQuery(Query);
}

// Copies the flags and area costs into this thread's one Detour filter and records the revision
// copied. The copy is not compared with its source again, so a filter whose flags or costs change
// must also change its revision, or this thread goes on using the old values.
[[gnu::noinline]] const dtQueryFilter& SetUpThreadFilter(const FNavigationQueryFilter& Filter)
{
    dtQueryFilter& Detour = ThreadQuery.Filter;
    Detour.setIncludeFlags(Filter.GetIncludeFlags());
    Detour.setExcludeFlags(Filter.GetExcludeFlags());
    // MaxAreas must not exceed Detour's own count of areas: setAreaCost writes into a fixed array
    // without checking the index.
    for (int32 Area = 0; Area < FNavigationQueryFilter::MaxAreas; ++Area)
    {
        Detour.setAreaCost(Area, Filter.GetAreaCost(uint8(Area)));
    }
    ThreadReady.Filter = &Detour;
    ThreadReady.FilterRevision = Filter.GetRevision();
    return Detour;
}

// The reference is to the thread's single filter object. Asking for another filter rewrites that
// object, so a caller must be done with the result before then.
inline const dtQueryFilter& DetourFilterOf(const FNavigationQueryFilter& Filter)
{
    return ThreadReady.FilterRevision == Filter.GetRevision() ? *ThreadReady.Filter : SetUpThreadFilter(Filter);
}

// Search nodes of a thread's query object (Detour's random points use them).
constexpr int QueryNodes = 2048;

// This thread's query set up for the mesh of the serial (allocated on the thread's first query); null when Detour
// cannot make one. Kept out of line: the queries' own path is the check before it.
[[gnu::noinline]] const dtNavMeshQuery* SetUpThreadQuery(const dtNavMesh& NavMesh, uint64 Serial)
{
    FThreadQuery& Owner = ThreadQuery;
    if (!Owner.Query)
    {
        Owner.Query = dtAllocNavMeshQuery();
    }
    // The serial is cleared before the object is bound to the new mesh. If init fails it stays 0,
    // so the next query comes here again instead of using a half-made object. A thread that
    // alternates between two meshes pays for an init at each change.
    ThreadReady.Serial = 0;
    ThreadReady.Query = Owner.Query;
    if (Owner.Query && dtStatusSucceed(Owner.Query->init(&NavMesh, QueryNodes)))
    {
        ThreadReady.Serial = Serial;
        return Owner.Query;
    }
    return nullptr;
}

// Detour's nearest polygon to the point within the box of the half extent, and the nearest place on it (Detour's
// axes); 0 when there is none. Shared by the entries that find polygons and project points, inlined in both.
inline dtPolyRef NearestDetourPoly(const dtNavMeshQuery& Query, const FVector& Point, const FVector& Extent, const FNavigationQueryFilter& Filter,
                                   float* OutNearest, bool* bOutOver)
{
    float Centre[3], HalfExtent[3];
    ToRecast(Point, Centre);
    // A negative extent counts by its size: (-50, 50, 100) searches the same box as (50, 50, 100).
    ToRecast(FVector(std::abs(Extent.X), std::abs(Extent.Y), std::abs(Extent.Z)), HalfExtent);
    dtPolyRef Found = 0;
    // Success alone does not mean that a polygon was found: Detour also succeeds on an empty box
    // and leaves Found at 0, so callers test the reference.
    return dtStatusSucceed(Query.findNearestPoly(Centre, HalfExtent, &DetourFilterOf(Filter), &Found, OutNearest, bOutOver)) ? Found : 0;
}

// A point's own place within a hair of another's, on every axis.
bool IsSameNavLocation(const FVector& A, const FVector& B)
{
    return std::abs(A.X - B.X) <= 0.0001 && std::abs(A.Y - B.Y) <= 0.0001 && std::abs(A.Z - B.Z) <= 0.0001;
}
bool IsFiniteNavLocation(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// The shared 15-bit generator as Detour's fraction in [0, 1).
float RandomNavFraction() { return float(FMath::Rand()) / float(FMath::RandMax + 1); }

// A thread's buffers for a search's corridor and its straightening. They take room for the longest corridor the node
// limit allows at the thread's first search, so a later, longer route does not grow them.
struct FStraightScratch
{
    // Three floats per straight point; Flags and Refs hold one entry for the same point.
    std::vector<float> Points;
    std::vector<unsigned char> Flags;
    std::vector<dtPolyRef> Refs;
    // The corridor again in Detour's own reference type, which may be narrower than the NavNodeRef
    // that Found holds.
    std::vector<dtPolyRef> Corridor;
    FRecastSearchResult Found;

    // Corridor's capacity stands for that of all the buffers, so they must be reserved together.
    // For 2048 nodes the straight path gets 2048 * 2 + 8 = 4104 points, which is 12312 floats.
    void Reserve(size_t MaxNodes)
    {
        if (Corridor.capacity() >= MaxNodes)
        {
            return;
        }
        Found.Corridor.reserve(MaxNodes);
        Corridor.reserve(MaxNodes);
        const size_t StraightPoints = StraightCapacity(MaxNodes);
        Points.reserve(StraightPoints * 3);
        Flags.reserve(StraightPoints);
        Refs.reserve(StraightPoints);
    }
    // The straight path's first try for a corridor (doubled while Detour finds it too small).
    static size_t StraightCapacity(size_t CorridorSize) { return CorridorSize * 2 + 8; }
};
// A path's room at its first search, for the usual route: a pooled path then serves a longer route than its last one
// without growing.
constexpr size_t PathPointsRoom = 32;
constexpr size_t PathCorridorRoom = 128;
thread_local FStraightScratch StraightScratch;

// The polygon's edge into a linked one, as Detour's portal points give it: tile-border links cover only their part
// of the edge, and a link to or from an off-mesh connection is the connection's end.
bool PortalOfNavLink(const dtNavMesh& NavMesh, const dtMeshTile& Tile, const dtPoly& Poly, NavNodeRef FromRef, const dtLink& Link, FNavigationPortalEdge& Out)
{
    // Filled in before the cases are told apart, so it is set even when the result is false;
    // callers read Out on true alone.
    Out.ToRef = NavNodeRef(Link.ref);
    // A connection polygon has two vertices, and its link's edge number says which of them the
    // link leaves from. The portal is therefore a single point.
    if (Poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        Out.Left = Out.Right = FromRecast(&Tile.verts[Poly.verts[Link.edge] * 3]);
        return true;
    }
    // An edge of 0xff marks a link from a ground polygon to a connection, which crosses none of
    // the polygon's edges. The connection's link back to this polygon tells which end lies here;
    // without such a link there is no portal.
    if (Link.edge == 0xff)
    {
        const dtMeshTile* ToTile = nullptr;
        const dtPoly* ToPoly = nullptr;
        if (dtStatusFailed(NavMesh.getTileAndPolyByRef(Link.ref, &ToTile, &ToPoly)))
        {
            return false;
        }
        for (unsigned int Index = ToPoly->firstLink; Index != DT_NULL_LINK; Index = ToTile->links[Index].next)
        {
            if (NavNodeRef(ToTile->links[Index].ref) == FromRef)
            {
                Out.Left = Out.Right = FromRecast(&ToTile->verts[ToPoly->verts[ToTile->links[Index].edge] * 3]);
                return true;
            }
        }
        return false;
    }
    // Edge n runs from vertex n to the next one, wrapping at the end: edge 4 of a five-sided
    // polygon joins vertices 4 and 0.
    const float* V0 = &Tile.verts[Poly.verts[Link.edge] * 3];
    const float* V1 = &Tile.verts[Poly.verts[(Link.edge + 1) % Poly.vertCount] * 3];
    // A side of 0xff is a link inside the tile, which spans the whole edge. Across a tile border,
    // bmin and bmax give the shared part in 255ths of the edge: 0 and 127 cover the first half, to
    // about 0.498.
    if (Link.side != 0xff && (Link.bmin != 0 || Link.bmax != 255))
    {
        constexpr float Scale = 1.0f / 255.0f;
        float A[3], B[3];
        dtVlerp(A, V0, V1, Link.bmin * Scale);
        dtVlerp(B, V0, V1, Link.bmax * Scale);
        Out.Left = FromRecast(A);
        Out.Right = FromRecast(B);
        return true;
    }
    Out.Left = FromRecast(V0);
    Out.Right = FromRecast(V1);
    return true;
}

} // namespace

// A swap waiting for the lock goes first: the shared lock alone would let a steady stream of queries on workers keep
// it out for good.
void ARecastNavMesh::FReadScope::Hold(const ARecastNavMesh& NavMesh)
{
    // The count only holds new readers back; the mutex is what protects the mesh. Once the waiting
    // writer owns the mutex the count drops, and readers that leave this loop block on the lock
    // below as usual.
    while (NavMesh.SwapsWaiting.load(std::memory_order_acquire) > 0)
    {
        std::this_thread::yield();
    }
    // The lock comes before Held is set, so Held names a mesh only once its lock is taken.
    Lock.lock();
    Previous = Held;
    Held = &NavMesh;
    bHolds = true;
}

// Gives the exclusive lock to the caller, which keeps it until the returned object goes. The
// calling thread must hold no read scope on this mesh: it would wait for itself.
std::unique_lock<std::shared_mutex> ARecastNavMesh::LockForSwap() const
{
    // Raised before blocking, so that readers arriving from now on wait in Hold, and lowered as
    // soon as the lock is owned.
    SwapsWaiting.fetch_add(1, std::memory_order_acq_rel);
    std::unique_lock Lock(Mutex);
    SwapsWaiting.fetch_sub(1, std::memory_order_acq_rel);
    return Lock;
}

// One Detour mesh with the settings it was made with. BuildTiles takes the settings from here
// rather than from the current properties, so that a tile added later is cut like those already in
// the mesh.
struct ARecastNavMesh::FMesh
{
    dtNavMesh* NavMesh = nullptr;
    // Compared in place of the pointer: a new mesh may get the address of a freed one, but never
    // its number.
    uint64 Serial = 0;
    FRecastTileSettings Settings;
    // Rises with each tile Detour accepts and falls with each one removed. Tiles with nothing
    // walkable are not in it.
    int32 NumTiles = 0;
    // Also frees the tiles' data, which Detour owns once a tile is added. A mesh whose allocation
    // failed passes null, which Detour's free accepts.
    ~FMesh() { dtFreeNavMesh(NavMesh); }

    // This thread's query on this mesh; null when Detour cannot make one. Every point query starts here, so the
    // check for a query already set up is all that is inlined.
    const dtNavMeshQuery* Query() const
    {
        return ThreadReady.Serial == Serial ? ThreadReady.Query : SetUpThreadQuery(*NavMesh, Serial);
    }
    // Looks a reference up without logging; the outputs count on true alone. Detour compares the
    // salt in the reference, so one to a tile since removed fails here instead of naming whatever
    // took its slot.
    bool Find(NavNodeRef Poly, const dtMeshTile*& OutTile, const dtPoly*& OutPoly) const
    {
        // With 32-bit Detour references, 0x100000001 would be cut to 1 and name another polygon;
        // the comparison refuses it.
        return Poly != INVALID_NAVNODEREF && Poly == NavNodeRef(dtPolyRef(Poly)) &&
               dtStatusSucceed(NavMesh->getTileAndPolyByRef(dtPolyRef(Poly), &OutTile, &OutPoly));
    }
    // Visits the used tiles in slot order, which says nothing about where they lie: callers that
    // need an order sort afterwards. It takes no lock, so a mesh in use must be held by the
    // caller.
    template <typename FVisit>
    void ForEachTile(FVisit&& Visit) const
    {
        const dtNavMesh* Const = NavMesh;
        for (int Index = 0; Index < Const->getMaxTiles(); ++Index)
        {
            // A slot exists for each tile the mesh could hold; one without a tile has no header.
            const dtMeshTile* Tile = Const->getTile(Index);
            if (Tile && Tile->header)
            {
                Visit(*Tile);
            }
        }
    }
};

// Height is not looked at, and a polygon without vertices contains nothing.
bool FNavPolyVertices::ContainsHorizontally(const FVector& Point) const
{
    // Crossings of a ray towards +X with the edges.
    bool bInside = false;
    for (int32 Index = 0, Previous = Num - 1; Index < Num; Previous = Index++)
    {
        const FVector& A = Vertices[Index];
        const FVector& B = Vertices[Previous];
        // In a square from (0, 0) to (10, 10), the point (5, 5) crosses the side at X = 10 but not
        // the one at X = 0: one flip, so inside. An edge level with the ray fails the first test,
        // which also keeps B.Y - A.Y from being zero in the division. The strict comparison counts
        // a corner at the ray's height for one side only.
        if ((A.Y > Point.Y) != (B.Y > Point.Y) && Point.X < (B.X - A.X) * (Point.Y - A.Y) / (B.Y - A.Y) + A.X)
        {
            bInside = !bInside;
        }
    }
    return bInside;
}

// Path searches come in through this pointer and not through a virtual call, so FindPath takes its
// mesh from the query's NavData.
ARecastNavMesh::ARecastNavMesh() { FindPathImplementation = &ARecastNavMesh::FindPath; }
ARecastNavMesh::~ARecastNavMesh() = default;

// A snapshot of the current properties. Changing a property later does not alter a mesh already
// made: it takes a RebuildAll to use the new values for the whole of it.
FRecastTileSettings ARecastNavMesh::MakeSettings() const
{
    FRecastTileSettings Settings;
    Settings.CellSize = CellSize;
    Settings.CellHeight = CellHeight;
    Settings.AgentRadius = AgentRadius;
    Settings.AgentHeight = AgentHeight;
    Settings.AgentMaxStepHeight = AgentMaxStepHeight;
    Settings.AgentMaxSlope = AgentMaxSlope;
    // A tile is a whole number of cells, at least 16. With CellSize 20, a TileSizeUU of 1000 gives
    // 50 cells, and one of 250 gives 12.5, rounded to 13 and raised to 16. A cell size of zero or
    // less gives 0 cells instead of a division by it.
    Settings.TileCells = CellSize > 0.0f ? std::max(16, int32(std::lround(TileSizeUU / CellSize))) : 0;
    Settings.MaxPolysPerTile = 1 << PolyBits;
    for (int32 Area = 0; Area < MaxAreas; ++Area)
    {
        Settings.AreaFlags[size_t(Area)] = GetAreaFlags(Area);
    }
    return Settings;
}

// Returns an empty mesh under a new serial, or null with the reason in OutError. No lock is
// needed, as nothing else sees the mesh until RebuildAll swaps it in.
std::unique_ptr<ARecastNavMesh::FMesh> ARecastNavMesh::MakeMesh(const FRecastTileSettings& Settings, FString& OutError) const
{
    if (!Settings.Validate(OutError))
    {
        return nullptr;
    }
    auto Made = std::make_unique<FMesh>();
    Made->Settings = Settings;
    Made->NavMesh = dtAllocNavMesh();
    dtNavMeshParams Params{};
    // Detour's horizontal axes are 0 and 2; the origin's height stays at the zero that the
    // initialiser gave it.
    Params.orig[0] = Params.orig[2] = float(Settings.GetTileOrigin());
    Params.tileWidth = Params.tileHeight = float(Settings.GetTileSize());
    // Tile and polygon bits share a reference with the salt. With 32-bit references Detour wants
    // at least 10 bits of salt, so beside 10 polygon bits at most 12 remain for tiles.
    Params.maxTiles = 1 << TileBits;
    Params.maxPolys = 1 << PolyBits;
    if (!Made->NavMesh || dtStatusFailed(Made->NavMesh->init(&Params)))
    {
        OutError = "Detour could not set the tiled mesh up (tile and polygon bits leave too few for the salt)";
        return nullptr;
    }
    Made->Serial = NextMeshSerial.fetch_add(1);
    return Made;
}

// Appends to OutTiles without clearing it, so that a caller can collect several boxes. An invalid
// box adds nothing.
void ARecastNavMesh::GetTilesInBox(const FBox& Box, std::vector<FIntPoint>& OutTiles) const
{
    const FRecastTileSettings Settings = MakeSettings();
    // Written as a negated comparison so that a tile size that is not a number is refused too.
    if (!Box.bIsValid || !(Settings.GetTileSize() > 0.0))
    {
        return;
    }
    // A tile is built from geometry a border's width beyond its own edge, so a box near an edge
    // also concerns the tile next to it. With tiles 1000 wide starting at 0 and a border of 50, a
    // box from 960 to 980 reaches to 1030 and so touches tiles 0 and 1.
    const double Border = double(Settings.GetBorderCells()) * Settings.CellSize;
    const int64 MinX = Settings.GetTileCoord(Box.Min.X - Border), MaxX = Settings.GetTileCoord(Box.Max.X + Border);
    const int64 MinY = Settings.GetTileCoord(Box.Min.Y - Border), MaxY = Settings.GetTileCoord(Box.Max.Y + Border);
    if ((MaxX - MinX + 1) * (MaxY - MinY + 1) > (int64(1) << TileBits))
    {
        // More than a mesh holds: the caller refuses (one tile too many tells it so).
        OutTiles.resize(size_t(1) << TileBits, FIntPoint{0, 0});
        OutTiles.push_back(FIntPoint{0, 0});
        return;
    }
    for (int64 Y = MinY; Y <= MaxY; ++Y)
    {
        for (int64 X = MinX; X <= MaxX; ++X)
        {
            OutTiles.push_back(FIntPoint{int32(X), int32(Y)});
        }
    }
}

// Fills Out with all that the build of tile (X, Y) reads. Geometry and Modifiers point into the
// octree's elements, so the octree must stay unchanged until the build is done. The lists are
// cleared and not replaced, which keeps their room from one build to the next.
void ARecastNavMesh::GatherTileInputs(const FNavigationOctree& Octree, const FRecastTileSettings& Settings, int32 X, int32 Y, FRecastTileInputs& Out)
{
    Out.Geometry.clear();
    Out.Modifiers.clear();
    Out.Links.clear();
    std::vector<const FNavigationElement*>& Elements = Scratch.Elements;
    Elements.clear();
    Octree.FindElementsInBox(GetRecastTileBounds(Settings, X, Y, true), Elements);
    const auto AddModifier = [&](const FAreaNavModifier& Modifier) {
        // A negative number is an area class this mesh does not know: it is built as the default
        // area. For the class to replace, -1 means that the modifier names none.
        const int32 AreaID = GetAreaID(Modifier.GetAreaClass().Get());
        const int32 ReplaceID = Modifier.GetAreaClassToReplace().Get() ? GetAreaID(Modifier.GetAreaClassToReplace().Get()) : -1;
        Out.Modifiers.push_back({&Modifier, uint8(AreaID >= 0 ? AreaID : DefaultAreaID), ReplaceID, Modifier.ShouldIncludeAgentHeight()});
    };
    // Two passes, so that in Out.Modifiers the obstacles of all elements stand before the first of
    // the elements' own modifiers, whatever order the octree gives the elements in.
    for (const FNavigationElement* Element : Elements)
    {
        if (!Element->Geometry.IsEmpty())
        {
            Out.Geometry.push_back({&Element->Geometry, Element->bFillCollisionUnderneath});
        }
        for (const FAreaNavModifier& Obstacle : Element->Obstacles)
        {
            AddModifier(Obstacle);
        }
    }
    for (const FNavigationElement* Element : Elements)
    {
        for (const FAreaNavModifier& Modifier : Element->Modifiers.Areas)
        {
            AddModifier(Modifier);
        }
        for (const FNavLinkPlacement& Link : Element->Links)
        {
            const int32 AreaID = GetAreaID(Link.AreaClass);
            if (AreaID == NullAreaID)
            {
                // A closed link.
                continue;
            }
            const uint8 Area = uint8(AreaID >= 0 ? AreaID : DefaultAreaID);
            // The area's flags are copied into the link now, so the built connection keeps them
            // even if the area's flags change later.
            Out.Links.push_back({Link.Start, Link.End, Link.Radius, Link.bBidirectional, Area, GetAreaFlags(Area), Link.UserId});
        }
    }
}

// Gathers inputs, takes kept tiles, builds the rest, then puts the results into Target; returns
// how many tiles were built rather than taken. bLive says that queries use Target, so the exchange
// is locked and paths are invalidated. Kept may be null; otherwise its SettingsKey must be set,
// and its Tiles are replaced by this build's. Scratch is shared by all builds of this object and
// has no lock of its own, so two builds must not overlap.
int32 ARecastNavMesh::BuildTiles(FMesh& Target, const FNavigationOctree& Octree, const std::vector<FIntPoint>& Tiles, bool bLive, FRecastKeptTiles* Kept)
{
    const size_t NumTiles = Tiles.size();
    std::vector<FRecastTileInputs>& Inputs = Scratch.Inputs;
    std::vector<FRecastTileResult>& Results = Scratch.Results;
    // The buffers grow but do not shrink, so they may be longer than this build needs: loops go to
    // NumTiles and not to their size.
    if (Inputs.size() < NumTiles)
    {
        Inputs.resize(NumTiles);
        Results.resize(NumTiles);
    }
    for (size_t Index = 0; Index < NumTiles; ++Index)
    {
        GatherTileInputs(Octree, Target.Settings, Tiles[Index].X, Tiles[Index].Y, Inputs[Index]);
        // Clears what an earlier build left in the slot, such as its error.
        Results[Index] = FRecastTileResult();
    }
    // Tiles whose kept data was built from the same inputs are taken as they are.
    std::vector<uint64>& Keys = Scratch.Keys;
    Keys.assign(Kept ? NumTiles : 0, 0);
    std::vector<size_t>& ToBuild = Scratch.ToBuild;
    ToBuild.clear();
    for (size_t Index = 0; Index < NumTiles; ++Index)
    {
        const FRecastKeptTile* Found = nullptr;
        if (Kept)
        {
            // Hashed from the inputs just gathered, so a tile with one changed element gets
            // another key, is not found, and is built.
            Keys[Index] = HashRecastTileInputs(Kept->SettingsKey, Tiles[Index].X, Tiles[Index].Y, Inputs[Index]);
            Found = Kept->Find(Tiles[Index].X, Tiles[Index].Y, Keys[Index]);
        }
        if (!Found)
        {
            ToBuild.push_back(Index);
            continue;
        }
        FRecastTileResult& Result = Results[Index];
        // BuildRecastTile does not run for a kept tile, so the coordinates are set here; the
        // exchange below finds the old tile by them.
        Result.X = Tiles[Index].X;
        Result.Y = Tiles[Index].Y;
        if (Found->Data.empty())
        {
            // Its inputs hold nothing walkable: it stays without a tile, as its build left it.
            continue;
        }
        Result.DataSize = int32(Found->Data.size());
        // A copy in Detour's own memory, because the mesh will free the tile's data itself, and
        // Kept still needs its bytes.
        Result.Data = static_cast<unsigned char*>(dtAlloc(Found->Data.size(), DT_ALLOC_PERM));
        if (Result.Data)
        {
            std::memcpy(Result.Data, Found->Data.data(), Found->Data.size());
        }
    }
    // Each call reads its own inputs and writes its own result, so calls for different tiles can
    // run at once without a lock.
    const auto BuildOne = [&](size_t Index) { BuildRecastTile(Target.Settings, Tiles[Index].X, Tiles[Index].Y, Inputs[Index], Results[Index]); };
    if (ToBuild.size() == 1)
    {
        BuildOne(ToBuild[0]);
    }
    else if (!ToBuild.empty())
    {
        // A tile to a chunk: tiles are heavy and uneven. This thread builds some too.
        FTasks::ParallelFor(int32(ToBuild.size()), [&](int32 Item) { BuildOne(ToBuild[size_t(Item)]); }, 1);
    }
    // Taken only now, after the slow part: queries go on using the old tiles while the new ones
    // are built. A mesh that is not live yet needs no lock.
    std::unique_lock<std::shared_mutex> Lock;
    if (bLive)
    {
        Lock = LockForSwap();
    }
    if (Kept)
    {
        // What is kept from now on: the tiles as this build made or took them, those with nothing walkable as
        // well (without data), so that no later start builds them again.
        std::vector<FRecastKeptTile> Made;
        for (size_t Index = 0; Index < NumTiles; ++Index)
        {
            // A tile that failed is not kept, so the next load tries it again.
            if (Results[Index].Error.empty())
            {
                // The data must be copied before the loop below hands the buffers to Detour, which
                // writes its links into them.
                Made.push_back({Tiles[Index].X, Tiles[Index].Y, Keys[Index],
                                Results[Index].Data ? std::vector<uint8>(Results[Index].Data, Results[Index].Data + Results[Index].DataSize)
                                                    : std::vector<uint8>()});
            }
        }
        // Replaces the whole list: a tile read from the file that this build no longer covers is
        // dropped here.
        Kept->Tiles = std::move(Made);
    }
    // The tile slots whose polygons go: paths across them are out of date.
    std::vector<uint32>& Replaced = Scratch.Replaced;
    Replaced.clear();
    for (size_t Index = 0; Index < NumTiles; ++Index)
    {
        FRecastTileResult& Result = Results[Index];
        if (!Result.Error.empty())
        {
            QS_LOG(LogRecastNavMesh, Warning, "%s: %s: tile (%d, %d) left out: %s", __func__, GetName().c_str(), Result.X, Result.Y, Result.Error.c_str());
        }
        // The old tile goes first, since Detour refuses a tile at a place already taken. It goes
        // even when the new one failed or holds nothing walkable, which leaves the place empty.
        if (const dtTileRef Old = Target.NavMesh->getTileRefAt(Result.X, Result.Y, 0))
        {
            // A tile's reference is that of its polygon 0, so the slot can be decoded from it as
            // from any polygon's reference.
            Replaced.push_back(Target.NavMesh->decodePolyIdTile(dtPolyRef(Old)));
            Target.NavMesh->removeTile(Old, nullptr, nullptr);
            --Target.NumTiles;
        }
        if (Result.Data)
        {
            const int32 Size = Result.DataSize;
            // From here the buffer belongs to this code until Detour accepts it; a refused tile
            // must therefore be freed by hand.
            unsigned char* Data = Result.Release();
            if (dtStatusFailed(Target.NavMesh->addTile(Data, Size, DT_TILE_FREE_DATA, 0, nullptr)))
            {
                dtFree(Data);
                QS_LOG(LogRecastNavMesh, Warning, "%s: %s: Detour refused tile (%d, %d)", __func__, GetName().c_str(), Result.X, Result.Y);
            }
            else
            {
                ++Target.NumTiles;
            }
        }
    }
    // Sorted for the binary search in the path check below.
    std::sort(Replaced.begin(), Replaced.end());
    Replaced.erase(std::unique(Replaced.begin(), Replaced.end()), Replaced.end());
    LastRebuiltTiles.clear();
    // Lists the tiles that were built; those taken from kept data are not among them.
    for (const size_t Index : ToBuild)
    {
        LastRebuiltTiles.push_back(Tiles[Index]);
    }
    // The inputs point into the octree's elements: none is kept past the build.
    for (size_t Index = 0; Index < NumTiles; ++Index)
    {
        Inputs[Index].Geometry.clear();
        Inputs[Index].Modifiers.clear();
    }
    Scratch.Elements.clear();
    // The exchange is done, so queries may go on while the paths are checked. The check needs no
    // lock: decoding a tile slot reads only the bit widths fixed when the mesh was set up.
    if (Lock.owns_lock())
    {
        Lock.unlock();
    }
    if (bLive && !Replaced.empty())
    {
        // Two pointers, small enough for the function's own room.
        const dtNavMesh* NavMesh = Target.NavMesh;
        // A path is out of date when one of its polygons lies in a replaced slot: with slots 3 and
        // 7 replaced, a path with a polygon in slot 7 goes. A tile added where there was none
        // invalidates no path. Scratch.Replaced must stay as it is until this call is over.
        InvalidateActivePaths([this, NavMesh](const FNavigationPath& Path) {
            std::vector<NavNodeRef>& Polys = Scratch.Polys;
            Polys.clear();
            Path.GetPolys(Polys);
            return std::any_of(Polys.begin(), Polys.end(), [&](NavNodeRef Poly) {
                return std::binary_search(Scratch.Replaced.begin(), Scratch.Replaced.end(), NavMesh->decodePolyIdTile(dtPolyRef(Poly)));
            });
        });
    }
    return int32(ToBuild.size());
}

// An empty path means that nothing is kept: RebuildAll then neither reads nor writes a file. The
// map's name is the file's name, so a mesh without a world or a named map keeps nothing.
FString ARecastNavMesh::GetKeptTilesPath() const
{
    const UWorld* World = GetWorld();
    if (!bKeepBuiltTiles || !World || World->GetMapName().empty())
    {
        return FString();
    }
    return FPaths::Combine(FPaths::Combine(FPaths::ProjectSavedDir(), "Navigation"), World->GetMapName() + ".navtiles");
}

// Builds a new mesh beside the live one, which goes on answering queries until the swap. On
// failure it returns false with the reason and the swap puts in null, so the old mesh does not
// stay. An octree without geometry succeeds with an empty mesh.
bool ARecastNavMesh::RebuildAll(const FNavigationOctree& Octree, FString& OutError)
{
    LastKeptTilesTaken = 0;
    const FRecastTileSettings Settings = MakeSettings();
    std::unique_ptr<FMesh> Built = MakeMesh(Settings, OutError);
    // Remembered here because Built holds the old mesh after the swap and no longer tells whether
    // this build worked.
    bool bBuilt = Built != nullptr;
    if (Built)
    {
        std::set<std::pair<int32, int32>> Unique;
        std::vector<FIntPoint> Touched;
        Octree.ForEach([&](const FNavigationElement& Element) {
            // Geometry alone decides which tiles exist: an element with only modifiers or links
            // brings none into being.
            if (!Element.bPendingUpdate && !Element.Geometry.IsEmpty())
            {
                GetTilesInBox(Element.Geometry.GetBounds(), Touched);
            }
            if (Touched.size() > (size_t(1) << TileBits))
            {
                // Touched is left uncleared on purpose: its size stays over the limit through the
                // remaining elements, and the test after the loop sees it.
                return;
            }
            for (const FIntPoint& Tile : Touched)
            {
                // Row first, so that the set's order is row by row, as RebuildDirtyAreas orders
                // its tiles.
                Unique.insert({Tile.Y, Tile.X});
            }
            Touched.clear();
        });
        // Unique catches many elements that together need too many tiles, Touched a single element
        // that does.
        if (Unique.size() > (size_t(1) << TileBits) || Touched.size() > (size_t(1) << TileBits))
        {
            OutError = QS::Printf("the geometry spans more than the %d tiles of %g cm one mesh holds", 1 << TileBits, Settings.GetTileSize());
            Built.reset();
            bBuilt = false;
        }
        else
        {
            std::vector<FIntPoint> Tiles;
            for (const auto& [Y, X] : Unique)
            {
                Tiles.push_back(FIntPoint{X, Y});
            }
            const FString KeptPath = GetKeptTilesPath();
            if (KeptPath.empty())
            {
                BuildTiles(*Built, Octree, Tiles, false, nullptr);
            }
            else
            {
                FRecastKeptTiles Kept;
                const uint64 SettingsKey = HashRecastTileSettings(Settings);
                std::vector<uint8> Bytes;
                FString Reason;
                // A missing file ends the condition early and gives no warning: it is the usual
                // case on a map's first build.
                if (FFileHelper::LoadFileToBytes(Bytes, KeptPath) && !ReadRecastKeptTiles(Bytes, SettingsKey, Kept, Reason))
                {
                    QS_LOG(LogRecastNavMesh, Warning, "%s: %s: the kept tiles of %s are refused (%s); the tiles are built again", __func__, GetName().c_str(),
                           KeptPath.c_str(), Reason.c_str());
                }
                // Set here because a missing file leaves it at 0, and BuildTiles mixes it into
                // each tile's key.
                Kept.SettingsKey = SettingsKey;
                const size_t KeptBefore = Kept.Tiles.size();
                const int32 NumBuilt = BuildTiles(*Built, Octree, Tiles, false, &Kept);
                LastKeptTilesTaken = int32(Tiles.size()) - NumBuilt;
                // Written when a tile was built or the number of tiles changed. If the file held
                // 12 tiles and the map now needs 10 of them, none is built, but 10 differs from 12
                // and the two stale ones leave the file.
                if (NumBuilt > 0 || Kept.Tiles.size() != KeptBefore)
                {
                    WriteRecastKeptTiles(Kept, Bytes);
                    if (!FFileHelper::SaveStringToFile(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()), KeptPath))
                    {
                        QS_LOG(LogRecastNavMesh, Warning, "%s: %s: the built tiles could not be kept in %s", __func__, GetName().c_str(), KeptPath.c_str());
                    }
                }
            }
        }
    }
    {
        // The scope holds the lock for the exchange of two pointers only. Getting it means that no
        // query is still inside the old mesh, so that mesh can be freed afterwards without the
        // lock.
        std::unique_lock Lock = LockForSwap();
        Mesh.swap(Built);
    }
    if (Built)
    {
        // Every path found before crosses polygons of the mesh replaced: their references mean nothing on this one.
        InvalidateActivePaths([](const FNavigationPath&) { return true; });
    }
    return bBuilt;
}

// Replaces, in the live mesh, the tiles that the dirty areas touch, borders included. Kept tiles
// are neither read nor written here. Mesh is read without a lock, so this must not run beside a
// call that swaps it.
void ARecastNavMesh::RebuildDirtyAreas(const std::vector<FNavigationDirtyArea>& DirtyAreas, const FNavigationOctree& Octree)
{
    if (!Mesh)
    {
        // Nothing was built: the first build takes everything.
        return;
    }
    std::vector<FIntPoint>& Tiles = Scratch.Tiles;
    Tiles.clear();
    for (const FNavigationDirtyArea& Area : DirtyAreas)
    {
        const size_t Before = Tiles.size();
        GetTilesInBox(Area.Bounds, Tiles);
        if (Tiles.size() - Before > (size_t(1) << TileBits))
        {
            QS_LOG(LogRecastNavMesh, Warning, "%s: %s: a dirty area spans more tiles than a mesh holds; left as it is", __func__, GetName().c_str());
            Tiles.resize(Before);
            // Not kept: the room of a mesh's every tile.
            Tiles.shrink_to_fit();
        }
    }
    // Row by row, each tile once.
    std::sort(Tiles.begin(), Tiles.end(), [](const FIntPoint& A, const FIntPoint& B) { return A.Y < B.Y || (A.Y == B.Y && A.X < B.X); });
    // Removes neighbouring duplicates only, so it relies on the sort. Areas touching (1, 0), (2,
    // 0) and (2, 0), (2, 1) leave three tiles, and (2, 0) is built once.
    Tiles.erase(std::unique(Tiles.begin(), Tiles.end(), [](const FIntPoint& A, const FIntPoint& B) { return A.X == B.X && A.Y == B.Y; }), Tiles.end());
    BuildTiles(*Mesh, Octree, Tiles, true, nullptr);
}

// Builds from bare triangles by wrapping them in a temporary octree with one element and handing
// that to RebuildAll. The input is checked first; a bad vertex or index drops the current mesh and
// returns false with the reason.
bool ARecastNavMesh::Build(const FNavMeshTriangles& Triangles, FString& OutError)
{
    for (size_t Index = 0; Index < Triangles.Vertices.size(); ++Index)
    {
        const FVector& Vertex = Triangles.Vertices[Index];
        if (!std::isfinite(Vertex.X) || !std::isfinite(Vertex.Y) || !std::isfinite(Vertex.Z))
        {
            OutError = QS::Printf("vertex %d is not finite", int32(Index));
            std::unique_lock Lock = LockForSwap();
            Mesh.reset();
            return false;
        }
    }
    // Whole triangles only: of 8 indices the first 6 are checked, and the same 6 are kept below.
    for (size_t Index = 0; Index < Triangles.Indices.size() / 3 * 3; ++Index)
    {
        const int32 Vertex = Triangles.Indices[Index];
        if (Vertex < 0 || size_t(Vertex) >= Triangles.Vertices.size())
        {
            OutError = QS::Printf("triangle %d names vertex %d of %d", int32(Index / 3), Vertex, int32(Triangles.Vertices.size()));
            std::unique_lock Lock = LockForSwap();
            Mesh.reset();
            return false;
        }
    }
    // Local to this call, which is enough: BuildTiles clears its pointers into the elements before
    // it returns.
    FNavigationOctree Octree;
    FNavigationElement& Element = Octree.FindOrAdd(*this);
    Element.Geometry = Triangles;
    Element.Geometry.Indices.resize(Triangles.Indices.size() / 3 * 3);
    // Computed after the indices are cut to whole triangles.
    Element.Bounds = Element.Geometry.GetBounds();
    // RebuildAll passes over the geometry of an element still marked as pending.
    Element.bPendingUpdate = false;
    return RebuildAll(Octree, OutError);
}

// A mesh that was built but holds no tile does not count as ready.
bool ARecastNavMesh::IsReady() const { return GetNavMeshTilesCount() > 0; }

int32 ARecastNavMesh::GetNumPolys() const
{
    FReadScope Scope(*this);
    int32 Count = 0;
    if (Mesh)
    {
        // Detour counts each off-mesh connection as a polygon too. They are taken off, so 12
        // polygons with 2 connections count as 10.
        Mesh->ForEachTile([&](const dtMeshTile& Tile) { Count += Tile.header->polyCount - Tile.header->offMeshConCount; });
    }
    return Count;
}

int32 ARecastNavMesh::GetNavMeshTilesCount() const
{
    FReadScope Scope(*this);
    return Mesh ? Mesh->NumTiles : 0;
}

// Appends to OutTiles, then sorts the whole vector by row and column, including what the caller
// already had in it.
void ARecastNavMesh::GetTileInfos(std::vector<FNavMeshTileInfo>& OutTiles) const
{
    FReadScope Scope(*this);
    if (!Mesh)
    {
        return;
    }
    Mesh->ForEachTile([&](const dtMeshTile& Tile) {
        FNavMeshTileInfo Info;
        Info.Coord = FIntPoint{Tile.header->x, Tile.header->y};
        Info.NumPolys = Tile.header->polyCount - Tile.header->offMeshConCount;
        Info.NumLinks = Tile.header->offMeshConCount;
        Info.Bounds = FBox(FromRecast(Tile.header->bmin), FromRecast(Tile.header->bmax));
        OutTiles.push_back(Info);
    });
    std::sort(OutTiles.begin(), OutTiles.end(),
              [](const FNavMeshTileInfo& A, const FNavMeshTileInfo& B) { return A.Coord.Y < B.Coord.Y || (A.Coord.Y == B.Coord.Y && A.Coord.X < B.Coord.X); });
}

void ARecastNavMesh::GetOffMeshLinks(std::vector<FNavMeshLinkInfo>& OutLinks) const
{
    FReadScope Scope(*this);
    if (!Mesh)
    {
        return;
    }
    Mesh->ForEachTile([&](const dtMeshTile& Tile) {
        const dtPolyRef Base = Mesh->NavMesh->getPolyRefBase(&Tile);
        for (int Index = 0; Index < Tile.header->offMeshConCount; ++Index)
        {
            const dtOffMeshConnection& Connection = Tile.offMeshCons[Index];
            const dtPoly& Poly = Tile.polys[Connection.poly];
            FNavMeshLinkInfo Info;
            // The base holds the salt and the tile slot with the polygon bits at zero, so the
            // polygon's index can be put in with an or.
            Info.Ref = NavNodeRef(Base | dtPolyRef(Connection.poly));
            // Six floats hold both places: 0 to 2 the start, 3 to 5 the end.
            Info.Start = FromRecast(&Connection.pos[0]);
            Info.End = FromRecast(&Connection.pos[3]);
            Info.bBidirectional = (Connection.flags & DT_OFFMESH_CON_BIDIR) != 0;
            Info.AreaID = Poly.getArea();
            Info.Flags = Poly.flags;
            Info.UserId = Connection.userId;
            OutLinks.push_back(Info);
        }
    });
}

// Joins the bounds in the tiles' headers; without tiles the box stays as constructed.
FBox ARecastNavMesh::GetBounds() const
{
    FReadScope Scope(*this);
    FBox Bounds;
    if (Mesh)
    {
        Mesh->ForEachTile([&](const dtMeshTile& Tile) {
            AddToBox(Bounds, FromRecast(Tile.header->bmin));
            AddToBox(Bounds, FromRecast(Tile.header->bmax));
        });
    }
    return Bounds;
}

// True when the mesh has a tile at each place the box touches, seen from above; height is ignored.
// Unlike GetTilesInBox it adds no border, and it uses the settings the mesh was built with. A
// place with nothing walkable has no tile, so a box over it is not covered.
bool ARecastNavMesh::CoversBox(const FBox& Box) const
{
    FReadScope Scope(*this);
    if (!Mesh || !Box.bIsValid)
    {
        return false;
    }
    const FRecastTileSettings& Settings = Mesh->Settings;
    const int64 MinX = Settings.GetTileCoord(Box.Min.X), MaxX = Settings.GetTileCoord(Box.Max.X);
    const int64 MinY = Settings.GetTileCoord(Box.Min.Y), MaxY = Settings.GetTileCoord(Box.Max.Y);
    // More places than the mesh has slots cannot all be filled, and stopping here also keeps a
    // huge box from a huge loop.
    if ((MaxX - MinX + 1) * (MaxY - MinY + 1) > (int64(1) << TileBits))
    {
        return false;
    }
    for (int64 Y = MinY; Y <= MaxY; ++Y)
    {
        for (int64 X = MinX; X <= MaxX; ++X)
        {
            if (!Mesh->NavMesh->getTileAt(int(X), int(Y), 0))
            {
                return false;
            }
        }
    }
    return true;
}

NavNodeRef ARecastNavMesh::FindNearestPoly(const FVector& Point, const FVector& Extent, const FNavigationQueryFilter* Filter, FVector* OutNearest,
                                           bool* bOutOverPoly) const
{
    FReadScope Scope(*this);
    return FindNearestPolyLocked(Point, Extent, Filter ? *Filter : *GetDefaultQueryFilter(), OutNearest, bOutOverPoly);
}

// The caller must hold a read scope. The outputs are written only when a polygon is found. The
// nearest place may lie outside the box, as Detour tests the box against polygons' bounds;
// ProjectPointLocked is the variant that refuses this.
NavNodeRef ARecastNavMesh::FindNearestPolyLocked(const FVector& Point, const FVector& Extent, const FNavigationQueryFilter& Filter, FVector* OutNearest,
                                                 bool* bOutOverPoly) const
{
    const dtNavMeshQuery* Query = Mesh ? Mesh->Query() : nullptr;
    float Nearest[3];
    bool bOver = false;
    const dtPolyRef Found = Query ? NearestDetourPoly(*Query, Point, Extent, Filter, Nearest, &bOver) : 0;
    if (Found == 0)
    {
        return INVALID_NAVNODEREF;
    }
    if (OutNearest)
    {
        *OutNearest = FromRecast(Nearest);
    }
    if (bOutOverPoly)
    {
        *bOutOverPoly = bOver;
    }
    return NavNodeRef(Found);
}

// Gives a ground polygon's corners, or the two ends of a link polygon. An unknown reference
// returns false without a warning.
bool ARecastNavMesh::GetPolyVerts(NavNodeRef Poly, FNavPolyVertices& OutVertices) const
{
    FReadScope Scope(*this);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    if (!Mesh || !Mesh->Find(Poly, Tile, Polygon))
    {
        return false;
    }
    OutVertices.Num = std::min<int32>(Polygon->vertCount, FNavPolyVertices::MaxVertices);
    for (int32 Index = 0; Index < OutVertices.Num; ++Index)
    {
        OutVertices.Vertices[size_t(Index)] = FromRecast(&Tile->verts[Polygon->verts[Index] * 3]);
    }
    return true;
}

namespace
{
// The off-mesh connection of a link polygon; null for a ground polygon.
const dtOffMeshConnection* OffMeshConnectionOf(const dtMeshTile& Tile, const dtPoly& Poly)
{
    if (Poly.getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        return nullptr;
    }
    // The index is the polygon's distance from the start of the tile's array, so Poly must be the
    // tile's own entry and not a copy. Link polygons follow the ground ones from offMeshBase on:
    // with a base of 20, polygon 22 has connection 2.
    const int Index = int(&Poly - Tile.polys) - Tile.header->offMeshBase;
    return Index >= 0 && Index < Tile.header->offMeshConCount ? &Tile.offMeshCons[Index] : nullptr;
}
} // namespace

// False for a ground polygon, and for an unknown reference, which is also logged.
bool ARecastNavMesh::GetLinkEndPoints(NavNodeRef LinkPoly, FVector& OutPointA, FVector& OutPointB) const
{
    FReadScope Scope(*this);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    if (!FindPolyForQuery(LinkPoly, __func__, Tile, Polygon))
    {
        return false;
    }
    const dtOffMeshConnection* Connection = OffMeshConnectionOf(*Tile, *Polygon);
    if (!Connection)
    {
        return false;
    }
    // These are the places the connection was built with. Detour moves the link polygon's own
    // vertices onto the ground it joins, so GetPolyVerts may answer slightly differently.
    OutPointA = FromRecast(&Connection->pos[0]);
    OutPointB = FromRecast(&Connection->pos[3]);
    return true;
}

// Zero means an unknown reference, a ground polygon, or a link whose id is 0; the result does not
// tell them apart.
uint32 ARecastNavMesh::GetLinkUserId(NavNodeRef LinkPoly) const
{
    FReadScope Scope(*this);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    if (!FindPolyForQuery(LinkPoly, __func__, Tile, Polygon))
    {
        return 0;
    }
    const dtOffMeshConnection* Connection = OffMeshConnectionOf(*Tile, *Polygon);
    return Connection ? Connection->userId : 0;
}

// The mean of the corners, not the centre of the area: corners at (0, 0), (10, 0), (10, 10) and
// (0, 10) give (5, 5). Detour's polygons are convex, so seen from above the mean lies within them.
// The lock is taken inside GetPolyVerts.
bool ARecastNavMesh::GetPolyCenter(NavNodeRef Poly, FVector& OutCenter) const
{
    FNavPolyVertices Vertices;
    if (!GetPolyVerts(Poly, Vertices) || Vertices.Num == 0)
    {
        return false;
    }
    FVector Sum;
    for (int32 Index = 0; Index < Vertices.Num; ++Index)
    {
        Sum += Vertices.Vertices[size_t(Index)];
    }
    OutCenter = Sum / double(Vertices.Num);
    return true;
}

bool ARecastNavMesh::GetClosestPointOnPoly(NavNodeRef Poly, const FVector& Point, FVector& OutPoint) const
{
    FReadScope Scope(*this);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    // The reference is looked up first, so an unknown one does not set up a query for this thread.
    const dtNavMeshQuery* Query = Mesh && Mesh->Find(Poly, Tile, Polygon) ? Mesh->Query() : nullptr;
    float Position[3], Closest[3];
    ToRecast(Point, Position);
    if (!Query || dtStatusFailed(Query->closestPointOnPoly(dtPolyRef(Poly), Position, Closest, nullptr)))
    {
        return false;
    }
    OutPoint = FromRecast(Closest);
    return true;
}

bool ARecastNavMesh::GetPolyAreaID(NavNodeRef Poly, uint8& OutAreaID) const
{
    uint16 Flags = 0;
    return GetPolyAreaAndFlags(Poly, OutAreaID, Flags);
}

bool ARecastNavMesh::GetPolyFlags(NavNodeRef Poly, uint16& OutFlags) const
{
    uint8 Area = 0;
    return GetPolyAreaAndFlags(Poly, Area, OutFlags);
}

// Reads both under one lock, so that they belong to the same polygon even while tiles are being
// replaced. OutAreaID and OutFlags are untouched on failure.
bool ARecastNavMesh::GetPolyAreaAndFlags(NavNodeRef Poly, uint8& OutAreaID, uint16& OutFlags) const
{
    FReadScope Scope(*this);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    if (!Mesh || !Mesh->Find(Poly, Tile, Polygon))
    {
        return false;
    }
    OutAreaID = Polygon->getArea();
    OutFlags = Polygon->flags;
    return true;
}

// The return value says whether a ray could be cast, and Out.bHit whether it was stopped. False
// means an empty mesh, an unusable start polygon or a failure in Detour.
bool ARecastNavMesh::NavMeshRaycast(const FVector& Start, const FVector& End, FNavMeshRaycastResult& Out, const FNavigationQueryFilter* Filter,
                                    NavNodeRef StartPoly) const
{
    const FNavigationQueryFilter& UsedFilter = Filter ? *Filter : *GetDefaultQueryFilter();
    // One lock for the start's polygon and the ray, so that both are of one mesh.
    FReadScope Scope(*this);
    if (!Mesh || Mesh->NumTiles == 0)
    {
        return false;
    }
    if (StartPoly == INVALID_NAVNODEREF)
    {
        bool bOver = false;
        StartPoly = FindNearestPolyLocked(Start, GetDefaultQueryExtent(), UsedFilter, nullptr, &bOver);
        // A polygon nearby is not enough: the start must be over it. Otherwise the ray counts as
        // stopped at once, with time 0 at Start, and the call still returns true.
        if (StartPoly == INVALID_NAVNODEREF || !bOver)
        {
            Out = FNavMeshRaycastResult();
            Out.bHit = true;
            Out.HitTime = 0.0f;
            Out.EdgeHitLocation = Start;
            return true;
        }
    }
    // Detour's raycast checks the start polygon itself; only a reference wider than Detour's is refused here.
    const dtNavMeshQuery* Query = StartPoly == NavNodeRef(dtPolyRef(StartPoly)) ? Mesh->Query() : nullptr;
    if (!Query)
    {
        return false;
    }
    float From[3], To[3];
    ToRecast(Start, From);
    ToRecast(End, To);
    static_assert(sizeof(dtPolyRef) <= sizeof(uint64) && alignof(dtPolyRef) <= alignof(uint64));
    dtRaycastHit Hit{};
    // The byte array provides the references' storage: Detour writes them straight into the result.
    Hit.path = reinterpret_cast<dtPolyRef*>(Out.CorridorData);
    Hit.maxPath = FNavMeshRaycastResult::MaxCorridorPolys;
    const dtStatus Status = Query->raycast(dtPolyRef(StartPoly), From, To, &DetourFilterOf(UsedFilter), 0, &Hit);
    if (dtStatusFailed(Status))
    {
        return false;
    }
    // Field by field: the corridor's entries past its count are left as they were rather than cleared each ray.
    Out.CorridorPolysCount = Hit.pathCount;
    // The ray's result holds even when it crossed more than MaxCorridorPolys polygons; only the
    // list of them is cut short.
    Out.bCorridorTruncated = dtStatusDetail(Status, DT_BUFFER_TOO_SMALL);
    // Tells the reader of CorridorData how wide each reference in it is, as that depends on how
    // Detour was built.
    Out.CorridorRefBytes = uint8(sizeof(dtPolyRef));
    // Detour leaves the time at the largest float when the ray reaches its end.
    Out.bHit = Hit.t != FLT_MAX;
    Out.HitTime = Out.bHit ? Hit.t : 1.0f;
    // From X = 0 to X = 200, a time of 0.25 gives X = 50. The height too is taken from the
    // straight line and not from the mesh's surface.
    Out.EdgeHitLocation = Out.bHit ? Start + (End - Start) * double(Hit.t) : End;
    Out.EdgeNormal = Out.bHit ? FromRecast(Hit.hitNormal) : FVector();
    return true;
}

// The lookup for queries that expect a known polygon: it logs a failure under the calling method's
// name. The caller must hold a read scope, as the tile and polygon are pointers into the mesh.
bool ARecastNavMesh::FindPolyForQuery(NavNodeRef Poly, const char* Function, const dtMeshTile*& OutTile, const dtPoly*& OutPoly) const
{
    if (!Mesh || !Mesh->Find(Poly, OutTile, OutPoly))
    {
        QS_LOG(LogRecastNavMesh, Warning, "%s: %s: polygon %llu is not in the mesh", Function, GetName().c_str(), (unsigned long long)Poly);
        return false;
    }
    return true;
}

bool ARecastNavMesh::GetPolyNeighbors(NavNodeRef Poly, std::vector<NavNodeRef>& OutNeighbors) const
{
    OutNeighbors.clear();
    FReadScope Scope(*this);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    if (!FindPolyForQuery(Poly, __func__, Tile, Polygon))
    {
        return false;
    }
    for (unsigned int Index = Polygon->firstLink; Index != DT_NULL_LINK; Index = Tile->links[Index].next)
    {
        // Leaves out links from ground onto an off-mesh connection, which cross no edge. A link
        // polygon's own links carry its end's number instead, so the polygons it joins are listed.
        if (Tile->links[Index].edge != 0xff)
        {
            OutNeighbors.push_back(NavNodeRef(Tile->links[Index].ref));
        }
    }
    return true;
}

bool ARecastNavMesh::GetPolyNeighbors(NavNodeRef Poly, std::vector<FNavigationPortalEdge>& OutEdges) const
{
    OutEdges.clear();
    FReadScope Scope(*this);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    if (!FindPolyForQuery(Poly, __func__, Tile, Polygon))
    {
        return false;
    }
    FNavigationPortalEdge Edge;
    for (unsigned int Index = Polygon->firstLink; Index != DT_NULL_LINK; Index = Tile->links[Index].next)
    {
        const dtLink& Link = Tile->links[Index];
        // PortalOfNavLink sets both points whenever it returns true, so Edge can be reused from
        // link to link.
        if (Link.edge != 0xff && PortalOfNavLink(*Mesh->NavMesh, *Tile, *Polygon, Poly, Link, Edge))
        {
            OutEdges.push_back(Edge);
        }
    }
    return true;
}

bool ARecastNavMesh::GetPolyWallSegments(NavNodeRef Poly, const FNavigationQueryFilter* Filter, const UObject* /*Querier*/,
                                         std::vector<FNavigationPortalEdge>& OutWalls) const
{
    OutWalls.clear();
    const FNavigationQueryFilter& UsedFilter = Filter ? *Filter : *GetDefaultQueryFilter();
    FReadScope Scope(*this);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    if (!FindPolyForQuery(Poly, __func__, Tile, Polygon))
    {
        return false;
    }
    if (Polygon->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        // A connection has no sides: the call succeeds without walls.
        return true;
    }
    // Detour's wall segments walked here with the whole filter (area and flags) in place of its flags-only test,
    // so that no neighbour is looked up twice: an inner edge is a wall unless its neighbour passes, and a tile
    // border's edge is a wall where no passing neighbour's part of it covers it.
    const auto AddWall = [&](const float* A, const float* B) {
        // Walls past the limit are dropped without a warning.
        if (OutWalls.size() < size_t(MaxPolyWallSegments))
        {
            OutWalls.emplace_back(FromRecast(A), FromRecast(B), INVALID_NAVNODEREF);
        }
    };
    const dtNavMesh& NavMesh = *Mesh->NavMesh;
    // Detour numbers an edge by its first vertex, so the edge looked at is number Previous and
    // runs from there to Edge.
    for (int Edge = 0, Previous = Polygon->vertCount - 1; Edge < Polygon->vertCount; Previous = Edge++)
    {
        const float* From = &Tile->verts[Polygon->verts[Previous] * 3];
        const float* To = &Tile->verts[Polygon->verts[Edge] * 3];
        if ((Polygon->neis[Previous] & DT_EXT_LINK) == 0)
        {
            // Zero means that nothing lies beyond; otherwise the value is the neighbour's index in
            // this tile plus one, so 5 means polygon 4.
            const unsigned short Neighbour = Polygon->neis[Previous];
            if (Neighbour == 0 || !UsedFilter.Passes(Tile->polys[Neighbour - 1].getArea(), Tile->polys[Neighbour - 1].flags))
            {
                AddWall(From, To);
            }
            continue;
        }
        // The covered parts of the edge, in order along it (at most a tile border's worth); left uninitialised, as
        // zeroing it for every border edge cost a fifth of the query.
        struct FCoveredPart
        {
            int Min;
            int Max;
        };
        std::array<FCoveredPart, 16> Covered;
        int32 NumCovered = 0;
        for (unsigned int Index = Polygon->firstLink; Index != DT_NULL_LINK; Index = Tile->links[Index].next)
        {
            const dtLink& Link = Tile->links[Index];
            if (Link.edge != Previous || Link.ref == 0 || NumCovered == int32(Covered.size()))
            {
                continue;
            }
            const dtMeshTile* NeighbourTile = nullptr;
            const dtPoly* NeighbourPoly = nullptr;
            // The unchecked lookup is enough: the reference comes from a link of the mesh held by
            // this scope and is not zero.
            NavMesh.getTileAndPolyByRefUnsafe(Link.ref, &NeighbourTile, &NeighbourPoly);
            if (!UsedFilter.Passes(NeighbourPoly->getArea(), NeighbourPoly->flags))
            {
                continue;
            }
            // Inserts the part so that the list stays sorted by Min; the walk below depends on
            // that order.
            int32 At = NumCovered++;
            for (; At > 0 && Covered[size_t(At - 1)].Min > int(Link.bmin); --At)
            {
                Covered[size_t(At)] = Covered[size_t(At - 1)];
            }
            Covered[size_t(At)] = FCoveredPart{int(Link.bmin), int(Link.bmax)};
        }
        // Walks the gaps between covered parts, in 255ths of the edge. With 0 to 100 and 150 to
        // 255 covered, the one wall is 100 to 150, about 0.39 to 0.59 of the edge. With nothing
        // covered, the last round alone gives the whole edge. That round has no part of its own
        // and ends at 255.
        int Begin = 0;
        for (int32 Part = 0; Part <= NumCovered; ++Part)
        {
            const int End = Part < NumCovered ? Covered[size_t(Part)].Min : 255;
            if (Begin != End)
            {
                float A[3], B[3];
                dtVlerp(A, From, To, float(Begin) / 255.0f);
                dtVlerp(B, From, To, float(End) / 255.0f);
                AddWall(A, B);
            }
            if (Part < NumCovered)
            {
                Begin = Covered[size_t(Part)].Max;
            }
        }
    }
    return true;
}

// One edge per step, so four polygons give three edges; fewer than two polygons need none and
// succeed even without a mesh. When two polygons in a row are not linked the result is false, and
// OutEdges keeps the edges before the break.
bool ARecastNavMesh::GetCorridorPortalEdges(const std::vector<NavNodeRef>& Corridor, std::vector<FNavigationPortalEdge>& OutEdges) const
{
    OutEdges.clear();
    FReadScope Scope(*this);
    if (!Mesh)
    {
        return Corridor.size() < 2;
    }
    FNavigationPortalEdge Edge;
    for (size_t Step = 0; Step + 1 < Corridor.size(); ++Step)
    {
        const dtMeshTile* Tile = nullptr;
        const dtPoly* Polygon = nullptr;
        bool bFound = false;
        if (Mesh->Find(Corridor[Step], Tile, Polygon))
        {
            for (unsigned int Index = Polygon->firstLink; Index != DT_NULL_LINK && !bFound; Index = Tile->links[Index].next)
            {
                // Links with edge 0xff are not left out here, so a step onto an off-mesh
                // connection gives a portal that is one point.
                bFound = NavNodeRef(Tile->links[Index].ref) == Corridor[Step + 1] &&
                         PortalOfNavLink(*Mesh->NavMesh, *Tile, *Polygon, Corridor[Step], Tile->links[Index], Edge);
            }
        }
        if (!bFound)
        {
            QS_LOG(LogRecastNavMesh, Warning, "%s: %s: corridor polygons %llu and %llu (step %d) share no edge in the mesh", __func__, GetName().c_str(),
                   (unsigned long long)Corridor[Step], (unsigned long long)Corridor[Step + 1], int32(Step));
            return false;
        }
        OutEdges.push_back(Edge);
    }
    return true;
}

// No lock is taken: the pointer is good only while the caller keeps the mesh from being swapped.
const dtNavMesh* ARecastNavMesh::GetRecastMesh() const { return Mesh ? Mesh->NavMesh : nullptr; }
uint64 ARecastNavMesh::GetRecastMeshSerial() const { return Mesh ? Mesh->Serial : 0; }

// An extent that IsValidNavExtent refuses is replaced by the mesh's default one.
bool ARecastNavMesh::ProjectPoint(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent, const FNavigationQueryFilter* Filter) const
{
    FReadScope Scope(*this);
    return ProjectPointLocked(Point, OutLocation, IsValidNavExtent(Extent) ? Extent : GetDefaultQueryExtent(), Filter ? *Filter : *GetDefaultQueryFilter());
}

bool ARecastNavMesh::ProjectPointLocked(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent, const FNavigationQueryFilter& Filter) const
{
    // A coordinate that is infinite or not a number ends the projection here, before it reaches
    // Detour.
    const dtNavMeshQuery* Query = Mesh && IsFiniteNavLocation(Point) ? Mesh->Query() : nullptr;
    float OnMesh[3];
    const dtPolyRef Poly = Query ? NearestDetourPoly(*Query, Point, Extent, Filter, OnMesh, nullptr) : 0;
    if (Poly == 0)
    {
        return false;
    }
    // Detour's nearest polygon may lie beyond the box, when the box meets only its bounds: checked in Detour's floats,
    // before the place is converted back (a box struct shared with the search measured slower).
    float Centre[3], HalfExtent[3];
    ToRecast(Point, Centre);
    ToRecast(Extent, HalfExtent);
    // With 50 to each side, a nearest place 60 away on one axis is refused, though its polygon's
    // bounds reach into the box.
    if (std::abs(OnMesh[0] - Centre[0]) > HalfExtent[0] || std::abs(OnMesh[1] - Centre[1]) > HalfExtent[1] || std::abs(OnMesh[2] - Centre[2]) > HalfExtent[2])
    {
        return false;
    }
    OutLocation = FNavLocation(FromRecast(OnMesh), NavNodeRef(Poly));
    return true;
}

// Projects the origin onto the mesh and lets Detour walk from that polygon, so the point can be
// reached through polygons the filter allows. The radius limits which polygons are visited, so the
// point itself may lie somewhat farther out.
bool ARecastNavMesh::GetRandomReachablePointInRadius(const FVector& Origin, float Radius, FNavLocation& OutLocation,
                                                     const FNavigationQueryFilter* Filter) const
{
    const FNavigationQueryFilter& UsedFilter = Filter ? *Filter : *GetDefaultQueryFilter();
    FReadScope Scope(*this);
    FNavLocation Start;
    const dtNavMeshQuery* Query = Mesh ? Mesh->Query() : nullptr;
    // The negated comparison refuses a radius that is not a number as well as a negative one.
    if (!Query || !(Radius >= 0.0f) || !ProjectPointLocked(Origin, Start, GetDefaultQueryExtent(), UsedFilter))
    {
        return false;
    }
    const dtQueryFilter& DetourFilter = DetourFilterOf(UsedFilter);
    float Centre[3], Point[3];
    ToRecast(Start.Location, Centre);
    dtPolyRef Found = 0;
    if (dtStatusFailed(Query->findRandomPointAroundCircle(dtPolyRef(Start.NodeRef), Centre, Radius, &DetourFilter, &RandomNavFraction, &Found, Point)) ||
        Found == 0)
    {
        return false;
    }
    OutLocation = FNavLocation(FromRecast(Point), NavNodeRef(Found));
    return true;
}

namespace
{
// One count for the whole process: it is used up by searches on any mesh and any thread.
std::atomic<int32> GRecastSearchesToFail{0};

// Takes one of the failures asked for, if any is left.
bool TakeRecastSearchFailure()
{
    int32 Left = GRecastSearchesToFail.load();
    // A failed exchange loads the current count into Left, so the test runs again on the new
    // value. If two threads find 1, one takes it and the other sees 0 and returns false.
    while (Left > 0 && !GRecastSearchesToFail.compare_exchange_weak(Left, Left - 1))
    {
    }
    return Left > 0;
}
} // namespace

// Sets the count and does not add to it, so a second scope replaces the first one's; a negative
// count becomes 0.
FScopedRecastSearchFailures::FScopedRecastSearchFailures(int32 Count) { GRecastSearchesToFail.store(std::max(Count, 0)); }

// Drops the failures not yet used, so that searches after the scope run normally.
FScopedRecastSearchFailures::~FScopedRecastSearchFailures() { GRecastSearchesToFail.store(0); }

int32 FScopedRecastSearchFailures::GetRemaining() const { return GRecastSearchesToFail.load(); }

// The entry for path searches: checks the query, picks the path object to fill, searches under one
// read scope and registers a path that came out ready. Error means that the query could not be
// run, Fail that no acceptable route was found.
FPathFindingResult ARecastNavMesh::FindPath(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query)
{
    const auto* Self = Cast<ARecastNavMesh>(Query.NavData.Get());
    if (!Self)
    {
        QS_LOG(LogRecastNavMesh, Warning, "%s: the query names no Recast mesh", __func__);
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    if (!IsFiniteNavLocation(Query.StartLocation) || !IsFiniteNavLocation(Query.EndLocation))
    {
        QS_LOG(LogRecastNavMesh, Warning, "%s: %s: the query's start or end is not a place", __func__, Self->GetName().c_str());
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    // Asked after the checks, so a query that is refused anyway does not use up a failure.
    if (TakeRecastSearchFailure())
    {
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    std::shared_ptr<FNavigationPath> Path = Query.PathInstanceToFill;
    // The caller's path is filled in place when it is of the right type; otherwise a new one is
    // made and the caller's is left alone.
    if (!Path || !Path->IsA(FNavMeshPath::Type))
    {
        Path = MakeNavPath<FNavMeshPath>();
    }
    FNavMeshPath& MeshPath = *Path->CastPath<FNavMeshPath>();
    MeshPath.ResetForSearch();
    MeshPath.PathCorridor.clear();
    MeshPath.SetQueryData(Self, Query.Querier.Get(), Query.NavDataFlags);
    FPathFindingResult Result;
    {
        // The scope ends before the path is registered, so registering does not happen under this
        // lock.
        FReadScope Scope(*Self);
        Result.Result = Self->FindPathLocked(Query, Query.QueryFilter ? *Query.QueryFilter : *Self->GetDefaultQueryFilter(), MeshPath);
    }
    // A partial path that the query does not allow is ready although the result is Fail, so it is
    // returned and registered too.
    if (MeshPath.IsReady())
    {
        Result.Path = Path;
        Self->RegisterActivePath(Path, Path != Query.PathInstanceToFill);
    }
    return Result;
}

// Projects both ends, searches the graph for a corridor of polygons, and has Detour straighten it
// into points. The caller holds the read scope, so each reference stays good throughout.
ENavigationQueryResult ARecastNavMesh::FindPathLocked(const FPathFindingQuery& Query, const FNavigationQueryFilter& Filter, FNavMeshPath& Path) const
{
    const dtNavMeshQuery* DetourQuery = Mesh && Mesh->NumTiles > 0 ? Mesh->Query() : nullptr;
    FNavLocation Start, End;
    if (!DetourQuery || !ProjectPointLocked(Query.StartLocation, Start, GetDefaultQueryExtent(), Filter))
    {
        return ENavigationQueryResult::Fail;
    }
    // An end off the mesh is allowed unless the query requires one on it; the search then heads
    // for the bare place, without an end polygon.
    const bool bEndOnMesh = ProjectPointLocked(Query.EndLocation, End, GetDefaultQueryExtent(), Filter);
    if (!bEndOnMesh && Query.bRequireNavigableEndLocation)
    {
        return ENavigationQueryResult::Fail;
    }
    // Makes a path point with its polygon's area and flags packed in. A point that starts an
    // off-mesh connection also gets that link's user id, so that whoever follows the path can tell
    // which link it takes.
    const auto PointAt = [&](const FVector& Location, dtPolyRef Ref, uint8 PathFlags) {
        const dtMeshTile* Tile = nullptr;
        const dtPoly* Poly = nullptr;
        FNavPathPoint Point(Location, NavNodeRef(Ref));
        if (Ref && dtStatusSucceed(Mesh->NavMesh->getTileAndPolyByRef(Ref, &Tile, &Poly)))
        {
            Point.Flags = FNavPathPoint::MakeFlags(PathFlags, Poly->getArea(), Poly->flags);
            if ((PathFlags & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0)
            {
                const dtOffMeshConnection* Connection = Mesh->NavMesh->getOffMeshConnectionByRef(Ref);
                Point.CustomLinkId = Connection ? Connection->userId : 0;
            }
        }
        return Point;
    };
    // Tested after the projection, so a start off the mesh still fails. The path is one point that
    // is both start and end, at cost 0.
    if (IsSameNavLocation(Query.StartLocation, Query.EndLocation))
    {
        Path.PathCorridor = {Start.NodeRef};
        Path.PathPoints = {PointAt(Start.Location, dtPolyRef(Start.NodeRef), DT_STRAIGHTPATH_START | DT_STRAIGHTPATH_END)};
        Path.SetSearchResult(0.0, false, false);
        Path.MarkReady();
        return ENavigationQueryResult::Success;
    }

    FRecastSearchRequest Request;
    Request.NavMesh = Mesh->NavMesh;
    Request.StartRef = Start.NodeRef;
    Request.EndRef = bEndOnMesh ? End.NodeRef : 0;
    ToRecast(Start.Location, Request.StartPos);
    ToRecast(bEndOnMesh ? End.Location : Query.EndLocation, Request.EndPos);
    Request.Filter = &Filter;
    Request.CostLimit = Query.CostLimit;
    // A MaxSearchNodes of 0 becomes 1 and one of 100000 becomes 65535; the same number sizes the
    // thread's buffers below.
    Request.MaxNodes = std::clamp(MaxSearchNodes, 1, 65535);
    // Hides the member Scratch, which belongs to builds. Searches on several threads each use
    // their own buffers.
    FStraightScratch& Scratch = StraightScratch;
    Scratch.Reserve(size_t(Request.MaxNodes));
    FRecastSearchResult& Found = Scratch.Found;
    if (!SearchRecastGraph(Request, Found) || Found.Corridor.empty())
    {
        return ENavigationQueryResult::Fail;
    }

    Scratch.Corridor.assign(Found.Corridor.begin(), Found.Corridor.end());
    float EndPos[3];
    if (Found.bPartial)
    {
        // Towards the end as near as the last polygon gets.
        float Goal[3];
        ToRecast(Query.EndLocation, Goal);
        if (dtStatusFailed(DetourQuery->closestPointOnPoly(Scratch.Corridor.back(), Goal, EndPos, nullptr)))
        {
            return ENavigationQueryResult::Fail;
        }
    }
    else
    {
        ToRecast(End.Location, EndPos);
    }
    int Count = 0;
    // Starts at twice the corridor plus 8, so 10 polygons give room for 28 points, then 56 and so
    // on. Detour reports too little room as a detail of a successful status, so it is tested apart
    // from failure.
    for (size_t Capacity = FStraightScratch::StraightCapacity(Scratch.Corridor.size());; Capacity *= 2)
    {
        Scratch.Points.resize(Capacity * 3);
        Scratch.Flags.resize(Capacity);
        Scratch.Refs.resize(Capacity);
        // Asks for a point at each change of area besides the corners, so that the points' flags
        // show where another area begins.
        const dtStatus Status = DetourQuery->findStraightPath(Request.StartPos, EndPos, Scratch.Corridor.data(), int(Scratch.Corridor.size()),
                                                              Scratch.Points.data(), Scratch.Flags.data(), Scratch.Refs.data(), &Count, int(Capacity),
                                                              DT_STRAIGHTPATH_AREA_CROSSINGS);
        if (dtStatusFailed(Status))
        {
            return ENavigationQueryResult::Fail;
        }
        if (!dtStatusDetail(Status, DT_BUFFER_TOO_SMALL))
        {
            break;
        }
    }
    Path.PathPoints.reserve(std::max(size_t(Count), PathPointsRoom));
    Path.PathCorridor.reserve(std::max(Found.Corridor.size(), PathCorridorRoom));
    for (int Index = 0; Index < Count; ++Index)
    {
        // The end has no polygon of its own in Detour's answer: it is on the corridor's last.
        const dtPolyRef Ref = Scratch.Refs[size_t(Index)] ? Scratch.Refs[size_t(Index)] : Scratch.Corridor.back();
        Path.PathPoints.push_back(PointAt(FromRecast(&Scratch.Points[size_t(Index) * 3]), Ref, Scratch.Flags[size_t(Index)]));
    }
    Path.PathCorridor.assign(Found.Corridor.begin(), Found.Corridor.end());
    Path.SetSearchResult(Found.Cost, Found.bPartial, Found.bSearchLimitReached);
    Path.MarkReady();
    // The path is complete and marked ready even when a partial route is answered with Fail, so
    // FindPath can still hand it over.
    return Found.bPartial && !Query.bAllowPartialPaths ? ENavigationQueryResult::Fail : ENavigationQueryResult::Success;
}
