#pragma once
// A tiled navigation mesh built with Recast from the gathered navigation (the collision geometry of components
// that may affect it, their obstacles, area modifiers and links) and queried with Detour: the nearest polygon, a
// polygon's vertices, centre and area, the closest point on a polygon, projection, random reachable points and a
// raycast along the mesh; paths are found by our own search over Detour's polygons (RecastGraphSearch.h), whose
// corridor Detour straightens.
//
// Tiles: the mesh is cut into square tiles of TileSizeUU; a change rebuilds only the tiles it touches, and the
// polygon references of the other tiles stay valid. Detour's references (32 bits in the distribution's build, a
// width the configure step checks) hold 12 bits of tile, 10 of polygon and 10 of salt: at most 4096 tiles at once
// and 1024 polygons (links included) per tile; a tile that would hold more is left out with its reason logged.
//
// Threads: queries are const and may run on any thread at once; each thread queries through a Detour query
// object of its own (Detour's is not thread-safe), made on its first query and kept for the thread's life. Every
// query holds the mesh's lock shared (a caller may hold it across several with FReadScope); tiles are built beside
// the mesh and swapped in under the lock held exclusively, on the game thread only, so a query sees a tile before
// or after its rebuild, never half of it; a swap waiting for the lock goes before queries that start meanwhile, so
// that queries on workers never keep it out. The paths found across a rebuilt tile are invalidated right after, and
// every path found before a build of everything (a new Detour mesh) after that build.
//
// Units are the world's (cm); the agent settings come from the Engine configuration's section of this class,
// [/Script/NavigationSystem.RecastNavMesh].
#include "Core/Math.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationOctree.h"
#include "Navigation/RecastTileBuilder.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <shared_mutex>
#include <vector>

// A polygon's corners (at most six, the mesh's limit) in the mesh's order.
struct FNavPolyVertices
{
    static constexpr int32 MaxVertices = 6;
    std::array<FVector, MaxVertices> Vertices;
    int32 Num = 0;

    // Whether the point lies inside the polygon seen from above (its height is not compared).
    bool ContainsHorizontally(const FVector& Point) const;
};

// A ray along the mesh from a start to an end, as far as the polygons it crosses carry it.
struct FNavMeshRaycastResult
{
    static constexpr int32 MaxCorridorPolys = 32;
    // The ray met an edge of the mesh before the end, or no polygon holds the start (then HitTime is 0 and the
    // corridor is empty).
    bool bHit = false;
    // Fraction 0..1 of the ray where it met the edge; 1 without a hit.
    float HitTime = 1.0f;
    // Where it met the edge, on the line from the start to the end (the start's and the end's heights blend).
    FVector EdgeHitLocation;
    // The edge's horizontal unit normal, pointing back into the polygon the ray left; zero without an edge.
    FVector EdgeNormal;
    // The polygons the ray crossed from the start one, in order (GetCorridorPoly); when more than fit, the first ones
    // and bCorridorTruncated.
    int32 CorridorPolysCount = 0;
    bool bCorridorTruncated = false;

    // The corridor's polygon at Index (below CorridorPolysCount).
    NavNodeRef GetCorridorPoly(int32 Index) const
    {
        if (CorridorRefBytes == sizeof(uint32))
        {
            uint32 Ref;
            std::memcpy(&Ref, CorridorData + size_t(Index) * sizeof(Ref), sizeof(Ref));
            return Ref;
        }
        uint64 Ref;
        std::memcpy(&Ref, CorridorData + size_t(Index) * sizeof(Ref), sizeof(Ref));
        return Ref;
    }

private:
    friend class ARecastNavMesh;
    // Kept at the mesh library's own reference width (32 or 64 bits), written by it in place: most callers never
    // read the corridor, so no ray pays for widening it. Bytes past the count are not cleared.
    alignas(uint64) std::byte CorridorData[MaxCorridorPolys * sizeof(uint64)];
    uint8 CorridorRefBytes = sizeof(uint64);
};

// A built tile, for tests and the debug view.
struct FNavMeshTileInfo
{
    FIntPoint Coord;
    // Walkable polygons, and off-mesh connections kept in the tile.
    int32 NumPolys = 0;
    int32 NumLinks = 0;
    FBox Bounds;
};

