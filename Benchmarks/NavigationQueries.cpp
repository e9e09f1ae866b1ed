// The navigation mesh's queries against raw Detour on the same mesh, in the same binary: a generated village (a
// 200 by 200 m floor, a hundred houses, each with a door whose passage a modifier marks as an obstacle and a link
// through its front wall, and a road strip a modifier marks as an area of its own) that Recast builds over many
// tiles. Each wrapper and its baseline answer alike, checked once before timing. Also the map's build against its
// load with the kept tiles, and, for information, the rebuild of one door's tiles. Release build (the README's
// build/bench): build/bench/Benchmarks/NavigationQueries prints the ratios last.
#include "BenchEngine.h"
#include "BenchProject.h"
#include "BenchmarkRatio.h"
#include "NavBenchVillage.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "Core/Tasks.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkComponent.h"
#include "Navigation/NavModifierComponent.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <thread>

// The village's road, cheaper to walk than the grass.
class UBenchRoadArea : public UNavArea
{
    QS_CLASS(UBenchRoadArea, UNavArea)
public:
    // The cost reaches both sides of the comparison: MakeInputs copies the default filter's cost
    // for each area into the raw Detour filter, so a changed value here needs no second edit.
    UBenchRoadArea() { DefaultCost = 0.5f; }
};
QS_IMPLEMENT_CLASS(UBenchRoadArea, "NavigationQueries")

namespace
{
constexpr int32 NumPairs = 1000;
// Must not exceed NumPairs: the checks and the point benchmarks index Starts, Ends and StartPolys,
// which hold NumPairs entries, with indices up to NumPoints.
constexpr int32 NumPoints = 1000;
// The number of sampled places, not of different polygons: two places may lie on the same polygon,
// which is then asked about twice.
constexpr int32 NumPolys = 10000;
constexpr float RandomRadius = 1500.0f;
// Half sizes in cm. The 250 in height lets the highest of the sampled points, at 4 * 60 = 240,
// still reach the floor's top at 0.
const FVector QueryExtent(50.0, 50.0, 250.0);

using QS::FromRecast;
using QS::ToRecast;
bool Near(const FVector& A, const FVector& B, double Tolerance = 1.0) { return FVector::Dist(A, B) <= Tolerance; }

// The village, its mesh and the inputs that both sides of each comparison read. The constructor
// builds it all in one go, and bReady turns true at its very end, so any early return leaves a
// village that Ready refuses.
struct FVillage
{
    FVillage()
    {
        // World, System, NavMesh and Query stay null on this return, so nothing may use them
        // before bReady has been looked at.
        if (!QSBenchmark::Engine().bStarted || !SavedDir.IsValid())
        {
            return;
        }
        // Set before the first build, so that what the engine saves under the project's saved
        // directory lands in the temporary one.
        FPaths::SetProjectSavedDir(SavedDir.Dir.string());
        World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        // The scene is optional because it can be made only with a world, which exists once the
        // engine has started.
        Scene.emplace(World);
        System = Scene->System;
        Scene->AddVillage();
        // The village's road strip.
        Scene->AddArea(FVector(0, 0, 50), FVector(10000, 200, 50), UBenchRoadArea::StaticClass());
        Doors = Scene->Doors;
        // Comes after all boxes, links and modifiers have been added, since the mesh and the
        // inputs are taken from this build.
        System->Build();
        NavMesh = System->GetReadyNavData();
        if (!NavMesh)
        {
            std::fprintf(stderr, "the village has no navigation mesh\n");
            return;
        }
        std::fprintf(stderr, "village: %d tiles, %d polygons, %d links, %d task-system workers\n", NavMesh->GetNavMeshTilesCount(), NavMesh->GetNumPolys(),
                     int32(Links()), FTasks::NumWorkers());
        // Needs the finished mesh: the random places are found by projecting onto it.
        MakeInputs();
        bReady = true;
    }
    size_t Links() const
    {
        std::vector<FNavMeshLinkInfo> Found;
        NavMesh->GetOffMeshLinks(Found);
        return Found.size();
    }
    FVector RandomPlace(std::mt19937& Random) const { return Scene->RandomPlace(*NavMesh, Random, QueryExtent); }
    // Draws the seeded inputs, then sets up the raw side with the same filter and mesh. The places
    // are kept as coordinates, which outlive a rebuild, while the polygon references are derived
    // from them in ProjectInputs.
    void MakeInputs()
    {
        // A fixed seed gives the same inputs in each run. All draws share this one generator, so
        // changing one count or the order of the loops changes everything drawn after it.
        std::mt19937 Random(20261228);
        for (int32 Index = 0; Index < NumPairs; ++Index)
        {
            Starts.push_back(RandomPlace(Random));
            Ends.push_back(RandomPlace(Random));
        }
        // Times 1.03 below, the range becomes 10094 cm to either side, while the floor ends at
        // 10000: that is how some points fall beyond its edge.
        std::uniform_real_distribution<double> Coordinate(-9800.0, 9800.0);
        for (int32 Index = 0; Index < NumPoints; ++Index)
        {
            // Some over the floor, some in walls or above the houses, a few beyond the floor.
            Points.push_back(FVector(Coordinate(Random) * 1.03, Coordinate(Random) * 1.03, double(Index % 5) * 60.0));
        }
        while (PolyPlaces.size() < size_t(NumPolys))
        {
            PolyPlaces.push_back(RandomPlace(Random));
        }
        // Has to follow the filling of Starts and PolyPlaces. It asks the wrapper and not the raw
        // query, which does not exist yet.
        ProjectInputs();
        // The raw filter is a copy of the wrapper's default one: with other flags or costs Detour
        // would choose other routes and the answers would differ. It is copied once, so a later
        // change to the default filter would not reach it.
        const FNavigationQueryFilter& Filter = *NavMesh->GetDefaultQueryFilter();
        DetourFilter.setIncludeFlags(Filter.GetIncludeFlags());
        DetourFilter.setExcludeFlags(Filter.GetExcludeFlags());
        for (int32 Area = 0; Area < FNavigationQueryFilter::MaxAreas; ++Area)
        {
            DetourFilter.setAreaCost(Area, Filter.GetAreaCost(uint8(Area)));
        }
        Query = dtAllocNavMeshQuery();
        ResetQueries();
    }
    // The polygons under the seeded places and starts. Found again after every rebuild: a rebuilt tile's old
    // references are gone (and our queries log each one they are given), and the benchmarks run in a shuffled order.
    void ProjectInputs()
    {
        // Cleared and refilled in the order of the places, with one entry pushed for each, so that
        // Polys[i] belongs to PolyPlaces[i] and StartPolys[i] to Starts[i] after any number of
        // calls.
        Polys.clear();
        StartPolys.clear();
        for (const FVector& Place : PolyPlaces)
        {
            FNavLocation Projected;
            NavMesh->ProjectPoint(Place, Projected, QueryExtent);
            Polys.push_back(Projected.NodeRef);
        }
        for (const FVector& Start : Starts)
        {
            FNavLocation Projected;
            NavMesh->ProjectPoint(Start, Projected, QueryExtent);
            StartPolys.push_back(Projected.NodeRef);
        }
    }
    // A build of everything makes a new Detour mesh: the raw queries follow it (the workers' at their next search).
    void ResetQueries() { Query->init(NavMesh->GetRecastMesh(), NavMesh->MaxSearchNodes); }

