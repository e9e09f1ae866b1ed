// The AI's combat-path test between two agents over a fixed list of 1,000 pairs on the generated village, with thirty
// obstacle strips across its streets that dynamic obstacles mark, against raw Detour on the same mesh in the same
// binary: the nearest polygons, findPath then findStraightPath under a filter whose obstacle area costs 5.0, and the
// same partial and length checks written inline. Both answer alike, checked once before timing.
#include "BenchEngine.h"
#include "BenchProject.h"
#include "BenchmarkRatio.h"
#include "ActorStubDoubles.h"
#include "NavBenchVillage.h"
#include "Navigation/NavigationQueryFilter_CombatPathCheck.h"
#include "OstraAIStub.h"
#include "Core/Paths.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Object/ClassRegistration.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <random>
#include <vector>

// Both sides of the measurement draw on one world, which FCombatVillage builds on the first call
// to Village() and keeps for the whole run. Its constructor places the obstacles, builds the mesh,
// puts the agents on it, draws the pairs and copies the engine's filter into a Detour filter; the
// order matters, as later steps use what earlier ones made. main then compares both answers for
// each pair and goes on to the timed loops, which walk the same pairs, only when they agree.
class UCombatBenchStub : public TTestActorStub<UOstraAIStub>
{
    QS_CLASS(UCombatBenchStub, UOstraAIStub)
};
QS_IMPLEMENT_CLASS(UCombatBenchStub, "CombatPathTest")

namespace
{
constexpr int32 NumAgents = 200;
constexpr int32 NumPairs = 1000;
constexpr int32 NumStrips = 30;
// Long enough for most pairs in one quarter of the village, short for pairs across it.
constexpr double MaxLength = 8000.0;
// Used only to place the agents; the raw test searches with the mesh's own default extent instead.
const FVector QueryExtent(50.0, 50.0, 250.0);

// The constructor can give up half way, so NavMesh and Query may be null. Check bReady before
// using either.
struct FCombatVillage
{
    FCombatVillage()
    {
        if (!QSBenchmark::Engine().bStarted || !SavedDir.IsValid())
        {
            return;
        }
        FPaths::SetProjectSavedDir(SavedDir.Dir.string());
        UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        Scene.emplace(World);
        Scene->AddVillage();
        // Strips of 12 by 1.2 m lying along the streets between the rows of houses, marked as obstacles at run time.
        std::mt19937 Random(20261231);
        // One generator with a fixed seed feeds the strips, the agents' places and the pairs in
        // turn. An extra draw anywhere shifts everything drawn after it and so changes the pair
        // list.
        std::uniform_int_distribution<int32> Street(0, 8), Column(0, 9);
        for (int32 Index = 0; Index < NumStrips; ++Index)
        {
            // Column 3 and street 2 give (-3000, -4000). Two strips may draw the same place, so
            // fewer than 30 separate ones can result.
            const FVector Centre(-9000.0 + 2000.0 * Column(Random), -8000.0 + 2000.0 * Street(Random), 50.0);
            // The sizes are half extents: 600 and 60 units each way make the 12 by 1.2 m, and the
            // half height of 50 about a centre at 50 rests the strip on height 0.
            Scene->AddBox(Centre, FVector(600, 60, 50))->bDynamicObstacle = true;
        }
        Scene->System->Build();
        NavMesh = Scene->System->GetReadyNavData();
        if (!NavMesh)
        {
            std::fprintf(stderr, "the village has no navigation mesh\n");
            return;
        }
        for (int32 Index = 0; Index < NumAgents; ++Index)
        {
            auto* Stub = NewObject<UCombatBenchStub>(World);
            ACharacter* Pawn = World->SpawnActor<ACharacter>();
            Pawn->SetActorLocation(Scene->RandomPlace(*NavMesh, Random, QueryExtent));
            Stub->Pawn = Pawn;
            Stub->StubState |= UOstraAIStub::StubStateInitialized;
            Agents.push_back(Stub);
        }
        std::uniform_int_distribution<int32> Agent(0, NumAgents - 1);
        // Draws that pick one agent twice are thrown away, so the loop runs until 1,000 pairs are
        // kept. A pair may still occur twice, or once in each direction.
        while (Pairs.size() < size_t(NumPairs))
        {
            const int32 From = Agent(Random), To = Agent(Random);
            if (From != To)
            {
                Pairs.emplace_back(Agents[size_t(From)], Agents[size_t(To)]);
            }
        }
        const auto Filter = UNavigationQueryFilter::GetQueryFilter(*NavMesh, nullptr, UNavigationQueryFilter_CombatPathCheck::StaticClass());
        DetourFilter.setIncludeFlags(Filter->GetIncludeFlags());
        DetourFilter.setExcludeFlags(Filter->GetExcludeFlags());
        // The costs of all areas are copied, not just the obstacle's, so that both searches weigh
        // a route alike. It is a copy: later changes to the engine's filter do not reach it.
        for (int32 Area = 0; Area < FNavigationQueryFilter::MaxAreas; ++Area)
        {
            DetourFilter.setAreaCost(Area, Filter->GetAreaCost(uint8(Area)));
        }
        Query = dtAllocNavMeshQuery();
        // The raw query gets the mesh's own node limit. With a smaller one, long searches could
        // end early with a partial path and the answers would part.
        Query->init(NavMesh->GetRecastMesh(), NavMesh->MaxSearchNodes);
        bReady = true;
    }