// An off-mesh connection of the mesh.
struct FNavMeshLinkInfo
{
    NavNodeRef Ref = INVALID_NAVNODEREF;
    FVector Start;
    FVector End;
    bool bBidirectional = false;
    uint8 AreaID = 0;
    uint16 Flags = 0;
    uint32 UserId = 0;
};

class dtNavMesh;
struct dtMeshTile;
struct dtPoly;

class ARecastNavMesh : public ANavigationData
{
    QS_CLASS(ARecastNavMesh, ANavigationData)
public:
    ARecastNavMesh();
    ~ARecastNavMesh() override;

    // Holds the mesh shared for its scope, so that several queries see one state of it; the queries within take no
    // lock of their own. Nests, also with scopes of other meshes.
    class FReadScope
    {
    public:
        // Inline: a scope on the mesh this thread already holds is a comparison, with no call.
        explicit FReadScope(const ARecastNavMesh& NavMesh) : Lock(NavMesh.Mutex, std::defer_lock)
        {
            if (Held != &NavMesh)
            {
                Hold(NavMesh);
            }
        }
        ~FReadScope()
        {
            if (bHolds)
            {
                Held = Previous;
            }
        }
        FReadScope(const FReadScope&) = delete;
        FReadScope& operator=(const FReadScope&) = delete;

    private:
        void Hold(const ARecastNavMesh& NavMesh);

        // The mesh this thread holds shared, if any (constant-initialised: read without a wrapper call).
        static constinit inline thread_local const ARecastNavMesh* Held = nullptr;
        std::shared_lock<std::shared_mutex> Lock;
        const ARecastNavMesh* Previous = nullptr;
        bool bHolds = false;
    };

    // --- agent and grid settings (configured) ---
    // The walking agent's radius: the mesh keeps this far from walls and edges.
    float AgentRadius = 34.0f;
    // Room the agent needs above the ground.
    float AgentHeight = 176.0f;
    // Highest step the agent walks up.
    float AgentMaxStepHeight = 45.0f;
    // Steepest walkable slope, degrees.
    float AgentMaxSlope = 44.0f;
    // Horizontal and vertical size of the voxels the geometry is sampled into; edges lie on this grid.
    float CellSize = 10.0f;
    float CellHeight = 10.0f;
    // Side of a tile; rounded to whole cells (at least 16).
    float TileSizeUU = 1600.0f;
    // Polygons one search explores at most (a search that needs more ends partial, its limit reached).
    int32 MaxSearchNodes = 2048;

    // The tiles a map's build makes are kept under the saved directory (Navigation/<Map>.navtiles), each keyed by a
    // hash of the settings and of everything its build reads; the next build of the map takes every kept tile whose
    // key matches instead of building it, and only tiles whose inputs changed are built (and the file written
    // again). A file that is damaged or of other settings is refused with a log line and the tiles are built.
    bool bKeepBuiltTiles = false;

    static constexpr int32 TileBits = 12;
    static constexpr int32 PolyBits = 10;

    // --- building (game thread) ---
    bool RebuildAll(const FNavigationOctree& Octree, FString& OutError) override;
    void RebuildDirtyAreas(const std::vector<FNavigationDirtyArea>& DirtyAreas, const FNavigationOctree& Octree) override;
    // The whole mesh from these triangles alone (no modifiers or links). No triangles, or none walkable, give an
    // empty mesh and answer true; settings out of range or a Recast step that fails answer false with the problem.
    bool Build(const FNavMeshTriangles& Triangles, FString& OutError);
    // The tiles rebuilt by the last build or rebuild of dirty areas, in the order they were built (kept tiles that
    // were taken are not among them).
    const std::vector<FIntPoint>& GetLastRebuiltTiles() const { return LastRebuiltTiles; }
    // Tiles the last build of everything took from the kept ones.
    int32 GetLastKeptTilesTaken() const { return LastKeptTilesTaken; }
    // Where this map's tiles are kept; empty when they are not (bKeepBuiltTiles off, no map).
    FString GetKeptTilesPath() const;
    // The tiles a box seen from above touches (with the border each tile rasterises beyond itself).
    void GetTilesInBox(const FBox& Box, std::vector<FIntPoint>& OutTiles) const;