    std::optional<QSBenchmark::FNavVillageScene> Scene;
    std::vector<UNavModifierComponent*> Doors;
    UWorld* World = nullptr;
    UNavigationSystemV1* System = nullptr;
    ARecastNavMesh* NavMesh = nullptr;
    QSBenchmark::FTempDir SavedDir{"navqueries"};
    std::vector<FVector> Starts, Ends, Points, PolyPlaces;
    // References into the current mesh, valid until the tiles they lie in are rebuilt. A benchmark
    // that rebuilds must call ProjectInputs before it returns.
    std::vector<NavNodeRef> StartPolys, Polys;
    // Shared by the game thread's query and the workers' queries. That works because it is not
    // changed after MakeInputs and the searches take it as const.
    dtQueryFilter DetourFilter;
    // The game thread's; never freed, as the program ends with it.
    dtNavMeshQuery* Query = nullptr;
    bool bReady = false;
};

FVillage& Village()
{
    // Built at the first call and shared by all benchmarks. The constructor must not reach a
    // function that calls Village(), such as RawFindPath, because entering a static's
    // initialisation again from within it is undefined.
    static FVillage Instance;
    return Instance;
}

// The calling worker's own Detour query, made on the worker at its first search and set up again for each new mesh,
// as the wrapper keeps one per thread. Queries made one after another on the game thread leave what every search
// writes (the node pool's and open list's counts) on cache lines that other workers read: the baseline then took a
// third longer until a rebuild of the village happened to move the mesh away, so a whole run measured it fast and a
// run of the path benchmarks alone slow.
dtNavMeshQuery& WorkerQuery(const FVillage& V)
{
    // Serial remembers which mesh the query was last set up for, so that a worker notices a full
    // build made since its previous search.
    struct FOwn
    {
        dtNavMeshQuery* Query = nullptr;
        uint64 Serial = 0;
    };
    static thread_local FOwn Own;
    if (!Own.Query)
    {
        Own.Query = dtAllocNavMeshQuery();
    }
    // The serial is compared and not the mesh's address, as a new mesh may be allocated where the
    // old one lay and would then pass for the same.
    if (Own.Serial != V.NavMesh->GetRecastMeshSerial())
    {
        Own.Query->init(V.NavMesh->GetRecastMesh(), V.NavMesh->MaxSearchNodes);
        Own.Serial = V.NavMesh->GetRecastMeshSerial();
    }
    return *Own.Query;
}

// --- raw Detour, as a user of the library would call it ---
struct FRawPath
{
    // Callers reuse one of these for many searches: clearing the points keeps the vector's memory,
    // so later paths of similar length need no allocation.
    std::vector<FVector> Points;
    bool bFound = false;
};
// Snaps both ends to their nearest polygons, searches the corridor of polygons between them, pulls
// it straight and converts the corners back to engine coordinates. The return value equals
// Out.bFound. The query is overwritten by the search, so two threads must not pass the same one.
bool RawFindPath(dtNavMeshQuery& Query, const dtQueryFilter& Filter, const FVector& Start, const FVector& End, FRawPath& Out)
{
    float StartPos[3], EndPos[3], Extent[3], StartOn[3], EndOn[3];
    ToRecast(Start, StartPos);
    ToRecast(End, EndPos);
    // The default extent and not QueryExtent: the path queries on the wrapper's side name no
    // extent of their own, and both must snap the ends to the same polygons.
    ToRecast(Village().NavMesh->GetDefaultQueryExtent(), Extent);
    dtPolyRef StartRef = 0, EndRef = 0;
    Query.findNearestPoly(StartPos, Extent, &Filter, &StartRef, StartOn);
    Query.findNearestPoly(EndPos, Extent, &Filter, &EndRef, EndOn);
    // Emptied before the early returns, so that a failed search does not leave the previous pair's
    // points to be counted or compared.
    Out.Points.clear();
    Out.bFound = false;
    // Detour reports success with a reference of 0 when no polygon lies in the box, so the
    // references are tested rather than the status.
    if (!StartRef || !EndRef)
    {
        return false;
    }
    // One set of buffers per thread, as workers run this function at the same time. Being static,
    // they also keep these 2048-entry arrays off the stack.
    static thread_local dtPolyRef Corridor[2048];
    static thread_local float Straight[2048 * 3];
    static thread_local unsigned char Flags[2048];
    static thread_local dtPolyRef Refs[2048];
    int Count = 0;
    // When the end cannot be reached, Detour still returns a corridor, leading to the polygon it
    // found closest to the end. A path may thus be found without arriving, which the step after
    // the count handles.
    Query.findPath(StartRef, EndRef, StartOn, EndOn, &Filter, Corridor, &Count, 2048);
    if (Count == 0)
    {
        return false;
    }
    float Goal[3];
    dtVcopy(Goal, EndOn);
    // A partial corridor: the goal moves to the point of the last polygon that is closest to the
    // wanted end, since EndOn lies on a polygon the corridor does not contain.
    if (Corridor[Count - 1] != EndRef)
    {
        Query.closestPointOnPoly(Corridor[Count - 1], EndPos, Goal, nullptr);
    }
    int Points = 0;
    // Area crossings add a point wherever the path enters or leaves an area, for example at both
    // sides of the road strip, even if it runs straight on. Without the option the point counts
    // would differ from a path that has them.
    Query.findStraightPath(StartOn, Goal, Corridor, Count, Straight, Flags, Refs, &Points, 2048, DT_STRAIGHTPATH_AREA_CROSSINGS);
    for (int Index = 0; Index < Points; ++Index)
    {
        Out.Points.push_back(FromRecast(&Straight[Index * 3]));
    }
    Out.bFound = true;
    return true;
}

// The portals of a polygon's links, as Detour's portal points make them.
int32 RawPortals(const dtNavMesh& Mesh, dtPolyRef Ref, float* OutLefts, float* OutRights, dtPolyRef* OutRefs)
{
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Poly = nullptr;
    // This lookup does not validate the reference, so it must come from the current mesh.
    // ProjectInputs renews the references after each rebuild for that reason.
    Mesh.getTileAndPolyByRefUnsafe(Ref, &Tile, &Poly);
    int32 Count = 0;
    for (unsigned int Index = Poly->firstLink; Index != DT_NULL_LINK; Index = Tile->links[Index].next)
    {
        const dtLink& Link = Tile->links[Index];
        // Detour marks the link from a polygon to an off-mesh connection that lands on it with
        // edge 0xff. It has no edge, hence no portal.
        if (Link.edge == 0xff)
        {
            continue;
        }
        const float* V0 = &Tile->verts[Poly->verts[Link.edge] * 3];
        // The modulo closes the outline: in a polygon of four vertices, edge 3 runs from vertex 3
        // back to vertex 0.
        const float* V1 = &Tile->verts[Poly->verts[(Link.edge + 1) % Poly->vertCount] * 3];
        // A link across a tile border may cover just a part of the edge, stored as bmin and bmax
        // in 255ths. With 51 and 204 the portal runs from 0.2 to 0.8 of the edge, so on an edge of
        // 100 cm from 20 to 80. Side 0xff means a link inside the tile, which spans the whole
        // edge.
        if (Link.side != 0xff && (Link.bmin != 0 || Link.bmax != 255))
        {
            dtVlerp(&OutLefts[Count * 3], V0, V1, Link.bmin / 255.0f);
            dtVlerp(&OutRights[Count * 3], V0, V1, Link.bmax / 255.0f);
        }
        else
        {
            dtVcopy(&OutLefts[Count * 3], V0);
            dtVcopy(&OutRights[Count * 3], V1);
        }
        OutRefs[Count++] = Link.ref;
    }
    return Count;
}

// --- answers checked once ---
bool CheckSameAnswers()
{
    FVillage& V = Village();
    // Held for the whole check because the raw queries and RawPortals read the mesh directly and
    // take no scope themselves.
    ARecastNavMesh::FReadScope Scope(*V.NavMesh);
    int32 Mismatches = 0;
    std::map<std::string, int32> ByKind;
    const auto Report = [&](const char* What, int32 Index) {
        ++ByKind[What];
        // The first ten differences are printed one by one; all are counted, in total and by kind.
        if (++Mismatches <= 10)
        {
            std::fprintf(stderr, "different answers: %s %d\n", What, Index);
        }
    };
    FRawPath Raw;
    for (int32 Index = 0; Index < NumPairs; ++Index)
    {
        FPathFindingQuery Query;
        Query.NavData = V.NavMesh;
        Query.StartLocation = V.Starts[size_t(Index)];
        Query.EndLocation = V.Ends[size_t(Index)];
        const FPathFindingResult Found = V.System->FindPathSync(FNavAgentProperties(), Query);
        RawFindPath(*V.Query, V.DetourFilter, Query.StartLocation, Query.EndLocation, Raw);
        // Our search keeps Detour's heuristic and node placement, so the straightened path is Detour's point for point.
        bool bSame = (Found.Path != nullptr) == Raw.bFound && (!Found.Path || Found.Path->PathPoints.size() == Raw.Points.size());
        // The loop ends at the first point that differs by more than 0.1 cm. Equal point counts
        // were established above, so the index fits both paths.
        for (size_t Point = 0; bSame && Found.Path && Point < Raw.Points.size(); ++Point)
        {
            bSame = Near(Found.Path->PathPoints[Point].Location, Raw.Points[Point], 0.1);
        }
        if (!bSame)
        {
            std::fprintf(stderr, "  path %d: ours %d points, Detour's %d\n", Index, Found.Path ? int(Found.Path->PathPoints.size()) : -1, int(Raw.Points.size()));
            Report("path", Index);
        }
    }
    float Extent[3];
    ToRecast(QueryExtent, Extent);
    for (int32 Index = 0; Index < NumPoints; ++Index)
    {
        FNavLocation Projected;
        const bool bProjected = V.System->ProjectPointToNavigation(V.Points[size_t(Index)], Projected, QueryExtent);
        float Centre[3], Nearest[3];
        ToRecast(V.Points[size_t(Index)], Centre);
        dtPolyRef Ref = 0;
        V.Query->findNearestPoly(Centre, Extent, &V.DetourFilter, &Ref, Nearest);
        // Detour's nearest may lie beyond the box when the box meets only the polygon's bounds: not a projection.
        const FVector RawNearest = FromRecast(Nearest);
        const FVector Delta = RawNearest - V.Points[size_t(Index)];
        const bool bRawProjected = Ref && std::abs(Delta.X) <= QueryExtent.X && std::abs(Delta.Y) <= QueryExtent.Y && std::abs(Delta.Z) <= QueryExtent.Z;
        // Both sides must agree on whether there is a projection; the polygon and the location are
        // compared only if there is one, as a miss leaves nothing meaningful in them.
        if (bProjected != bRawProjected || (bProjected && (Projected.NodeRef != Ref || !Near(Projected.Location, RawNearest, 0.01))))
        {
            Report("projection", Index);
        }

        // Both sides draw from the same global generator, so it is seeded before each of them. The
        // points match only if wrapper and baseline take the same number of draws in the same
        // order.
        FMath::SRand(uint32(Index));
        FNavLocation Random;
        const bool bRandom = V.NavMesh->GetRandomReachablePointInRadius(V.Starts[size_t(Index)], RandomRadius, Random);
        FMath::SRand(uint32(Index));
        float Start[3], Point[3], DefaultExtent[3], Origin[3];
        ToRecast(V.Starts[size_t(Index)], Start);
        ToRecast(V.NavMesh->GetDefaultQueryExtent(), DefaultExtent);
        dtPolyRef OriginRef = 0, RandomRef = 0;
        V.Query->findNearestPoly(Start, DefaultExtent, &V.DetourFilter, &OriginRef, Origin);
        // Starts from the snapped origin and its polygon, found with the default extent, because
        // the wrapper is given nothing but the location and the radius.
        V.Query->findRandomPointAroundCircle(OriginRef, Origin, RandomRadius, &V.DetourFilter,
                                                  [] { return float(FMath::Rand()) / float(FMath::RandMax + 1); }, &RandomRef, Point);
        if (!bRandom || Random.NodeRef != RandomRef || !Near(Random.Location, FromRecast(Point), 0.01))
        {
            Report("random point", Index);
        }

        FNavMeshRaycastResult Hit;
        // The known start polygon is handed to both sides, so the comparison covers the ray alone
        // and not the search for where it starts.
        V.NavMesh->NavMeshRaycast(V.Starts[size_t(Index)], V.Ends[size_t(Index)], Hit, nullptr, V.StartPolys[size_t(Index)]);
        float End[3];
        ToRecast(V.Ends[size_t(Index)], End);
        // Zeroed, so Detour has no corridor buffer to fill; the check needs nothing but t.
        dtRaycastHit RawHit{};
        V.Query->raycast(dtPolyRef(V.StartPolys[size_t(Index)]), Start, End, &V.DetourFilter, 0, &RawHit);
        // Detour leaves t at FLT_MAX when the ray reaches its end without meeting a wall.
        // Otherwise t is the fraction of the ray covered, compared with HitTime only if both
        // report a hit.
        if (Hit.bHit != (RawHit.t != FLT_MAX) || (Hit.bHit && std::abs(Hit.HitTime - RawHit.t) > 1e-6f))
        {
            Report("raycast", Index);
        }
    }
    std::vector<FNavigationPortalEdge> Edges, Walls;
    for (int32 Index = 0; Index < NumPolys; ++Index)
    {
        const NavNodeRef Poly = V.Polys[size_t(Index)];
        V.NavMesh->GetPolyNeighbors(Poly, Edges);
        V.NavMesh->GetPolyWallSegments(Poly, nullptr, nullptr, Walls);
        // Room for 64 portals and 64 wall segments, a segment being two points of three floats.
        float Lefts[64 * 3], Rights[64 * 3], Segments[64 * 6];
        dtPolyRef Refs[64], SegmentRefs[64];
        const int32 NumPortals = RawPortals(*V.NavMesh->GetRecastMesh(), dtPolyRef(Poly), Lefts, Rights, Refs);
        int SegmentCount = 0;
        V.Query->getPolyWallSegments(dtPolyRef(Poly), &V.DetourFilter, Segments, SegmentRefs, &SegmentCount, 64);
        // Portals are compared index by index, so both sides must list them in the same order and
        // not merely hold the same set.
        bool bSame = int32(Edges.size()) == NumPortals;
        for (int32 Portal = 0; bSame && Portal < NumPortals; ++Portal)
        {
            bSame = Edges[size_t(Portal)].ToRef == Refs[Portal] && Near(Edges[size_t(Portal)].Left, FromRecast(&Lefts[Portal * 3]), 0.001) &&
                    Near(Edges[size_t(Portal)].Right, FromRecast(&Rights[Portal * 3]), 0.001);
        }
        // Asked for references too, Detour returns the open parts of the edges along with the
        // walls, and a wall has reference 0. With references 0, 57, 0 the middle segment is
        // skipped and Walls must hold exactly two entries.
        size_t Wall = 0;
        for (int Segment = 0; bSame && Segment < SegmentCount; ++Segment)
        {
            if (SegmentRefs[Segment] == 0)
            {
                bSame = Wall < Walls.size() && Near(Walls[Wall].Left, FromRecast(&Segments[Segment * 6]), 0.001) &&
                        Near(Walls[Wall].Right, FromRecast(&Segments[Segment * 6 + 3]), 0.001);
                ++Wall;
            }
        }
        // The count catches walls that the wrapper has beyond Detour's; the loop above notices
        // only missing or differing ones.
        if (!bSame || Wall != Walls.size())
        {
            Report("polygon", Index);
        }
    }
    std::fprintf(stderr, "answers compared: %d different\n", Mismatches);
    for (const auto& [Kind, Count] : ByKind)
    {
        std::fprintf(stderr, "  %s: %d\n", Kind.c_str(), Count);
    }
    return Mismatches == 0;
}

// Each benchmark calls this before its timed loop and returns if it is false. The first call
// therefore pays for the village and the comparison outside any measurement.
bool Ready(benchmark::State& State)
{
    // Evaluated once per process, with the outcome kept for all later benchmarks. The village's
    // readiness comes first, as the comparison would otherwise use a null mesh.
    static const bool bSame = Village().bReady && CheckSameAnswers();
    if (!Village().bReady)
    {
        State.SkipWithError("the village did not build");
    }
    else if (!bSame)
    {
        State.SkipWithError("the wrappers and Detour answer differently");
    }
    return Village().bReady && bSame;
}

// --- path search ---
void BM_FindPathSync(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    size_t Points = 0;
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < NumPairs; ++Index)
        {
            FPathFindingQuery Query;
            Query.NavData = V.NavMesh;
            Query.StartLocation = V.Starts[size_t(Index)];
            Query.EndLocation = V.Ends[size_t(Index)];
            const FPathFindingResult Found = V.System->FindPathSync(FNavAgentProperties(), Query);
            // The sum is there to keep the results in use, so that the searches cannot be
            // optimised away; its value is not reported.
            Points += Found.Path ? Found.Path->PathPoints.size() : 0;
        }
    }
    benchmark::DoNotOptimize(Points);
    State.SetItemsProcessed(State.iterations() * NumPairs);
}
void BM_DetourFindPath(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    size_t Points = 0;
    FRawPath Raw;
    for (auto _ : State)
    {
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (int32 Index = 0; Index < NumPairs; ++Index)
        {
            RawFindPath(*V.Query, V.DetourFilter, V.Starts[size_t(Index)], V.Ends[size_t(Index)], Raw);
            Points += Raw.Points.size();
        }
    }
    benchmark::DoNotOptimize(Points);
    State.SetItemsProcessed(State.iterations() * NumPairs);
}

