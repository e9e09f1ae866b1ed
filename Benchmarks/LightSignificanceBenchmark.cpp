// The placed lights' shadow significance over 10,000 lights and two viewpoints per update, on the game thread and in
// 8 chunks on the task system, against the same rule looking its three console variables up by name on every call.
// The parallel results are checked against the serial ones once before timing; allocations are counted per update.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Core/ConsoleManager.h"
#include "Core/Tasks.h"
#include "Framework/Engine.h"
#include "Framework/LightComponent.h"
#include "Framework/World.h"
#include "World/QuillstoneLightBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int32 NumLights = 10000;
constexpr int32 NumChunks = 8;

using FSignificanceFunction = float (*)(UObject*, const FTransform&);

// The rule as a first version would write it: each variable found by name on every call.
float SignificanceByName(UObject* Light, const FTransform& Viewpoint)
{
    const auto* Component = Cast<ULightComponent>(Light);
    const auto* Owner = Component ? Cast<AQuillstoneLightBase>(Component->GetOwner()) : nullptr;
    if (!Owner)
    {
        return 0.0f;
    }
    const bool bGameThread = ConsoleThreads::ReadsGameThreadCopy();
    auto Read = [bGameThread](const char* Name, float Default) {
        const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
        return !Variable ? Default : bGameThread ? Variable->GetFloat() : Variable->GetFloatOnRenderThread();
    };
    const float Multiplier = Read("r.Shadow.ov.DistanceScaleMultiplier.Enable", 0.0f) > 0.0f ? Read("r.Shadow.ov.DistanceScaleMultiplier", 1.0f) : 1.0f;
    const float Range = Owner->ShadowCastingDistanceRatio * Component->MaxDrawDistance * Read("r.Shadow.DistanceScale", 1.0f) * Multiplier;
    const FVector View = Viewpoint.GetLocation();
    const FVector Place = Component->GetComponentLocation();
    const double DX = View.X - Place.X;
    const double DY = View.Y - Place.Y;
    return float(DX * DX + DY * DY) <= Range * Range ? 1.0f : 0.0f;
}

struct FLightScene
{
    std::vector<UObject*> Lights;
    FTransform Viewpoints[2] = {FTransform(FVector(0, 0, 0)), FTransform(FVector(40000, 30000, 500))};
    std::vector<float> Results;
    bool bReady = false;
};

// A grid of lights 100 apart, each with its own actor, in the benchmark engine's world.
FLightScene& Scene()
{
    static FLightScene Made = [] {
        FLightScene S;
        UWorld* World = QSBenchmark::Engine().bStarted ? QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld() : nullptr;
        if (!World)
        {
            return S;
        }
        FGameThreadQueue::SetGameThread();
        for (int32 I = 0; I < NumLights; ++I)
        {
            const FTransform At(FVector(double(I % 100) * 500.0, double(I / 100) * 500.0, 300.0));
            auto* Actor = World->SpawnActorDeferred<AQuillstoneLightBase>(nullptr, At);
            auto* Light = Cast<ULightComponent>(Actor->AddComponentByClass(ULightComponent::StaticClass()));
            Light->MaxDrawDistance = 2000.0f + float(I % 7) * 1000.0f;
            Actor->LightComponents.push_back(Light);
            Actor->FinishSpawning(At);
            S.Lights.push_back(Light);
        }
        S.Results.assign(size_t(NumLights), 0.0f);
        S.bReady = true;
        return S;
    }();
    return Made;
}

// The highest significance over the viewpoints, as the manager combines them.
void RateLight(FLightScene& S, FSignificanceFunction Function, int32 Index)
{
    float Best = 0.0f;
    for (const FTransform& Viewpoint : S.Viewpoints)
    {
        Best = std::max(Best, Function(S.Lights[size_t(Index)], Viewpoint));
    }
    S.Results[size_t(Index)] = Best;
}

void RateSerial(FLightScene& S, FSignificanceFunction Function)
{
    for (int32 Index = 0; Index < NumLights; ++Index)
    {
        RateLight(S, Function, Index);
    }
}

void RateParallel(FLightScene& S, FSignificanceFunction Function)
{
    FTasks::ParallelFor(NumLights, [&S, Function](int32 Index) { RateLight(S, Function, Index); }, NumLights / NumChunks);
}

// Once: the workers (reading the render-thread copies) rate every light as the game thread does.
bool ParallelMatchesSerial(FLightScene& S)
{
    static const bool bSame = [&S] {
        FConsoleManager::Get().SyncRenderThreadCopies();
        RateSerial(S, &AQuillstoneLightBase::CalculateShadowSignificance);
        const std::vector<float> Serial = S.Results;
        std::fill(S.Results.begin(), S.Results.end(), -1.0f);
        RateParallel(S, &AQuillstoneLightBase::CalculateShadowSignificance);
        const bool bEqual = Serial == S.Results;
        const auto Lit = std::count(Serial.begin(), Serial.end(), 1.0f);
        std::printf("parallel results %s the serial ones (%ld of %d lights significant)\n", bEqual ? "equal" : "DIFFER from", long(Lit), NumLights);
        return bEqual;
    }();
    return bSame;
}

void Run(benchmark::State& State, FSignificanceFunction Function, bool bParallel)
{
    FLightScene& S = Scene();
    if (!S.bReady || !ParallelMatchesSerial(S))
    {
        State.SkipWithError(S.bReady ? "the parallel results differ from the serial ones" : "the lights did not set up");
        return;
    }
    bParallel ? RateParallel(S, Function) : RateSerial(S, Function); // warm
    const QSAllocationCounter::FScope Scope;
    for (auto _ : State)
    {
        bParallel ? RateParallel(S, Function) : RateSerial(S, Function);
        benchmark::DoNotOptimize(S.Results.data());
    }
    State.counters["allocations_per_update"] = benchmark::Counter(double(Scope.AllThreads()) / double(State.iterations()));
}

void BM_LightSignificanceSerial(benchmark::State& State) { Run(State, &AQuillstoneLightBase::CalculateShadowSignificance, false); }
void BM_LightSignificanceParallel(benchmark::State& State) { Run(State, &AQuillstoneLightBase::CalculateShadowSignificance, true); }
void BM_ByNameSerial(benchmark::State& State) { Run(State, &SignificanceByName, false); }
void BM_ByNameParallel(benchmark::State& State) { Run(State, &SignificanceByName, true); }

BENCHMARK(BM_LightSignificanceSerial);
BENCHMARK(BM_ByNameSerial);
// Wall-clock time, since the parallel runs work on the workers.
BENCHMARK(BM_LightSignificanceParallel)->UseRealTime();
BENCHMARK(BM_ByNameParallel)->UseRealTime();
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"light significance vs lookups by name, game thread", "BM_LightSignificanceSerial", "BM_ByNameSerial", 0.1},
                                       {"light significance vs lookups by name, 8 chunks on the task system", "BM_LightSignificanceParallel/real_time",
                                        "BM_ByNameParallel/real_time", 0.1}});
}
