// The spline subsystem's frame with 500 emitters of 20 points each, meandering over a 100,000-unit square, and a
// listener walking across it. Against the same frame as a first version would write it: the segment distance test on
// every emitter's segments, without the box that rejects the far ones first. Heap allocations per tick are printed
// for both.
#include "AllocationCounter.h"
#include "Audio/AkAudioType.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAudioSplineEmitter.h"
#include "Subsystem/OstraAudioSplineSubsystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// An emitter whose script only counts what it is told.
class ABenchCountingSplineEmitter : public AOstraAudioSplineEmitter
{
    QS_CLASS(ABenchCountingSplineEmitter, AOstraAudioSplineEmitter)
public:
    // Entering and leaving share one counter, which is enough to compare how many transitions each
    // side reports.
    int64 Changes = 0;
    void OnPlayerEnteredProximity() override { ++Changes; }
    void OnPlayerLeftProximity() override { ++Changes; }
};
QS_IMPLEMENT_CLASS(ABenchCountingSplineEmitter, "Benchmarks")

namespace
{
// 500 emitters with 20 points have 19 segments each, so the baseline faces up to 9,500 segments a
// frame.
constexpr int32 NumEmitters = 500;
constexpr int32 PointsPerEmitter = 20;
constexpr double SquareSize = 100000.0;
constexpr float EventRadius = 2000.0f;
constexpr float FrameSeconds = 1.0f / 30.0f;

// One scene serves both benchmarks. They share the emitters, the listener and the frame number;
// only the record of which emitters are active is kept separately.
struct FSplineScene
{
    UWorld* World = nullptr;
    UOstraAudioSplineSubsystem* Subsystem = nullptr;
    ACharacter* Listener = nullptr;
    std::vector<ABenchCountingSplineEmitter*> Emitters;
    // The baseline's own active flags.
    std::vector<bool> BaselineActive;
    int64 Frame = 0;
    bool bReady = false;