void BM_FindPathAsync(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    int32 Delivered = 0;
    // Captures the counter by reference, which holds because each iteration waits for all its
    // answers before the function can return. The counter is a plain integer, so the callbacks
    // have to run on this thread, out of the queue drained below.
    const FNavPathQueryDelegate OnDone = FNavPathQueryDelegate::CreateLambda([&Delivered](uint32, ENavigationQueryResult, std::shared_ptr<FNavigationPath>) { ++Delivered; });
    for (auto _ : State)
    {
        Delivered = 0;
        for (int32 Index = 0; Index < NumPairs; ++Index)
        {
            FPathFindingQuery Query;
            Query.NavData = V.NavMesh;
            Query.StartLocation = V.Starts[size_t(Index)];
            Query.EndLocation = V.Ends[size_t(Index)];
            V.System->FindPathAsync(FNavAgentProperties(), Query, OnDone);
        }
        // The frame ends: its searches start.
        V.System->OnFrameBoundary();
        // Ends when all 1000 callbacks have come, so a search must report back whether or not it
        // finds a path; a single silent one would keep the loop running.
        while (Delivered < NumPairs)
        {
            // This thread has to drain the queue itself while it waits. If there was nothing to
            // deliver, it yields so that the workers can have the core.
            if (FGameThreadQueue::Drain() == 0)
            {
                std::this_thread::yield();
            }
        }
    }
    State.SetItemsProcessed(State.iterations() * NumPairs);
}
// The asynchronous search's baseline: one task per worker, each searching its share of the pairs
// with its own query and its own result.
void BM_DetourFindPathOnWorkers(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    // At least one, since the number is also the stride of the loop over the pairs: a stride of 0
    // would never advance.
    const int32 Workers = std::max(1, FTasks::NumWorkers());
    std::vector<FRawPath> Raw{size_t(Workers)};
    for (auto _ : State)
    {
        std::vector<FTaskHandle> Handles;
        for (int32 Worker = 0; Worker < Workers; ++Worker)
        {
            Handles.push_back(FTasks::Launch([&V, &Raw, Worker, Workers] {
                ARecastNavMesh::FReadScope Scope(*V.NavMesh);
                dtNavMeshQuery& Query = WorkerQuery(V);
                // Deals the pairs out in turn: with 8 workers, worker 3 takes 3, 11, 19 and so on.
                // Each pair is searched once, and long and short paths are spread over the tasks.
                for (int32 Index = Worker; Index < NumPairs; Index += Workers)
                {
                    RawFindPath(Query, V.DetourFilter, V.Starts[size_t(Index)], V.Ends[size_t(Index)], Raw[size_t(Worker)]);
                }
            }));
        }
        // All tasks must end within the iteration, both to be measured by it and because they
        // write to Raw, which they hold by reference.
        for (const FTaskHandle& Handle : Handles)
        {
            Handle.Wait();
        }
    }
    State.SetItemsProcessed(State.iterations() * NumPairs);
}