    // --- state (any thread) ---
    bool IsReady() const override;
    // Walkable polygons of every tile (off-mesh connections apart).
    int32 GetNumPolys() const;
    int32 GetNavMeshTilesCount() const;
    void GetTileInfos(std::vector<FNavMeshTileInfo>& OutTiles) const;
    void GetOffMeshLinks(std::vector<FNavMeshLinkInfo>& OutLinks) const;
    FBox GetBounds() const override;
    bool CoversBox(const FBox& Box) const override;

    // --- queries (any thread); a null filter is the default one ---
    // The polygon nearest to the point within the box of the half extent (one the point lies over before any other);
    // 0 without one. OutNearest gets the nearest point on it, bOutOverPoly whether the point lies over it.
    NavNodeRef FindNearestPoly(const FVector& Point, const FVector& Extent, const FNavigationQueryFilter* Filter = nullptr, FVector* OutNearest = nullptr,
                               bool* bOutOverPoly = nullptr) const;
    // False for a polygon that is not in the mesh (0, of a removed tile, or of another mesh).
    bool GetPolyVerts(NavNodeRef Poly, FNavPolyVertices& OutVertices) const;
    bool GetPolyCenter(NavNodeRef Poly, FVector& OutCenter) const;
    // The point of the polygon's surface nearest to Point (Point's own place, at the surface's height, when over it).
    bool GetClosestPointOnPoly(NavNodeRef Poly, const FVector& Point, FVector& OutPoint) const;
    // The polygon's area id and flags; false for a polygon that is not in the mesh.
    bool GetPolyAreaID(NavNodeRef Poly, uint8& OutAreaID) const;
    bool GetPolyFlags(NavNodeRef Poly, uint16& OutFlags) const;
    bool GetPolyAreaAndFlags(NavNodeRef Poly, uint8& OutAreaID, uint16& OutFlags) const;
    // The two ends of an off-mesh link polygon, in the link's order; false (Out untouched) for a ground polygon or one
    // not in the mesh.
    bool GetLinkEndPoints(NavNodeRef LinkPoly, FVector& OutPointA, FVector& OutPointB) const;
    // The custom link id an off-mesh link polygon carries (a smart link's); 0 for a plain link, a ground polygon or
    // one not in the mesh.
    uint32 GetLinkUserId(NavNodeRef LinkPoly) const;
    // --- polygon queries (any thread); each fills the caller's buffer, emptied first, and allocates nothing once the
    // buffer has grown. A polygon that is not in the mesh (0, of a removed tile, of another mesh) answers false and an
    // empty buffer, with a log line. ---
    // The polygons the polygon shares an edge (or part of a tile-border edge) with, in the order of Detour's links,
    // as references or as the portal edges into each. Links (off-mesh connections) are no ground polygon's
    // neighbours; a link's own polygon answers the polygons at its ends, each portal the point of that end.
    bool GetPolyNeighbors(NavNodeRef Poly, std::vector<NavNodeRef>& OutNeighbors) const;
    bool GetPolyNeighbors(NavNodeRef Poly, std::vector<FNavigationPortalEdge>& OutEdges) const;
    // The polygon's walls under the filter (the default one when null): each edge, or part of a tile-border edge,
    // with no neighbour that passes it, as edges with ToRef 0; at most MaxPolyWallSegments (a link's polygon has
    // none). The querier is taken for
    // filters made for their querier; the mesh's own filters do not read it.
    static constexpr int32 MaxPolyWallSegments = 64;
    bool GetPolyWallSegments(NavNodeRef Poly, const FNavigationQueryFilter* Filter, const UObject* Querier, std::vector<FNavigationPortalEdge>& OutWalls) const;
    // The portal from each polygon of the corridor into the next, in order; stops at the first pair that shares no
    // edge or link (false then, with a log line, and the portals before it).
    bool GetCorridorPortalEdges(const std::vector<NavNodeRef>& Corridor, std::vector<FNavigationPortalEdge>& OutEdges) const;

    // Casts the ray from Start towards End from StartPoly, or from the polygon found over Start within the default
    // query extent when StartPoly is 0. False (Out untouched) without a mesh or for an invalid start polygon.
    bool NavMeshRaycast(const FVector& Start, const FVector& End, FNavMeshRaycastResult& Out, const FNavigationQueryFilter* Filter = nullptr,
                        NavNodeRef StartPoly = INVALID_NAVNODEREF) const;
    bool ProjectPoint(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent = INVALID_NAVEXTENT,
                      const FNavigationQueryFilter* Filter = nullptr) const override;
    bool GetRandomReachablePointInRadius(const FVector& Origin, float Radius, FNavLocation& OutLocation,
                                         const FNavigationQueryFilter* Filter = nullptr) const override;

