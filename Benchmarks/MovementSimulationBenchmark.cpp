// 256 characters of the locomotion movement walking with steady input over a floor with steps and a ramp, frame
// after frame at 1/60 s (every 120 frames they start again). Baseline: "ov.movement.async" 0, every character's
// game-thread step in turn. Measured: the default schedule ("ov.movement.async" 3, mode 0: worker tasks launched
// after physics and handed back next frame) and mode 3 (worker tasks waited for within the frame). Wall-clock frame
// times, since the point is the work moved off the game thread, with a fixed number of workers (8; --workers=N).
// It prints the worker count and the heap allocations per character step after warm-up.
// Release build (the README's build/bench): build/bench/Benchmarks/MovementSimulationBenchmark prints the ratios last.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "Framework/BoxComponent.h"
#include "Framework/Engine.h"
#include "Framework/Character.h"
#include "Framework/EngineLoop.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace
{
class ABenchWalker : public ACharacter
{
    QS_CLASS(ABenchWalker, ACharacter)
};

const bool bReplacedMovement = ACharacter::SetDefaultSubobjectClass<ABenchWalker, UOstraCharacterMovement>(ACharacter::CharacterMovementComponentName);

constexpr int32 NumCharacters = 256;
constexpr int32 FramesPerRun = 120;
constexpr float FrameTime = 1.0f / 60.0f;

// The engine on the test project's empty map, the course, and the walkers spawned with the selection given.
class FBenchScene
{
public:
    explicit FBenchScene(const char* Selection)
    {
        FConsoleManager::Get().FindVariable("ov.movement.async")->Set(Selection);
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
        FConfigCache::Get().Reset();
        FString Error;
        bStarted = bReplacedMovement && Loop.Init("", Error) && Loop.LoadMap("/Game/Maps/Empty", Error);
        if (!bStarted)
        {
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
            return;
        }
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        const double Width = 80.0 * NumCharacters;
        AddBox(World, FVector(1000, Width * 0.5, -50), FVector(2000, Width * 0.5 + 100, 50), 0.0);
        AddBox(World, FVector(300, Width * 0.5, 10), FVector(60, Width * 0.5 + 100, 10), 0.0);
        AddBox(World, FVector(700, Width * 0.5, -10), FVector(150, Width * 0.5 + 100, 40), -12.0);
        AddBox(World, FVector(1100, Width * 0.5, 15), FVector(60, Width * 0.5 + 100, 15), 0.0);
        for (int32 Index = 0; Index < NumCharacters; ++Index)
        {
            const FVector At = Start(Index);
            auto* Walker = Cast<ABenchWalker>(World->SpawnActor(ABenchWalker::StaticClass(), FTransform(At)));
            Walker->GetCharacterMovement()->bRunPhysicsWithNoController = true;
            Walkers.push_back(Walker);
        }
    }
    ~FBenchScene()
    {
        if (bStarted)
        {
            Loop.Exit();
        }
        FConsoleManager::Get().FindVariable("ov.movement.async")->ResetToDefault();
        FConsoleManager::Get().FindVariable("ov.movement.asyncmode")->ResetToDefault();
    }
    static FVector Start(int32 Index) { return FVector(0, 80.0 * Index, 92); }
    void Frame()
    {
        for (ABenchWalker* Walker : Walkers)
            Walker->AddMovementInput(FVector(1, 0, 0), 1.0f, true);
        Loop.GetEngine()->GetGameWorld()->Tick(ELevelTick::LEVELTICK_All, FrameTime);
        if (++FrameInRun == FramesPerRun)
        {
            Restart();
        }
    }
    void Restart()
    {
        FrameInRun = 0;
        for (int32 Index = 0; Index < NumCharacters; ++Index)
        {
            Walkers[Index]->SetActorLocation(Start(Index));
            auto* Movement = Cast<UOstraCharacterMovement>(Walkers[Index]->GetCharacterMovement());
            Movement->Velocity = FVector();
            Movement->bAsyncStepSuppressed = true;
            Movement->bAsyncSkipNextStep = true;
        }
    }

    FEngineLoop Loop;
    bool bStarted = false;
    std::vector<ABenchWalker*> Walkers;
    int32 FrameInRun = 0;

private:
    static void AddBox(UWorld* World, const FVector& Centre, const FVector& Extent, double PitchDegrees)
    {
        AActor* Actor = World->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat::FromAxisAngle(FVector(0, 1, 0), PitchDegrees * std::numbers::pi / 180.0), Centre));
    }
};

void RunFrames(benchmark::State& State, const char* Selection, const char* Mode)
{
    FConsoleManager::Get().FindVariable("ov.movement.asyncmode")->Set(Mode);
    FBenchScene Scene(Selection);
    if (!Scene.bStarted)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    // Warm-up: one run, so that every record and list has its allocations.
    for (int32 Frame = 0; Frame < FramesPerRun; ++Frame)
        Scene.Frame();
    const QSAllocationCounter::FScope Allocations;
    long long Frames = 0;
    for (auto _ : State)
    {
        Scene.Frame();
        ++Frames;
    }
    const double Steps = double(Frames) * NumCharacters;
    State.counters["allocations_per_character_step"] = benchmark::Counter(double(Allocations.AllThreads()) / Steps);
    State.counters["workers"] = benchmark::Counter(double(FTasks::NumWorkers()));
}

void BM_GameThreadSteps(benchmark::State& State) { RunFrames(State, "0", "0"); }
void BM_AsyncMode0(benchmark::State& State) { RunFrames(State, "3", "0"); }
void BM_AsyncMode3(benchmark::State& State) { RunFrames(State, "3", "3"); }

BENCHMARK(BM_GameThreadSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsyncMode0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsyncMode3)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

QS_IMPLEMENT_CLASS(ABenchWalker, "MovementSimulationBenchmark")

int main(int Argc, char** Argv)
{
    // The schedule's gain depends on how many workers share the steps: measured at a fixed count (--workers=N to
    // change it; the target holds at the fixed count only), whatever the machine's default pool would be.
    constexpr int32 FixedWorkers = 8;
    int32 Workers = FixedWorkers;
    int Kept = 1;
    for (int Index = 1; Index < Argc; ++Index)
    {
        if (std::strncmp(Argv[Index], "--workers=", 10) == 0)
            Workers = std::max(1, std::atoi(Argv[Index] + 10));
        else
            Argv[Kept++] = Argv[Index];
    }
    Argc = Kept;
    if (!FTasks::SetNumWorkers(Workers))
        std::fprintf(stderr, "the task pool started before its worker count was set\n");
    std::printf("workers: %d, hardware threads: %u\n", int(FTasks::NumWorkers()), std::thread::hardware_concurrency());
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"frame time, default schedule (mode 0) vs game-thread steps", "BM_AsyncMode0/real_time", "BM_GameThreadSteps/real_time",
                                        FTasks::NumWorkers() == FixedWorkers ? 0.45 : 0.0},
                                       {"frame time, mode 3 vs game-thread steps", "BM_AsyncMode3/real_time", "BM_GameThreadSteps/real_time"}});
}