    // Along the square's diagonal and back, 50 units a frame.
    void Walk()
    {
        ++Frame;
        // The position follows a triangle wave. Frame 2,000 reaches 100,000, the far end; frame
        // 3,000 gives 150,000, which folds back to 50,000; frame 4,000 wraps to 0 and starts
        // again.
        const double Along = std::fmod(double(Frame) * 50.0, 2.0 * SquareSize);
        const double At = Along < SquareSize ? Along : 2.0 * SquareSize - Along;
        Listener->SetActorLocation(FVector(At, At * 0.8, 0.0));
    }
    // A running total over both benchmarks, so callers have to take the difference between two
    // readings.
    int64 Changes() const
    {
        int64 Sum = 0;
        for (const ABenchCountingSplineEmitter* Emitter : Emitters)
            Sum += Emitter->Changes;
        return Sum;
    }
};

FSplineScene& Scene()
{
    // Built once, on first use. If the engine, the subsystem or the player controller is missing,
    // the scene comes back early with bReady still false, and RunTicks skips the benchmark.
    static FSplineScene Made = [] {
        FSplineScene S;
        S.World = QSBenchmark::Engine().bStarted ? QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld() : nullptr;
        S.Subsystem = S.World ? S.World->GetSubsystem<UOstraAudioSplineSubsystem>() : nullptr;
        APlayerController* Controller = S.World ? S.World->GetFirstPlayerController() : nullptr;
        if (!S.Subsystem || !Controller)
        {
            return S;
        }
        S.Listener = S.World->SpawnActor<ACharacter>();
        // Possession makes the listener the player's pawn. The baseline reads the same character
        // through S.Listener.
        Controller->Possess(S.Listener);
        auto* Event = NewObject<UAkAudioEvent>(S.World, nullptr, FName("Play_Bench_River"));
        // All emitters share this one event, so they all get the same attenuation radius.
        Event->MaxAttenuationRadius = EventRadius;
        std::mt19937 Random(179);
        std::uniform_real_distribution<double> Anywhere(0.0, SquareSize), Step(-1500.0, 1500.0);
        for (int32 Index = 0; Index < NumEmitters; ++Index)
        {
            const FVector Start(Anywhere(Random), Anywhere(Random), 0.0);
            const FTransform At(FQuat(), Start);
            // Spawning is deferred so that the spline points and the audio event are already set
            // when FinishSpawning completes the emitter.
            auto* Emitter = S.World->SpawnActorDeferred<ABenchCountingSplineEmitter>(ABenchCountingSplineEmitter::StaticClass(), At);
            auto* Spline = Cast<USplineComponent>(Emitter->AddComponentByClass(USplineComponent::StaticClass()));
            FVector Point;
            for (int32 P = 0; P < PointsPerEmitter; ++P)
            {
                Spline->Points.push_back(Point);
                // The points are offsets that start at the emitter's own position. Each step moves
                // up to 1,500 along X and Y but only 1,500 * 0.05 = 75 in height, so the spline
                // stays nearly flat.
                Point += FVector(Step(Random), Step(Random), Step(Random) * 0.05);
            }
            Cast<UOVAudioComponent>(Emitter->AddComponentByClass(UOVAudioComponent::StaticClass()))->AkAudioEvent = Event;
            Emitter->FinishSpawning(At);
            S.Emitters.push_back(Emitter);
        }
        S.BaselineActive.assign(S.Emitters.size(), false);
        // If some emitters were missing from the subsystem, it would have less to do than the
        // baseline and look faster than it is. The scene counts as ready only when all 500 are
        // registered.
        S.bReady = S.Subsystem->GetNumEmitters() == size_t(NumEmitters);
        return S;
    }();
    return Made;
}

// The first version's frame: every emitter's segments measured, near or far.
void BaselineTick(FSplineScene& S)
{
    const FVector Player = S.Listener->GetActorLocation();
    for (size_t Index = 0; Index < S.Emitters.size(); ++Index)
    {
        ABenchCountingSplineEmitter* Emitter = S.Emitters[Index];
        // Uses the emitter's own tube points and radius, so both sides judge the same geometry.
        const bool bInRange = OstraAudioSpline::IsWithinTube(Emitter->SplineTubePoints, Emitter->SplineTubeRadius, Player);
        // Only a change of state is reported. An emitter that stays in or out of range costs the
        // distance test and nothing more.
        if (bInRange != S.BaselineActive[Index])
        {
            S.BaselineActive[Index] = bInRange;
            bInRange ? Emitter->OnPlayerEnteredProximity() : Emitter->OnPlayerLeftProximity();
        }
    }
}

template <bool bMeasured>
void RunTicks(benchmark::State& State)
{
    FSplineScene& S = Scene();
    if (!S.bReady)
    {
        State.SkipWithError("the scene did not build");
        return;
    }
    // These untimed frames also let the side about to run catch up. The other benchmark may have
    // moved the listener far since this side's last tick, and the resulting burst of changes falls
    // here, before ChangesBefore is read.
    for (int32 Warm = 0; Warm < 30; ++Warm)
    {
        S.Walk();
        bMeasured ? S.Subsystem->Tick(FrameSeconds) : BaselineTick(S);
    }
    const int64 ChangesBefore = S.Changes();
    // Covers the whole loop, so anything Walk allocates is counted too, equally for both sides.
    const QSAllocationCounter::FScope Scope;
    for (auto _ : State)
    {
        // Moving the listener is left out of the time, because it is not part of either side's
        // frame.
        State.PauseTiming();
        S.Walk();
        State.ResumeTiming();
        if constexpr (bMeasured)
        {
            S.Subsystem->Tick(FrameSeconds);
        }
        else
        {
            BaselineTick(S);
        }
    }
    // Read after the loop, when the library's iteration count is final.
    State.counters["allocations_per_tick"] = benchmark::Counter(double(Scope.ThisThread()) / double(State.iterations()));
    State.counters["changes_per_tick"] = benchmark::Counter(double(S.Changes() - ChangesBefore) / double(State.iterations()));
}

void BM_SplineSubsystemTick(benchmark::State& State) { RunTicks<true>(State); }
void BM_EverySegmentBaseline(benchmark::State& State) { RunTicks<false>(State); }

BENCHMARK(BM_SplineSubsystemTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EverySegmentBaseline)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    // The names must match the two registered functions. The limit asks the subsystem's tick to
    // take at most a fifth of the baseline's time.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"spline subsystem tick vs testing every segment", "BM_SplineSubsystemTick", "BM_EverySegmentBaseline", 0.2}});
}