    // The mesh's own search (its FindPathImplementation unless a derived mesh replaces it, which may call it back):
    // the query's start and end projected with the default query extent, our search between their polygons
    // (RecastGraphSearch.h), the corridor straightened by Detour into points that carry their polygon's area and
    // flags, a link's start its custom link id. Error for a query not of a Recast mesh or with a start or end that
    // is not a place; Fail for a start or end off the mesh (the end may be off it unless the query requires a
    // navigable end) or a partial path the query does not allow; a start equal to the end gives a one-point path.
    static FPathFindingResult FindPath(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query);

    // Detour's mesh itself, for comparisons with Detour's own queries and for the crowd: read it only within an
    // FReadScope.
    const dtNavMesh* GetRecastMesh() const;
    // Which Detour mesh GetRecastMesh is: a build of everything makes a new one with a new number (0 without a mesh),
    // a rebuild of tiles keeps it. Read with the mesh held, as GetRecastMesh.
    uint64 GetRecastMeshSerial() const;

private:
    struct FMesh;
    FRecastTileSettings MakeSettings() const;
    // The tile's inputs from the octree, into Out (its modifiers point into the octree's elements).
    void GatherTileInputs(const FNavigationOctree& Octree, const FRecastTileSettings& Settings, int32 X, int32 Y, FRecastTileInputs& Out);
    // Builds the tiles (on task-system workers) and swaps them into Target under the exclusive lock (Target is the
    // live mesh) or into a mesh that is not live yet. With Kept, a tile whose kept key matches its inputs is taken
    // from it, and Kept is left holding the tiles as built or taken. Answers how many were built.
    int32 BuildTiles(FMesh& Target, const FNavigationOctree& Octree, const std::vector<FIntPoint>& Tiles, bool bLive, struct FRecastKeptTiles* Kept);
    // A new empty mesh of the settings; null with the reason.
    std::unique_ptr<FMesh> MakeMesh(const FRecastTileSettings& Settings, FString& OutError) const;
    NavNodeRef FindNearestPolyLocked(const FVector& Point, const FVector& Extent, const FNavigationQueryFilter& Filter, FVector* OutNearest,
                                     bool* bOutOverPoly) const;
    bool ProjectPointLocked(const FVector& Point, FNavLocation& OutLocation, const FVector& Extent, const FNavigationQueryFilter& Filter) const;
    // The polygon's tile and polygon for a polygon query (with the mesh held); false, logged under the function's
    // name, for a polygon not in the mesh.
    bool FindPolyForQuery(NavNodeRef Poly, const char* Function, const dtMeshTile*& OutTile, const dtPoly*& OutPoly) const;
    // FindPath's work with the mesh held.
    ENavigationQueryResult FindPathLocked(const FPathFindingQuery& Query, const FNavigationQueryFilter& Filter, FNavMeshPath& Path) const;

    // The mesh held exclusively to swap tiles in, ahead of queries that would take it shared meanwhile.
    std::unique_lock<std::shared_mutex> LockForSwap() const;

    mutable std::shared_mutex Mutex;
    // Swaps waiting for the exclusive lock; queries starting meanwhile wait for them.
    mutable std::atomic<int32> SwapsWaiting{0};
    std::unique_ptr<FMesh> Mesh;
    std::vector<FIntPoint> LastRebuiltTiles;
    int32 LastKeptTilesTaken = 0;
    // The game thread's lists for building tiles, kept with their room so that a rebuild allocates nothing once warm
    // (the workers that build tiles keep their own). Only the first entries of Inputs and Results are a build's.
    struct FBuildScratch
    {
        std::vector<FIntPoint> Tiles;
        std::vector<const FNavigationElement*> Elements;
        std::vector<FRecastTileInputs> Inputs;
        std::vector<FRecastTileResult> Results;
        std::vector<uint64> Keys;
        std::vector<size_t> ToBuild;
        std::vector<uint32> Replaced;
        std::vector<NavNodeRef> Polys;
    };
    FBuildScratch Scratch;
};
