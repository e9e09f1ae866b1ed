// 200 NPCs on the generated village each start one move of a fixed list: through the asynchronous move task (the
// searches run on the task system's workers, the answers are delivered as the game thread drains its queue) against
// the engine's synchronous move task doing the same moves. Measured is the game thread's CPU time from the first
// PerformMove to the last accepted request: the task starts plus the drains that deliver, not the workers' waits
// (thread CPU time, so that other work on a shared machine counts little).
// Every move gets the same path both ways (checked once). The asynchronous moves may cost the game thread at most 0.25
// times the synchronous ones. Release build (the README's build/bench): build/bench/Benchmarks/AsyncMoveTo prints the
// ratio last.
#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "AI/Tasks/AITask_MoveTo.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Core/Tasks.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "NavBenchVillage.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "VantrelAITask_AsyncMoveTo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace
{
constexpr int32 NumMovers = 200;

// The calling thread's CPU seconds so far.
double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
}

struct FMover
{
    ACharacter* Pawn = nullptr;
    AAIController* Controller = nullptr;
    FVector Start;
    FVector Goal;
};

struct FVillageMovers
{
    FVillageMovers()
    {
        if (!QSBenchmark::Engine().bStarted)
        {
            return;
        }
        World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        QSBenchmark::FNavVillageScene Scene(World);
        Scene.AddVillage();
        Scene.System->Build();
        Navigation = Scene.System;
        const ARecastNavMesh* Mesh = Scene.System->GetReadyNavData();
        if (!Mesh)
        {
            std::fprintf(stderr, "the village has no navigation mesh\n");
            return;
        }
        std::mt19937 Random(91);
        for (int32 Index = 0; Index < NumMovers; ++Index)
        {
            FMover Mover;
            Mover.Start = Scene.RandomPlace(*Mesh, Random, FVector(50, 50, 250));
            Mover.Goal = Scene.RandomPlace(*Mesh, Random, FVector(50, 50, 250));
            Mover.Pawn = World->SpawnActor<ACharacter>(nullptr, FTransform(Mover.Start + FVector(0, 0, 92)));
            Mover.Controller = World->SpawnActor<AAIController>();
            if (!Mover.Pawn || !Mover.Controller)
            {
                return;
            }
            Mover.Controller->Possess(Mover.Pawn);
            Movers.push_back(Mover);
        }
        bReady = SamePaths();
    }
    FAIMoveRequest RequestOf(const FMover& Mover) const { return FAIMoveRequest(Mover.Goal).SetAcceptanceRadius(20.0f); }
    // Every mover back at its start with no move.
    void Reset()
    {
        for (FMover& Mover : Movers)
        {
            Mover.Controller->GetPathFollowingComponent()->AbortMove(*Mover.Controller, FPathFollowingResultFlags::None);
            Mover.Pawn->SetActorLocation(Mover.Start + FVector(0, 0, 92));
        }
    }
    // The asynchronous moves: started, then delivered drain after drain until every one is accepted; answers the game
    // thread's CPU seconds, and the wall-clock seconds from the first start to the last acceptance in OutWall.
    double RunAsync(std::vector<UVantrelAITask_AsyncMoveTo*>& Tasks, double* OutWall = nullptr)
    {
        const auto First = std::chrono::steady_clock::now();
        double Spent = 0.0;
        double Begin = ThreadSeconds();
        for (const FMover& Mover : Movers)
        {
            auto* Task = UAITask::NewAITask<UVantrelAITask_AsyncMoveTo>(*Mover.Controller);
            Task->SetUp(*Mover.Controller, RequestOf(Mover));
            Task->ReadyForActivation();
            Tasks.push_back(Task);
        }
        // The frame's end, where the frame's searches start as one batch.
        Begin = ThreadSeconds();
        Navigation->OnFrameBoundary();
        Spent += ThreadSeconds() - Begin;
        for (;;)
        {
            bool bWaiting = false;
            for (const UVantrelAITask_AsyncMoveTo* Task : Tasks)
            {
                bWaiting |= Task->GetAsyncQueryId() != 0;
            }
            if (!bWaiting)
            {
                break;
            }
            FTasks::WaitUntilIdle();
            Begin = ThreadSeconds();
            FGameThreadQueue::Drain();
            Spent += ThreadSeconds() - Begin;
        }
        if (OutWall)
        {
            *OutWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - First).count();
        }
        return Spent;
    }
    double RunSync(std::vector<UAITask_MoveTo*>& Tasks)
    {
        const double Begin = ThreadSeconds();
        for (const FMover& Mover : Movers)
        {
            auto* Task = UAITask::NewAITask<UAITask_MoveTo>(*Mover.Controller);
            Task->SetUp(*Mover.Controller, RequestOf(Mover));
            Task->ReadyForActivation();
            Tasks.push_back(Task);
        }
        return ThreadSeconds() - Begin;
    }
    template <typename TTask>
    void EndAll(std::vector<TTask*>& Tasks)
    {
        for (TTask* Task : Tasks)
        {
            Task->EndTask();
        }
        Tasks.clear();
        QSBenchmark::Engine().Loop.Tick();
        Reset();
    }
    bool SamePaths()
    {
        std::vector<std::vector<FVector>> Sync;
        std::vector<UAITask_MoveTo*> SyncTasks;
        RunSync(SyncTasks);
        for (const FMover& Mover : Movers)
        {
            Sync.push_back(PointsOf(Mover));
        }
        EndAll(SyncTasks);
        std::vector<UVantrelAITask_AsyncMoveTo*> AsyncTasks;
        RunAsync(AsyncTasks);
        bool bSame = true;
        for (size_t Index = 0; Index < Movers.size(); ++Index)
        {
            bSame &= !Sync[Index].empty() && PointsOf(Movers[Index]) == Sync[Index];
        }
        EndAll(AsyncTasks);
        if (!bSame)
        {
            std::fprintf(stderr, "an asynchronous move walks another path than the synchronous one\n");
        }
        return bSame;
    }
    static std::vector<FVector> PointsOf(const FMover& Mover)
    {
        std::vector<FVector> Points;
        const UPathFollowingComponent* Following = Mover.Controller->GetPathFollowingComponent();
        if (Following && Following->GetPath())
        {
            for (const FNavPathPoint& Point : Following->GetPath()->PathPoints)
            {
                Points.push_back(Point.Location);
            }
        }
        return Points;
    }

    UWorld* World = nullptr;
    UNavigationSystemV1* Navigation = nullptr;
    std::vector<FMover> Movers;
    bool bReady = false;
};

