// A plain path query through the road navigation mesh's road-aware search (every roads console variable at 0, a
// querier without road options) against the recast mesh's own search called directly, on the same mesh and the
// same 1,000 seeded pairs: a 40 by 40 m floor with a grid of pillars, built by Recast. Both answer the same points,
// checked once before timing; the road layer may cost at most 1.05 times the plain search. Release build (the
// README's build/bench): build/bench/Benchmarks/RoadNavMeshQuery prints the ratio last.
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "OstraRoadsNavMesh.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr int32 NumPairs = 1000;

struct FPillarField
{
    FPillarField()
    {
        if (!QSBenchmark::Engine().bStarted)
        {
            return;
        }
        World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(World);
        AddBox(FVector(0, 0, -50), FVector(2000, 2000, 50));
        for (int32 Row = -4; Row <= 4; ++Row)
        {
            for (int32 Column = -4; Column <= 4; ++Column)
            {
                AddBox(FVector(400.0 * Column + 200.0 * (Row % 2), 400.0 * Row, 100), FVector(60, 60, 100));
            }
        }
        System->Build();
        Mesh = World->SpawnActor<AOstraRoadsNavMesh>();
        FString Error;
        if (!Mesh || !Mesh->RebuildAll(System->GetNavOctree(), Error) || !Mesh->IsReady())
        {
            std::fprintf(stderr, "the pillar field has no road navigation mesh: %s\n", Error.c_str());
            return;
        }
        Querier = NewObject<UObject>(World);
        std::mt19937 Random(69);
        std::uniform_real_distribution<double> Coordinate(-1900.0, 1900.0);
        const auto Place = [&] {
            for (;;)
            {
                FNavLocation Projected;
                if (Mesh->ProjectPoint(FVector(Coordinate(Random), Coordinate(Random), 0.0), Projected))
                    return Projected.Location;
            }
        };
        for (int32 Index = 0; Index < NumPairs; ++Index)
        {
            FPathFindingQuery Query;
            Query.NavData = Mesh;
            Query.Querier = Querier;
            Query.StartLocation = Place();
            Query.EndLocation = Place();
            Queries.push_back(Query);
        }
        for (const FPathFindingQuery& Query : Queries)
        {
            const FPathFindingResult Roads = AOstraRoadsNavMesh::FindPathWithRoads(Agent, Query);
            const FPathFindingResult Recast = ARecastNavMesh::FindPath(Agent, Query);
            if (Roads.Result != Recast.Result || !Roads.Path != !Recast.Path || (Roads.Path && Roads.Path->PathPoints.size() != Recast.Path->PathPoints.size()))
            {
                std::fprintf(stderr, "the road-aware search answers otherwise than the recast search\n");
                return;
            }
            for (size_t Point = 0; Roads.Path && Point < Roads.Path->PathPoints.size(); ++Point)
            {
                if (!Roads.Path->PathPoints[Point].Location.Equals(Recast.Path->PathPoints[Point].Location, 1e-6))
                {
                    std::fprintf(stderr, "the road-aware search answers other points than the recast search\n");
                    return;
                }
            }
        }
        bReady = true;
    }
    void AddBox(const FVector& Centre, const FVector& Extent) const
    {
        auto* Box = Cast<UBoxComponent>(World->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
    }

    UWorld* World = nullptr;
    AOstraRoadsNavMesh* Mesh = nullptr;
    UObject* Querier = nullptr;
    FNavAgentProperties Agent;
    std::vector<FPathFindingQuery> Queries;
    bool bReady = false;
};

FPillarField& Field()
{
    static FPillarField Instance;
    return Instance;
}

template <typename FSearch>
void RunPairs(benchmark::State& State, FSearch&& Search)
{
    FPillarField& Pillars = Field();
    if (!Pillars.bReady)
    {
        State.SkipWithError("no pillar field");
        return;
    }
    for (auto _ : State)
    {
        for (const FPathFindingQuery& Query : Pillars.Queries)
        {
            benchmark::DoNotOptimize(Search(Pillars.Agent, Query));
        }
    }
}

void BM_RoadNavMeshQuery(benchmark::State& State) { RunPairs(State, &AOstraRoadsNavMesh::FindPathWithRoads); }
void BM_RecastFindPath(benchmark::State& State) { RunPairs(State, &ARecastNavMesh::FindPath); }

BENCHMARK(BM_RoadNavMeshQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecastFindPath)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"a plain query through the road-aware search vs the recast search", "BM_RoadNavMeshQuery", "BM_RecastFindPath", 1.05}});
}
