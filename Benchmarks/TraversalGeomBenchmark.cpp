// The shadowstep aim step on the bundled traversal test scene, one time-sliced run at the default sweep
// threshold against the same step without time slicing, and the bending-surface normal against the flat one.
// Release build (the README's build/bench): build/bench/Benchmarks/TraversalGeomBenchmark prints the ratios last.
#include "BenchmarkRatio.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Core/ConsoleManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "TraversalBenchScene.h"

#include <benchmark/benchmark.h>

#include <climits>

namespace
{
// The shadowstep of the benchmark: fixed ranges in place of the player's attributes.
class UBenchShadowstepComponent : public UQSCharacterShadowstepComponent
{
    QS_CLASS(UBenchShadowstepComponent, UQSCharacterShadowstepComponent)
public:
    FShadowstepAimCapture& StageAimCapture() { return AimWork.AimCapture; }

protected:
    void ReadShadowstepRanges(float& OutHorizontal, float& OutUp, float& OutDown) const override
    {
        OutHorizontal = 3000.0f;
        OutUp = OutDown = 1500.0f;
    }
};

// The traversal test scene with the player standing before the cliff.
class FBenchScene : public FTraversalBenchScene
{
public:
    FBenchScene()
    {
        if (!bStarted)
        {
            return;
        }
        Player = World->SpawnActor<ACharacter>(nullptr, FTransform(FVector(1900, 0, 90.02)));
        Player->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        Player->SetActorLocation(FVector(1900, 0, 90.02));
        Player->AddComponentByClass(UQSCharacterAntiGravComponent::StaticClass());
        Shadowstep = Cast<UBenchShadowstepComponent>(Player->AddComponentByClass(UBenchShadowstepComponent::StaticClass()));
    }
    // The aim at the cliff's face, captured as the game thread would.
    void Capture() const
    {
        Shadowstep->CaptureAimInputs();
        Shadowstep->StageAimCapture().CameraLocation = FVector(1900, 0, 150);
        Shadowstep->StageAimCapture().ControlRotation = (FVector(2300, 0, 600) - FVector(1900, 0, 150)).Rotation();
        Shadowstep->StageAimCapture().bCanActivateAntiGrav = true;
    }

    ACharacter* Player = nullptr;
    UBenchShadowstepComponent* Shadowstep = nullptr;
};

FBenchScene& Scene()
{
    static FBenchScene Instance;
    return Instance;
}

void RunAimSteps(benchmark::State& State, int32 Threshold)
{
    FBenchScene& S = Scene();
    if (!S.bStarted)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable("ov.ShadowstepAim.SweepThreshold");
    Variable->Set(std::to_string(Threshold));
    S.Capture();
    int64 Sweeps = 0;
    for (auto _ : State)
    {
        // One run: the step starts and goes on until it suspends or publishes.
        S.Shadowstep->RunAimTask();
        Sweeps += S.Shadowstep->GetAimWork().AimTraceSet.Num();
    }
    Variable->Set("400");
    State.counters["sweeps_per_run"] = benchmark::Counter(double(Sweeps) / double(State.iterations()));
}

void BM_AimStepSlicedRun(benchmark::State& State) { RunAimSteps(State, 400); }
void BM_AimStepUnsliced(benchmark::State& State) { RunAimSteps(State, INT_MAX); }

void RunSurfaceNormal(benchmark::State& State, bool bBending)
{
    FBenchScene& S = Scene();
    if (!S.bStarted)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    FOstraGeomProcessor Geom;
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(30.0f, 90.0f);
    for (auto _ : State)
    {
        Geom.Reset(S.World, 0.71f);
        Geom.Trace(FVector(1900, 0, 600), FVector(2400, 0, 600), FCollisionShape::MakeSphere(30.0f));
        FVector Location, Normal;
        const bool bFound = bBending ? Geom.FindSurfaceNormal(Capsule, 0, Location, Normal) : Geom.FindSurfaceNormalSimple(Capsule, 0, Location, Normal, 70.0f);
        benchmark::DoNotOptimize(bFound);
        benchmark::DoNotOptimize(Normal);
    }
}

void BM_FindSurfaceNormal(benchmark::State& State) { RunSurfaceNormal(State, true); }
void BM_FindSurfaceNormalSimple(benchmark::State& State) { RunSurfaceNormal(State, false); }

BENCHMARK(BM_AimStepSlicedRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimStepUnsliced)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindSurfaceNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindSurfaceNormalSimple)->Unit(benchmark::kMicrosecond);
} // namespace

QS_IMPLEMENT_CLASS(UBenchShadowstepComponent, "TraversalGeomBenchmark")

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"aim step: one run at the default sweep threshold vs the whole step unsliced", "BM_AimStepSlicedRun",
                                        "BM_AimStepUnsliced"},
                                       {"surface normal: bending vote vs flat test", "BM_FindSurfaceNormal", "BM_FindSurfaceNormalSimple"}});
}