// --- points ---
void BM_ProjectPointToNavigation(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    int32 Found = 0;
    for (auto _ : State)
    {
        // Held across the loop as a caller that asks many may (the baseline holds it too).
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (const FVector& Point : V.Points)
        {
            FNavLocation Projected;
            Found += V.System->ProjectPointToNavigation(Point, Projected, QueryExtent);
        }
    }
    benchmark::DoNotOptimize(Found);
    State.SetItemsProcessed(State.iterations() * NumPoints);
}
void BM_DetourFindNearestPoly(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    int32 Found = 0;
    float Extent[3];
    ToRecast(QueryExtent, Extent);
    for (auto _ : State)
    {
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (const FVector& Point : V.Points)
        {
            float Centre[3], Nearest[3];
            ToRecast(Point, Centre);
            dtPolyRef Ref = 0;
            V.Query->findNearestPoly(Centre, Extent, &V.DetourFilter, &Ref, Nearest);
            // Counts any polygon found, without the box test that CheckSameAnswers applies, so the
            // total may be higher than the wrapper's. The two totals are not compared.
            Found += Ref != 0;
        }
    }
    benchmark::DoNotOptimize(Found);
    State.SetItemsProcessed(State.iterations() * NumPoints);
}

void BM_GetRandomReachablePointInRadius(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    // The baseline starts from the same seed, so both sides begin with the same sequence of draws
    // and thus with comparable work.
    FMath::SRand(7);
    double Sum = 0.0;
    for (auto _ : State)
    {
        // Held across the loop as a caller that asks many may (the baseline holds it too).
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (int32 Index = 0; Index < NumPoints; ++Index)
        {
            FNavLocation Random;
            V.NavMesh->GetRandomReachablePointInRadius(V.Starts[size_t(Index)], RandomRadius, Random);
            Sum += Random.Location.X;
        }
    }
    benchmark::DoNotOptimize(Sum);
    State.SetItemsProcessed(State.iterations() * NumPoints);
}
void BM_DetourFindRandomPointAroundCircle(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    FMath::SRand(7);
    double Sum = 0.0;
    float Extent[3];
    ToRecast(V.NavMesh->GetDefaultQueryExtent(), Extent);
    for (auto _ : State)
    {
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (int32 Index = 0; Index < NumPoints; ++Index)
        {
            // The origin's polygon first, as the wrapper finds it.
            float Centre[3], Nearest[3], Point[3];
            ToRecast(V.Starts[size_t(Index)], Centre);
            dtPolyRef Origin = 0, Ref = 0;
            V.Query->findNearestPoly(Centre, Extent, &V.DetourFilter, &Origin, Nearest);
            V.Query->findRandomPointAroundCircle(Origin, Nearest, RandomRadius, &V.DetourFilter,
                                                      [] { return float(FMath::Rand()) / float(FMath::RandMax + 1); }, &Ref, Point);
            Sum += Point[0];
        }
    }
    benchmark::DoNotOptimize(Sum);
    State.SetItemsProcessed(State.iterations() * NumPoints);
}

