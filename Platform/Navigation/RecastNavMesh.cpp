#include "Navigation/RecastNavMesh.h"
#include "Core/StringUtils.h"
#include "Framework/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <mutex>

static_assert(sizeof(dtPolyRef) <= sizeof(NavNodeRef), "a Detour polygon reference must fit a NavNodeRef");

QS_IMPLEMENT_CLASS(URecastNavMesh, "NavigationSystem", [](auto& C) {
    C.Config("Engine");
    QS_CONFIG_PROPERTY(C, AgentRadius);
    QS_CONFIG_PROPERTY(C, AgentHeight);
    QS_CONFIG_PROPERTY(C, AgentMaxStepHeight);
    QS_CONFIG_PROPERTY(C, AgentMaxSlope);
    QS_CONFIG_PROPERTY(C, CellSize);
    QS_CONFIG_PROPERTY(C, CellHeight);
})

namespace
{
// Recast and Detour are Y-up: the world's Z is their Y.
void ToRecast(const FVector& V, float* Out)
{
    Out[0] = float(V.X);
    Out[1] = float(V.Z);
    Out[2] = float(V.Y);
}
FVector FromRecast(const float* V) { return FVector(V[0], V[2], V[1]); }

dtQueryFilter MakeFilter(const FNavQueryFilter& Filter)
{
    dtQueryFilter Made;
    Made.setIncludeFlags(Filter.IncludeFlags);
    Made.setExcludeFlags(Filter.ExcludeFlags);
    return Made;
}

// Each build gets a number of its own, so that a thread's query object knows when its mesh is not the one asked.
std::atomic<uint64> NextMeshSerial{1};

// This thread's query object and the mesh it was set up for.
struct FThreadQuery
{
    uint64 Serial = 0;
    dtNavMeshQuery* Query = nullptr;
    ~FThreadQuery() { dtFreeNavMeshQuery(Query); }
};
thread_local FThreadQuery ThreadQuery;

// Raycasts and polygon queries use no search nodes; a few serve a query that ever does.
constexpr int QueryNodes = 64;

template <typename T, void (*Free)(T*)>
struct TRecastPtr
{
    T* Ptr;
    explicit TRecastPtr(T* In) : Ptr(In) {}
    ~TRecastPtr() { Free(Ptr); }
    TRecastPtr(const TRecastPtr&) = delete;
    TRecastPtr& operator=(const TRecastPtr&) = delete;
    T& operator*() const { return *Ptr; }
    T* operator->() const { return Ptr; }
    explicit operator bool() const { return Ptr != nullptr; }
};
} // namespace

struct URecastNavMesh::FMesh
{
    dtNavMesh* NavMesh = nullptr;
    uint64 Serial = 0;
    int32 NumPolys = 0;
    ~FMesh() { dtFreeNavMesh(NavMesh); }

    // This thread's query on this mesh; null when Detour cannot make one.
    const dtNavMeshQuery* Query() const
    {
        if (!ThreadQuery.Query)
        {
            ThreadQuery.Query = dtAllocNavMeshQuery();
        }
        if (ThreadQuery.Query && ThreadQuery.Serial != Serial)
        {
            ThreadQuery.Serial = dtStatusSucceed(ThreadQuery.Query->init(NavMesh, QueryNodes)) ? Serial : 0;
        }
        return ThreadQuery.Query && ThreadQuery.Serial == Serial ? ThreadQuery.Query : nullptr;
    }
    bool Find(NavNodeRef Poly, const dtMeshTile*& OutTile, const dtPoly*& OutPoly) const
    {
        return Poly != INVALID_NAVNODEREF && Poly == NavNodeRef(dtPolyRef(Poly)) &&
               dtStatusSucceed(NavMesh->getTileAndPolyByRef(dtPolyRef(Poly), &OutTile, &OutPoly));
    }
};

bool FNavPolyVertices::ContainsHorizontally(const FVector& Point) const
{
    // Crossings of a ray towards +X with the edges.
    bool bInside = false;
    for (int32 Index = 0, Previous = Num - 1; Index < Num; Previous = Index++)
    {
        const FVector& A = Vertices[Index];
        const FVector& B = Vertices[Previous];
        if ((A.Y > Point.Y) != (B.Y > Point.Y) && Point.X < (B.X - A.X) * (Point.Y - A.Y) / (B.Y - A.Y) + A.X)
        {
            bInside = !bInside;
        }
    }
    return bInside;
}

URecastNavMesh::URecastNavMesh() = default;
URecastNavMesh::~URecastNavMesh() = default;