    QSBenchmark::FTempDir SavedDir{"combatpath"};
    // Optional because the scene needs the game world, which the constructor has only after
    // checking that the engine started.
    std::optional<QSBenchmark::FNavVillageScene> Scene;
    ARecastNavMesh* NavMesh = nullptr;
    std::vector<UOstraAIStub*> Agents;
    std::vector<std::pair<const UOstraAIStub*, const UOstraAIStub*>> Pairs;
    dtQueryFilter DetourFilter;
    // Never freed: the program ends with it.
    dtNavMeshQuery* Query = nullptr;
    bool bReady = false;
};

FCombatVillage& Village()
{
    static FCombatVillage Instance;
    return Instance;
}

bool Ready(benchmark::State& State)
{
    if (!Village().bReady)
    {
        State.SkipWithError("the village was not built");
        return false;
    }
    return true;
}

// Raw Detour as a user of the library would write the test: a complete path of at least two points, no longer
// than the limit.
bool RawCombatPath(const FCombatVillage& V, const FVector& Start, const FVector& End)
{
    float StartPos[3], EndPos[3], Extent[3], StartOn[3], EndOn[3];
    QS::ToRecast(Start, StartPos);
    QS::ToRecast(End, EndPos);
    // Detour takes float positions in its own axes, so the extent is converted like the two
    // points.
    QS::ToRecast(V.NavMesh->GetDefaultQueryExtent(), Extent);
    dtPolyRef StartRef = 0, EndRef = 0;
    V.Query->findNearestPoly(StartPos, Extent, &V.DetourFilter, &StartRef, StartOn);
    V.Query->findNearestPoly(EndPos, Extent, &V.DetourFilter, &EndRef, EndOn);
    // A zero reference means that no polygon the filter accepts lies within the extent.
    if (!StartRef || !EndRef)
    {
        return false;
    }
    // Static buffers spare an allocation per call, but two calls must not overlap.
    static dtPolyRef Corridor[2048];
    static float Straight[2048 * 3];
    int Count = 0;
    // Detour also returns a path when the goal cannot be reached, ending at the polygon nearest to
    // it. Comparing the last polygon with EndRef is what turns such partial paths down.
    V.Query->findPath(StartRef, EndRef, StartOn, EndOn, &V.DetourFilter, Corridor, &Count, 2048);
    if (Count == 0 || Corridor[Count - 1] != EndRef)
    {
        return false;
    }
    int Points = 0;
    V.Query->findStraightPath(StartOn, EndOn, Corridor, Count, Straight, nullptr, nullptr, &Points, 2048, DT_STRAIGHTPATH_AREA_CROSSINGS);
    if (Points < 2)
    {
        return false;
    }
    double Length = 0.0;
    // Starts at 1 because each step measures back to the point before: three points give two
    // segments, between floats 0 and 3, then 3 and 6.
    for (int Index = 1; Index < Points; ++Index)
    {
        Length += double(dtVdist(&Straight[(Index - 1) * 3], &Straight[Index * 3]));
    }
    return Length <= MaxLength;
}

bool CheckSameAnswers()
{
    FCombatVillage& V = Village();
    int32 Mismatches = 0, Reachable = 0;
    for (size_t Index = 0; Index < V.Pairs.size(); ++Index)
    {
        const auto& [From, To] = V.Pairs[Index];
        const bool bOurs = OstraAICombatPath::TestCombatPathBetweenActors(From, To, MaxLength, false);
        const bool bRaw = RawCombatPath(V, From->GetPawn()->GetActorLocation(), To->GetPawn()->GetActorLocation());
        Reachable += bOurs;
        // The count rises only on a difference, and for all of them; just the first ten are
        // printed.
        if (bOurs != bRaw && ++Mismatches <= 10)
        {
            std::fprintf(stderr, "different answers: pair %d (ours %d, Detour's %d)\n", int32(Index), int32(bOurs), int32(bRaw));
        }
    }
    std::fprintf(stderr, "combat paths: %d of %d pairs pass, %d different answers\n", Reachable, int32(V.Pairs.size()), Mismatches);
    return Mismatches == 0;
}

void BM_TestCombatPathBetweenActors(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    int32 Passed = 0;
    for (auto _ : State)
    {
        for (const auto& [From, To] : Village().Pairs)
        {
            Passed += OstraAICombatPath::TestCombatPathBetweenActors(From, To, MaxLength, false);
        }
    }
    benchmark::DoNotOptimize(Passed);
    State.SetItemsProcessed(State.iterations() * NumPairs);
}

void BM_DetourCombatPath(benchmark::State& State)
{
    if (!Ready(State))
    {
        return;
    }
    const FCombatVillage& V = Village();
    int32 Passed = 0;
    for (auto _ : State)
    {
        // Held once for a whole pass, so its cost is spread over the 1,000 pairs.
        ARecastNavMesh::FReadScope Scope(*V.NavMesh);
        for (const auto& [From, To] : V.Pairs)
        {
            // The pawns' locations are read as the test reads them.
            Passed += RawCombatPath(V, From->GetPawn()->GetActorLocation(), To->GetPawn()->GetActorLocation());
        }
    }
    benchmark::DoNotOptimize(Passed);
    State.SetItemsProcessed(State.iterations() * NumPairs);
}

BENCHMARK(BM_TestCombatPathBetweenActors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetourCombatPath)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    // bReady is tested first, since the comparison would use a null mesh if the build had failed.
    if (!Village().bReady || !CheckSameAnswers())
    {
        std::fprintf(stderr, "the combat-path test and raw Detour answer differently\n");
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"TestCombatPathBetweenActors vs raw Detour", "BM_TestCombatPathBetweenActors", "BM_DetourCombatPath", 1.2}}, 5);
}