void BM_NavMeshRaycast(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    int32 Hits = 0;
    // One result for every ray, as a caller that casts many keeps it (each ray sets it whole up to its corridor).
    FNavMeshRaycastResult Hit;
    for (auto _ : State)
    {
        // Held across the loop as a caller that asks many may (the baseline holds it too).
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (int32 Index = 0; Index < NumPoints; ++Index)
        {
            V.NavMesh->NavMeshRaycast(V.Starts[size_t(Index)], V.Ends[size_t(Index)], Hit, nullptr, V.StartPolys[size_t(Index)]);
            Hits += Hit.bHit;
        }
    }
    benchmark::DoNotOptimize(Hits);
    State.SetItemsProcessed(State.iterations() * NumPoints);
}
void BM_DetourRaycast(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    int32 Hits = 0;
    for (auto _ : State)
    {
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (int32 Index = 0; Index < NumPoints; ++Index)
        {
            float Start[3], End[3];
            ToRecast(V.Starts[size_t(Index)], Start);
            ToRecast(V.Ends[size_t(Index)], End);
            dtPolyRef Corridor[FNavMeshRaycastResult::MaxCorridorPolys];
            dtRaycastHit Hit{};
            // Detour gets a corridor buffer of the same capacity as the wrapper's result, so that
            // recording the crossed polygons is part of both timings.
            Hit.path = Corridor;
            Hit.maxPath = FNavMeshRaycastResult::MaxCorridorPolys;
            V.Query->raycast(dtPolyRef(V.StartPolys[size_t(Index)]), Start, End, &V.DetourFilter, 0, &Hit);
            Hits += Hit.t != FLT_MAX;
        }
    }
    benchmark::DoNotOptimize(Hits);
    State.SetItemsProcessed(State.iterations() * NumPoints);
}

