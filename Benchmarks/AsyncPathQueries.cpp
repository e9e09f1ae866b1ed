// 30 environment queries of 100 items each, scored by path cost from their querier on the navigation benchmarks'
// generated village (NavBenchVillage.h): run through the asynchronous path test (searches on the navigation workers,
// results taken each frame) against the same queries with the engine's synchronous path test, both through the
// query manager's frames. Every item gets the same score in both (checked once before timing). Measured is the game
// thread's time (CPU time) from the first query step to the last finish. The target (at most 0.3 of the synchronous
// run's) counts the queries' own game-thread work: each run's time less that of as many frames without queries,
// which the world spends with or without them; the whole spans are printed beside it. Prints the frames each run
// took. Release build (the README's build/bench): build/bench/Benchmarks/AsyncPathQueries.
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_SimpleGrid.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Core/ConsoleManager.h"
#include "EQS/OstraAIEnvQueryTest_AsyncPathfinding.h"
#include "NavBenchVillage.h"
#include "Framework/Actor.h"
#include "Framework/Engine.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <thread>
#include <time.h>
#include <tuple>
#include <vector>

namespace
{
constexpr int32 Queries = 30;
// 10 points a side, 10 m apart (floor(2 × 4500 / 1000) + 1): paths across streets and round houses.
constexpr float GridHalfSize = 4500.0f;
constexpr float GridSpace = 1000.0f;
// Between two frames the game thread waits as a frame's other work would take it (not counted as its time).
constexpr auto FrameGap = std::chrono::microseconds(500);
constexpr int32 MaxFrames = 5000;

struct FScored
{
    FVector Location;
    float Score = 0.0f;
    bool operator<(const FScored& Other) const { return std::tie(Location.X, Location.Y, Location.Z) < std::tie(Other.Location.X, Other.Location.Y, Other.Location.Z); }
};

struct FVillage
{
    UWorld* World = nullptr;
    UEnvQueryManager* Manager = nullptr;
    UEnvQuery* AsyncQuery = nullptr;
    UEnvQuery* SyncQuery = nullptr;
    std::vector<AActor*> Queriers;
    std::optional<QSBenchmark::FNavVillageScene> Scene;
    bool bReady = false;

    FVillage()
    {
        if (!QSBenchmark::Engine().bStarted)
        {
            return;
        }
        World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World);
        Manager = UEnvQueryManager::GetCurrent(World);
        if (!Navigation || !Manager)
        {
            std::fprintf(stderr, "the world has no navigation system or query manager\n");
            return;
        }
        Scene.emplace(World);
        Scene->AddVillage();
        Navigation->Build();
        if (!Navigation->GetReadyNavData())
        {
            std::fprintf(stderr, "the village has no navigation mesh\n");
            return;
        }
        // The queriers stand beside houses spread over the village, so that their grids cover street, walls and room.
        for (int32 Index = 0; Index < Queries; ++Index)
        {
            const FVector House(-9000.0 + 2000.0 * (Index % 10), -9000.0 + 6000.0 * (Index / 10), 0.0);
            AActor* Querier = World->SpawnActor<AActor>();
            Querier->SetRootComponent(Cast<USceneComponent>(Querier->AddComponentByClass(USceneComponent::StaticClass())));
            Querier->SetActorLocation(House + FVector(800.0, 0.0, 0.0));
            Queriers.push_back(Querier);
        }
        AsyncQuery = MakeQuery(NewObject<UOstraAIEnvQueryTest_AsyncPathfinding>(World));
        SyncQuery = MakeQuery(NewObject<UEnvQueryTest_Pathfinding>(World));
        bReady = true;
    }
    UEnvQuery* MakeQuery(UEnvQueryTest_Pathfinding* Test) const
    {
        auto* Query = NewObject<UEnvQuery>(World);
        auto* Grid = NewObject<UEnvQueryGenerator_SimpleGrid>(Query);
        Grid->GridSize.DefaultValue = GridHalfSize;
        Grid->SpaceBetween.DefaultValue = GridSpace;
        Query->Generator = Grid;
        Test->TestMode = EEnvTestPathfinding::PathCost;
        Test->TestPurpose = EEnvTestPurpose::Score;
        Query->Tests = {Test};
        return Query;
    }
    // Starts every query and runs frames until all have finished; answers the frames taken and fills each
    // query's items by location.
    int32 RunAll(UEnvQuery* Query, std::vector<std::vector<FScored>>* OutScores) const
    {
        int32 Finished = 0;
        std::vector<std::vector<FScored>> Scores(Queriers.size());
        for (size_t Index = 0; Index < Queriers.size(); ++Index)
        {
            Manager->RunQuery(FEnvQueryRequest(Query, Queriers[Index]), EEnvQueryRunMode::AllMatching,
                              [&, Index](std::shared_ptr<FEnvQueryResult> Result) {
                                  ++Finished;
                                  for (int32 Item = 0; Result && Item < int32(Result->Items.size()); ++Item)
                                  {
                                      Scores[Index].push_back({Result->GetItemAsLocation(Item), Result->GetItemScore(Item)});
                                  }
                              });
        }
        int32 Frames = 0;
        while (Finished < int32(Queriers.size()) && Frames < MaxFrames)
        {
            // The loop's frame: the search results queued for the game thread, then the world.
            QSBenchmark::Engine().Loop.Tick();
            ++Frames;
            std::this_thread::sleep_for(FrameGap);
        }
        if (OutScores)
        {
            for (std::vector<FScored>& Items : Scores)
            {
                std::sort(Items.begin(), Items.end());
            }
            *OutScores = std::move(Scores);
        }
        return Finished == int32(Queriers.size()) ? Frames : -1;
    }
};