bool URecastNavMesh::Build(const FNavMeshTriangles& Triangles, FString& OutError)
{
    // Built beside the current mesh, which queries keep using until the new one takes its place.
    std::unique_ptr<FMesh> Built;
    const bool bBuilt = BuildMesh(Triangles, Built, OutError);
    {
        std::unique_lock Lock(Mutex);
        Mesh.swap(Built);
    }
    return bBuilt;
}

bool URecastNavMesh::BuildMesh(const FNavMeshTriangles& Triangles, std::unique_ptr<FMesh>& OutMesh, FString& OutError) const
{
    if (!(CellSize > 0.0f) || !(CellHeight > 0.0f) || !(AgentHeight > 0.0f) || !(AgentRadius >= 0.0f) || !(AgentMaxStepHeight >= 0.0f) ||
        !(AgentMaxSlope >= 0.0f && AgentMaxSlope < 90.0f))
    {
        OutError = QS::Printf("agent or cell settings out of range (radius %g, height %g, step %g, slope %g, cell %g x %g)", AgentRadius, AgentHeight,
                                   AgentMaxStepHeight, AgentMaxSlope, CellSize, CellHeight);
        return false;
    }
    const int32 NumTriangles = int32(Triangles.Indices.size() / 3);
    if (NumTriangles == 0 || Triangles.Vertices.empty())
    {
        return true;
    }
    std::vector<float> Vertices(Triangles.Vertices.size() * 3);
    for (size_t Index = 0; Index < Triangles.Vertices.size(); ++Index)
    {
        if (!std::isfinite(Triangles.Vertices[Index].X) || !std::isfinite(Triangles.Vertices[Index].Y) || !std::isfinite(Triangles.Vertices[Index].Z))
        {
            OutError = QS::Printf("vertex %d is not finite", int32(Index));
            return false;
        }
        ToRecast(Triangles.Vertices[Index], &Vertices[Index * 3]);
    }
    // Walkable: facing up no steeper than the slope, judged in the world's frame (the swap of axes into Recast's
    // would turn every triangle's winding over).
    const double MinUp = std::cos(FMath::DegreesToRadians(double(AgentMaxSlope)));
    std::vector<int> Indices(Triangles.Indices.begin(), Triangles.Indices.begin() + NumTriangles * 3);
    std::vector<unsigned char> Areas(size_t(NumTriangles), RC_NULL_AREA);
    bool bAnyWalkable = false;
    for (int32 Tri = 0; Tri < NumTriangles; ++Tri)
    {
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            if (Indices[Tri * 3 + Corner] < 0 || size_t(Indices[Tri * 3 + Corner]) >= Triangles.Vertices.size())
            {
                OutError = QS::Printf("triangle %d names vertex %d of %d", Tri, Indices[Tri * 3 + Corner], int32(Triangles.Vertices.size()));
                return false;
            }
        }
        const FVector& A = Triangles.Vertices[Indices[Tri * 3]];
        const FVector Normal = (Triangles.Vertices[Indices[Tri * 3 + 1]] - A).Cross(Triangles.Vertices[Indices[Tri * 3 + 2]] - A);
        const double Length = Normal.Size();
        if (Length > 0.0 && Normal.Z >= Length * MinUp)
        {
            Areas[size_t(Tri)] = RC_WALKABLE_AREA;
            bAnyWalkable = true;
        }
    }
    if (!bAnyWalkable)
    {
        return true;
    }

    rcConfig Config{};
    Config.cs = CellSize;
    Config.ch = CellHeight;
    Config.walkableSlopeAngle = AgentMaxSlope;
    Config.walkableHeight = int(std::ceil(AgentHeight / CellHeight));
    Config.walkableClimb = int(std::floor(AgentMaxStepHeight / CellHeight));
    Config.walkableRadius = int(std::ceil(AgentRadius / CellSize));
    Config.maxEdgeLen = int(1200.0f / CellSize);
    Config.maxSimplificationError = 1.3f;
    Config.minRegionArea = 8 * 8;
    Config.mergeRegionArea = 20 * 20;
    Config.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    Config.detailSampleDist = 6.0f * CellSize;
    Config.detailSampleMaxError = CellHeight;
    rcCalcBounds(Vertices.data(), int(Triangles.Vertices.size()), Config.bmin, Config.bmax);
    // Room above the highest surface for its spans.
    Config.bmax[1] += AgentHeight;
    rcCalcGridSize(Config.bmin, Config.bmax, Config.cs, &Config.width, &Config.height);
    if (Config.width <= 0 || Config.height <= 0 || int64(Config.width) * int64(Config.height) > MaxGridCells)
    {
        OutError = QS::Printf("the geometry spans %d x %d cells of %g cm; one mesh holds at most %lld", Config.width, Config.height, CellSize,
                                   (long long)MaxGridCells);
        return false;
    }

    rcContext Context(false);
    const TRecastPtr<rcHeightfield, rcFreeHeightField> Solid(rcAllocHeightfield());
    if (!Solid || !rcCreateHeightfield(&Context, *Solid, Config.width, Config.height, Config.bmin, Config.bmax, Config.cs, Config.ch) ||
        !rcRasterizeTriangles(&Context, Vertices.data(), int(Triangles.Vertices.size()), Indices.data(), Areas.data(), NumTriangles, *Solid,
                              Config.walkableClimb))
    {
        OutError = "Recast could not rasterise the geometry";
        return false;
    }
    rcFilterLowHangingWalkableObstacles(&Context, Config.walkableClimb, *Solid);
    rcFilterLedgeSpans(&Context, Config.walkableHeight, Config.walkableClimb, *Solid);
    rcFilterWalkableLowHeightSpans(&Context, Config.walkableHeight, *Solid);

    const TRecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> Compact(rcAllocCompactHeightfield());
    if (!Compact || !rcBuildCompactHeightfield(&Context, Config.walkableHeight, Config.walkableClimb, *Solid, *Compact) ||
        !rcErodeWalkableArea(&Context, Config.walkableRadius, *Compact) || !rcBuildDistanceField(&Context, *Compact) ||
        !rcBuildRegions(&Context, *Compact, 0, Config.minRegionArea, Config.mergeRegionArea))
    {
        OutError = "Recast could not divide the walkable area into regions";
        return false;
    }
    const TRecastPtr<rcContourSet, rcFreeContourSet> Contours(rcAllocContourSet());
    const TRecastPtr<rcPolyMesh, rcFreePolyMesh> Polys(rcAllocPolyMesh());
    const TRecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> Detail(rcAllocPolyMeshDetail());
    if (!Contours || !Polys || !Detail || !rcBuildContours(&Context, *Compact, Config.maxSimplificationError, Config.maxEdgeLen, *Contours) ||
        !rcBuildPolyMesh(&Context, *Contours, Config.maxVertsPerPoly, *Polys) ||
        !rcBuildPolyMeshDetail(&Context, *Polys, *Compact, Config.detailSampleDist, Config.detailSampleMaxError, *Detail))
    {
        OutError = "Recast could not build the polygons";
        return false;
    }
    if (Polys->npolys == 0)
    {
        return true;
    }
    for (int Index = 0; Index < Polys->npolys; ++Index)
    {
        Polys->flags[Index] = Polys->areas[Index] == RC_WALKABLE_AREA ? 1 : 0;
    }

    dtNavMeshCreateParams Params{};
    Params.verts = Polys->verts;
    Params.vertCount = Polys->nverts;
    Params.polys = Polys->polys;
    Params.polyAreas = Polys->areas;
    Params.polyFlags = Polys->flags;
    Params.polyCount = Polys->npolys;
    Params.nvp = Polys->nvp;
    Params.detailMeshes = Detail->meshes;
    Params.detailVerts = Detail->verts;
    Params.detailVertsCount = Detail->nverts;
    Params.detailTris = Detail->tris;
    Params.detailTriCount = Detail->ntris;
    Params.walkableHeight = AgentHeight;
    Params.walkableRadius = AgentRadius;
    Params.walkableClimb = AgentMaxStepHeight;
    rcVcopy(Params.bmin, Polys->bmin);
    rcVcopy(Params.bmax, Polys->bmax);
    Params.cs = Config.cs;
    Params.ch = Config.ch;
    Params.buildBvTree = true;
    unsigned char* Data = nullptr;
    int DataSize = 0;
    if (!dtCreateNavMeshData(&Params, &Data, &DataSize))
    {
        OutError = QS::Printf("Detour refused the mesh data (%d polygons, %d vertices)", Polys->npolys, Polys->nverts);
        return false;
    }
    auto Built = std::make_unique<FMesh>();
    Built->NavMesh = dtAllocNavMesh();
    if (!Built->NavMesh || dtStatusFailed(Built->NavMesh->init(Data, DataSize, DT_TILE_FREE_DATA)))
    {
        // A mesh that refused its tile does not own the data.
        dtFree(Data);
        OutError = "Detour could not set the mesh up";
        return false;
    }
    Built->Serial = NextMeshSerial.fetch_add(1);
    Built->NumPolys = Polys->npolys;
    OutMesh = std::move(Built);
    return true;
}