// --- polygons ---
void BM_PolygonPortalsAndWalls(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    std::vector<FNavigationPortalEdge> Edges, Walls;
    size_t Count = 0;
    for (auto _ : State)
    {
        // Held across the loop as a caller that asks many may (the baseline holds it too).
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (const NavNodeRef Poly : V.Polys)
        {
            V.NavMesh->GetPolyNeighbors(Poly, Edges);
            V.NavMesh->GetPolyWallSegments(Poly, nullptr, nullptr, Walls);
            Count += Edges.size() + Walls.size();
        }
    }
    benchmark::DoNotOptimize(Count);
    State.SetItemsProcessed(State.iterations() * NumPolys);
}
void BM_DetourPolygonPortalsAndWalls(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    size_t Count = 0;
    for (auto _ : State)
    {
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        const dtNavMesh& Mesh = *V.NavMesh->GetRecastMesh();
        for (const NavNodeRef Poly : V.Polys)
        {
            float Lefts[64 * 3], Rights[64 * 3], Segments[64 * 6];
            dtPolyRef Refs[64], SegmentRefs[64];
            int SegmentCount = 0;
            Count += size_t(RawPortals(Mesh, dtPolyRef(Poly), Lefts, Rights, Refs));
            V.Query->getPolyWallSegments(dtPolyRef(Poly), &V.DetourFilter, Segments, SegmentRefs, &SegmentCount, 64);
            // Includes the open segments as well as the walls, so this sum is larger than the
            // wrapper's for the same polygons. It only keeps the results in use.
            Count += size_t(SegmentCount);
            // Only the counts go into the sum, so the compiler could otherwise drop the work of
            // writing the portals and segments.
            benchmark::DoNotOptimize(Lefts);
            benchmark::DoNotOptimize(Segments);
        }
    }
    benchmark::DoNotOptimize(Count);
    State.SetItemsProcessed(State.iterations() * NumPolys);
}