FVillage& Village()
{
    static FVillage Instance;
    return Instance;
}

// Both runs score every item alike; printed once, with the frames each took.
bool CheckSameScores()
{
    static const bool bSame = [] {
        std::vector<std::vector<FScored>> Async, Sync;

        const int32 AsyncFrames = Village().RunAll(Village().AsyncQuery, &Async);
        const int32 SyncFrames = Village().RunAll(Village().SyncQuery, &Sync);
        size_t Items = 0;
        bool bEqual = AsyncFrames > 0 && SyncFrames > 0 && Async.size() == Sync.size();
        for (size_t Index = 0; bEqual && Index < Async.size(); ++Index)
        {
            bEqual = Async[Index].size() == Sync[Index].size();
            for (size_t Item = 0; bEqual && Item < Async[Index].size(); ++Item)
            {
                bEqual = Async[Index][Item].Location == Sync[Index][Item].Location && Async[Index][Item].Score == Sync[Index][Item].Score;
            }
            Items += Async[Index].size();
        }
        std::printf("asynchronous run: %d frames, synchronous run: %d frames, %zu items, scores %s\n", AsyncFrames, SyncFrames, Items,
                    bEqual ? "equal" : "DIFFER");
        return bEqual;
    }();
    return bSame;
}

void RunQueries(benchmark::State& State, UEnvQuery* Query)
{
    if (!Village().bReady || !CheckSameScores())
    {
        State.SkipWithError("the village is not ready or the two runs score differently");
        return;
    }
    int32 Frames = 0;
    for (auto _ : State)
    {
        Frames = Village().RunAll(Query, nullptr);
        if (Frames < 0)
        {
            State.SkipWithError("a query did not finish");
            return;
        }
    }
    State.counters["frames"] = double(Frames);
}

double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
}

void RunFramesAlone(int32 Frames)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        QSBenchmark::Engine().Loop.Tick();
        std::this_thread::sleep_for(FrameGap);
    }
}

// The game thread's time for the queries alone: a run's, less that of as many frames right after without queries.
void RunQueriesOwnWork(benchmark::State& State, UEnvQuery* Query)
{
    if (!Village().bReady || !CheckSameScores())
    {
        State.SkipWithError("the village is not ready or the two runs score differently");
        return;
    }
    int32 Frames = 0;
    for (auto _ : State)
    {
        const double Start = ThreadSeconds();
        Frames = Village().RunAll(Query, nullptr);
        const double Run = ThreadSeconds() - Start;
        if (Frames < 0)
        {
            State.SkipWithError("a query did not finish");
            return;
        }
        const double FramesStart = ThreadSeconds();
        RunFramesAlone(Frames);
        State.SetIterationTime(std::max(1e-9, Run - (ThreadSeconds() - FramesStart)));
    }
    State.counters["frames"] = double(Frames);
}

void BM_AsyncPathQueries(benchmark::State& State) { RunQueries(State, Village().AsyncQuery); }
void BM_AsyncPathQueriesOwnWork(benchmark::State& State) { RunQueriesOwnWork(State, Village().AsyncQuery); }
void BM_SyncPathQueriesOwnWork(benchmark::State& State) { RunQueriesOwnWork(State, Village().SyncQuery); }
// As many frames as the asynchronous run takes, without queries: what of its time the frames alone cost.
void BM_AsyncRunFramesAlone(benchmark::State& State)
{
    if (!Village().bReady || !CheckSameScores())
    {
        State.SkipWithError("the village is not ready or the two runs score differently");
        return;
    }
    const int32 Frames = Village().RunAll(Village().AsyncQuery, nullptr);
    for (auto _ : State)
    {
        RunFramesAlone(Frames);
    }
    State.counters["frames"] = double(Frames);
}
void BM_SyncPathQueriesBaseline(benchmark::State& State) { RunQueries(State, Village().SyncQuery); }
} // namespace

BENCHMARK(BM_AsyncPathQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncPathQueriesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsyncRunFramesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsyncPathQueriesOwnWork)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncPathQueriesOwnWork)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"asynchronous path test vs synchronous, the queries' own game-thread work", "BM_AsyncPathQueriesOwnWork/manual_time",
                                        "BM_SyncPathQueriesOwnWork/manual_time", 0.3},
                                       {"asynchronous path test vs synchronous, whole game-thread span", "BM_AsyncPathQueries", "BM_SyncPathQueriesBaseline"},
                                       {"the asynchronous run's frames alone vs synchronous", "BM_AsyncRunFramesAlone", "BM_SyncPathQueriesBaseline"}});
}