bool URecastNavMesh::IsReady() const
{
    std::shared_lock Lock(Mutex);
    return Mesh != nullptr;
}

int32 URecastNavMesh::GetNumPolys() const
{
    std::shared_lock Lock(Mutex);
    return Mesh ? Mesh->NumPolys : 0;
}

FVector URecastNavMesh::GetDefaultQueryExtent() const { return FNavigationSystem::DefaultQueryExtent; }

NavNodeRef URecastNavMesh::FindNearestPoly(const FVector& Point, const FVector& Extent, const FNavQueryFilter* Filter, FVector* OutNearest,
                                           bool* bOutOverPoly) const
{
    std::shared_lock Lock(Mutex);
    return FindNearestPolyLocked(Point, Extent, Filter ? *Filter : DefaultQueryFilter, OutNearest, bOutOverPoly);
}

NavNodeRef URecastNavMesh::FindNearestPolyLocked(const FVector& Point, const FVector& Extent, const FNavQueryFilter& Filter, FVector* OutNearest,
                                                 bool* bOutOverPoly) const
{
    const dtNavMeshQuery* Query = Mesh ? Mesh->Query() : nullptr;
    if (!Query)
    {
        return INVALID_NAVNODEREF;
    }
    float Centre[3], HalfExtent[3], Nearest[3];
    ToRecast(Point, Centre);
    ToRecast(FVector(std::abs(Extent.X), std::abs(Extent.Y), std::abs(Extent.Z)), HalfExtent);
    const dtQueryFilter QueryFilter = MakeFilter(Filter);
    dtPolyRef Found = 0;
    bool bOver = false;
    if (dtStatusFailed(Query->findNearestPoly(Centre, HalfExtent, &QueryFilter, &Found, Nearest, &bOver)) || Found == 0)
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

bool URecastNavMesh::GetPolyVerts(NavNodeRef Poly, FNavPolyVertices& OutVertices) const
{
    std::shared_lock Lock(Mutex);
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

bool URecastNavMesh::GetPolyCenter(NavNodeRef Poly, FVector& OutCenter) const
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

bool URecastNavMesh::GetClosestPointOnPoly(NavNodeRef Poly, const FVector& Point, FVector& OutPoint) const
{
    std::shared_lock Lock(Mutex);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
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

bool URecastNavMesh::NavMeshRaycast(const FVector& Start, const FVector& End, FNavMeshRaycastResult& Out, const FNavQueryFilter* Filter,
                                    NavNodeRef StartPoly) const
{
    const FNavQueryFilter& UsedFilter = Filter ? *Filter : DefaultQueryFilter;
    // One lock for the start's polygon and the ray, so that both are of one mesh.
    std::shared_lock Lock(Mutex);
    if (!Mesh)
    {
        return false;
    }
    if (StartPoly == INVALID_NAVNODEREF)
    {
        bool bOver = false;
        StartPoly = FindNearestPolyLocked(Start, GetDefaultQueryExtent(), UsedFilter, nullptr, &bOver);
        if (StartPoly == INVALID_NAVNODEREF || !bOver)
        {
            Out = FNavMeshRaycastResult();
            Out.bHit = true;
            Out.HitTime = 0.0f;
            Out.EdgeHitLocation = Start;
            return true;
        }
    }
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Polygon = nullptr;
    const dtNavMeshQuery* Query = Mesh->Find(StartPoly, Tile, Polygon) ? Mesh->Query() : nullptr;
    if (!Query)
    {
        return false;
    }
    float From[3], To[3];
    ToRecast(Start, From);
    ToRecast(End, To);
    const dtQueryFilter QueryFilter = MakeFilter(UsedFilter);
    dtPolyRef Corridor[FNavMeshRaycastResult::MaxCorridorPolys];
    dtRaycastHit Hit{};
    Hit.path = Corridor;
    Hit.maxPath = FNavMeshRaycastResult::MaxCorridorPolys;
    const dtStatus Status = Query->raycast(dtPolyRef(StartPoly), From, To, &QueryFilter, 0, &Hit);
    if (dtStatusFailed(Status))
    {
        return false;
    }
    Out = FNavMeshRaycastResult();
    Out.CorridorPolysCount = Hit.pathCount;
    Out.bCorridorTruncated = dtStatusDetail(Status, DT_BUFFER_TOO_SMALL);
    for (int32 Index = 0; Index < Hit.pathCount; ++Index)
    {
        Out.CorridorPolys[size_t(Index)] = NavNodeRef(Corridor[Index]);
    }
    if (Hit.t != FLT_MAX)
    {
        Out.bHit = true;
        Out.HitTime = Hit.t;
        Out.EdgeHitLocation = Start + (End - Start) * double(Hit.t);
        Out.EdgeNormal = FromRecast(Hit.hitNormal);
    }
    else
    {
        Out.EdgeHitLocation = End;
    }
    return true;
}