FVillageMovers& Village()
{
    static FVillageMovers Instance;
    return Instance;
}

void BM_AsyncMoveTo(benchmark::State& State)
{
    FVillageMovers& Movers = Village();
    if (!Movers.bReady)
    {
        State.SkipWithError("no village movers");
        return;
    }
    std::vector<UVantrelAITask_AsyncMoveTo*> Tasks;
    double WallSeconds = 0.0;
    for (auto _ : State)
    {
        double Wall = 0.0;
        State.SetIterationTime(Movers.RunAsync(Tasks, &Wall));
        WallSeconds += Wall;
        State.PauseTiming();
        Movers.EndAll(Tasks);
        State.ResumeTiming();
    }
    // The wall clock includes the workers' searches the game thread does not wait for.
    State.counters["wall_ms"] = benchmark::Counter(WallSeconds * 1000.0 / double(State.iterations()));
}

void BM_SyncMoveTo(benchmark::State& State)
{
    FVillageMovers& Movers = Village();
    if (!Movers.bReady)
    {
        State.SkipWithError("no village movers");
        return;
    }
    std::vector<UAITask_MoveTo*> Tasks;
    for (auto _ : State)
    {
        State.SetIterationTime(Movers.RunSync(Tasks));
        State.PauseTiming();
        Movers.EndAll(Tasks);
        State.ResumeTiming();
    }
}

BENCHMARK(BM_AsyncMoveTo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncMoveTo)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"200 moves' game-thread time: asynchronous vs synchronous path search", "BM_AsyncMoveTo/manual_time", "BM_SyncMoveTo/manual_time", 0.25}});
}