// --- the build at load, and a door's rebuild ---
void BuildVillage(benchmark::State& State, bool bKeep)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    V.NavMesh->bKeepBuiltTiles = bKeep;
    // This build is outside the timed loop, so that the timed ones find tiles already kept.
    if (bKeep)
    {
        // The first load keeps what it builds.
        V.System->Build();
    }
    for (auto _ : State)
    {
        V.System->Build();
    }
    State.counters["tiles taken"] = double(V.NavMesh->GetLastKeptTilesTaken());
    State.counters["tiles built"] = double(V.NavMesh->GetLastRebuiltTiles().size());
    // Switched off again so that a later benchmark does not take kept tiles; the order in which
    // they run is not fixed.
    V.NavMesh->bKeepBuiltTiles = false;
    // The builds replaced the Detour mesh, so the raw query has to be bound to the new one and the
    // polygon references looked up again before another benchmark uses them.
    V.ResetQueries();
    V.ProjectInputs();
}
void BM_VillageLoadBuildingTiles(benchmark::State& State) { BuildVillage(State, false); }
void BM_VillageLoadWithKeptTiles(benchmark::State& State) { BuildVillage(State, true); }

void BM_DoorRebuild(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    FVillage& V = Village();
    bool bOpen = false;
    for (auto _ : State)
    {
        // Door 55 is that of row 5, column 5, whose house is centred on (1000, 1000), away from
        // the village's edge. The value alternates so that each iteration has a change to rebuild
        // for: false first, then true, and so on.
        V.Doors[55]->SetNavigationRelevancy(bOpen);
        bOpen = !bOpen;
        V.System->Tick(0.0f);
    }
    // Read before the door is restored, because the Tick that follows may rebuild tiles again and
    // replace the list.
    State.counters["tiles"] = double(V.NavMesh->GetLastRebuiltTiles().size());
    // Restores the door whatever the number of iterations: ten end on true anyway, an odd number
    // would end on false.
    V.Doors[55]->SetNavigationRelevancy(true);
    V.System->Tick(0.0f);
    // The references into the rebuilt tiles have changed. The raw query needs no new setup here,
    // as tiles were replaced and not the whole mesh.
    V.ProjectInputs();
}

