#pragma once
// A navigation mesh built with Recast from triangles of collision geometry and queried with Detour: the nearest
// polygon, a polygon's vertices and centre, the closest point on a polygon, and a raycast along the mesh.
//
// Threads: queries are const and may run on any thread at once; each thread queries through a Detour query
// object of its own (Detour's is not thread-safe), made on its first query and kept for the thread's life.
// A build is for the game thread; queries go on with the old mesh while it runs and see the new one once it is
// done, never a part of either.
//
// Units are the world's (cm); the agent settings come from the Engine configuration's section of this class,
// [/Script/NavigationSystem.RecastNavMesh].
#include "Core/Math.h"
#include "Object/Object.h"

#include <array>
#include <memory>
#include <shared_mutex>
#include <vector>

// A polygon of a navigation mesh; 0 is none. Stays valid until the mesh is built again.
using NavNodeRef = uint64;
inline constexpr NavNodeRef INVALID_NAVNODEREF = 0;

// Which polygons a query may use, by the polygon flags the build gives (every walkable polygon has bit 0).
struct FNavQueryFilter
{
    uint16 IncludeFlags = 0xffff;
    uint16 ExcludeFlags = 0;
};

// Triangles in world space; each faces the side from which its corners (A, B, C) turn counter-clockwise, so that
// (B - A) x (C - A) points out of the surface. Only triangles that face up no steeper than the agent's slope are
// walked on; the others still block.
struct FNavMeshTriangles
{
    std::vector<FVector> Vertices;
    std::vector<int32> Indices;
};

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
    // The polygons the ray crossed from the start one, in order; when more than fit, the first ones and
    // bCorridorTruncated.
    std::array<NavNodeRef, MaxCorridorPolys> CorridorPolys{};
    int32 CorridorPolysCount = 0;
    bool bCorridorTruncated = false;
};

class URecastNavMesh : public UObject
{
    QS_CLASS(URecastNavMesh, UObject)
public:
    URecastNavMesh();
    ~URecastNavMesh() override;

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

    // Largest grid one build accepts (cells across times cells along); larger geometry is refused.
    static constexpr int64 MaxGridCells = 2048 * 2048;

    // --- building (game thread) ---
    // Replaces the mesh with one built from the triangles. No triangles, or none walkable, give no mesh and
    // answer true; settings that make no grid, a grid beyond MaxGridCells, or a Recast step that fails answer false
    // with the problem and leave no mesh.
    bool Build(const FNavMeshTriangles& Triangles, FString& OutError);
    // Whether there is a mesh to query.
    bool IsReady() const;
    int32 GetNumPolys() const;
    const FNavQueryFilter& GetDefaultQueryFilter() const { return DefaultQueryFilter; }
    // The half extent a query around an agent's location searches in when given none.
    FVector GetDefaultQueryExtent() const;

    // --- queries (any thread); a null filter is the default one ---
    // The polygon nearest to the point within the box of the half extent (one the point lies over before any other);
    // 0 without one. OutNearest gets the nearest point on it, bOutOverPoly whether the point lies over it.
    NavNodeRef FindNearestPoly(const FVector& Point, const FVector& Extent, const FNavQueryFilter* Filter = nullptr, FVector* OutNearest = nullptr,
                               bool* bOutOverPoly = nullptr) const;
    // False for a polygon that is not in the mesh.
    bool GetPolyVerts(NavNodeRef Poly, FNavPolyVertices& OutVertices) const;
    bool GetPolyCenter(NavNodeRef Poly, FVector& OutCenter) const;
    // The point of the polygon's surface nearest to Point (Point's own place, at the surface's height, when over it).
    bool GetClosestPointOnPoly(NavNodeRef Poly, const FVector& Point, FVector& OutPoint) const;
    // Casts the ray from Start towards End from StartPoly, or from the polygon found over Start within the default
    // query extent when StartPoly is 0. False (Out untouched) without a mesh or for an invalid start polygon.
    bool NavMeshRaycast(const FVector& Start, const FVector& End, FNavMeshRaycastResult& Out, const FNavQueryFilter* Filter = nullptr,
                        NavNodeRef StartPoly = INVALID_NAVNODEREF) const;

private:
    struct FMesh;
    // The mesh of the triangles into OutMesh (none when they have nothing walkable); false with the problem.
    bool BuildMesh(const FNavMeshTriangles& Triangles, std::unique_ptr<FMesh>& OutMesh, FString& OutError) const;
    // FindNearestPoly under a lock the caller holds.
    NavNodeRef FindNearestPolyLocked(const FVector& Point, const FVector& Extent, const FNavQueryFilter& Filter, FVector* OutNearest,
                                     bool* bOutOverPoly) const;
    mutable std::shared_mutex Mutex;
    std::unique_ptr<FMesh> Mesh;
    FNavQueryFilter DefaultQueryFilter;
};