BENCHMARK(BM_FindPathSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourFindPath)->Unit(benchmark::kMillisecond);
// Wall time, because the searches run on other threads, whose work the calling thread's CPU time
// would leave out. The option also adds /real_time to the benchmark's name, by which main refers
// to it.
BENCHMARK(BM_FindPathAsync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DetourFindPathOnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjectPointToNavigation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourFindNearestPoly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetRandomReachablePointInRadius)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourFindRandomPointAroundCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavMeshRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonPortalsAndWalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourPolygonPortalsAndWalls)->Unit(benchmark::kMicrosecond);
// Wall time: the build runs on task-system workers.
BENCHMARK(BM_VillageLoadBuildingTiles)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// The fixed count becomes part of the name, here as /iterations:4, so changing it means changing
// the strings in main as well.
BENCHMARK(BM_VillageLoadWithKeptTiles)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_DoorRebuild)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
} // namespace

// The names in each entry must match the registered benchmarks, suffixes included: first the
// measured one, then its baseline. A failed start of the engine needs no test here, as Ready then
// skips each benchmark with an error.
int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"FindPathSync vs Detour's findPath and findStraightPath", "BM_FindPathSync", "BM_DetourFindPath", 1.1},
                                       {"FindPathAsync in one frame vs Detour on as many workers (wall time)", "BM_FindPathAsync/real_time",
                                        "BM_DetourFindPathOnWorkers/real_time", 1.1},
                                       {"ProjectPointToNavigation vs findNearestPoly", "BM_ProjectPointToNavigation", "BM_DetourFindNearestPoly", 1.1},
                                       {"GetRandomReachablePointInRadius vs findRandomPointAroundCircle", "BM_GetRandomReachablePointInRadius",
                                        "BM_DetourFindRandomPointAroundCircle", 1.1},
                                       {"NavMeshRaycast vs raycast", "BM_NavMeshRaycast", "BM_DetourRaycast", 1.1},
                                       {"neighbours with portals and walls vs getPolyWallSegments and the tile's links", "BM_PolygonPortalsAndWalls",
                                        "BM_DetourPolygonPortalsAndWalls", 1.1},
                                       {"the village's load with its kept tiles vs building them", "BM_VillageLoadWithKeptTiles/iterations:4/real_time",
                                        "BM_VillageLoadBuildingTiles/iterations:2/real_time", 0.1},
                                       {"rebuilding one door's tiles, share of building the village (for information)", "BM_DoorRebuild/iterations:10/real_time",
                                        "BM_VillageLoadBuildingTiles/iterations:2/real_time"}},
                                      3);
}
