// One tick of the population system over 10,000 registered stubs without pawns: probes pooled, the view moving 1 m
// to and fro each tick so that every importance is recomputed, nothing to spawn. The baseline is a plain loop over a vector of
// the same 10,000 records doing the same range, visibility-state, score and wanted tests and the same sort of the
// candidates, in the same binary. Allocations are counted over the ticks once the lists have grown.
#include "ActorStubDoubles.h"
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Core/ConsoleManager.h"
#include "Framework/Engine.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "PopulationSystemImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int32 Stubs = 10000;
constexpr float FrameTime = 1.0f / 60.0f;

// The stubs on a 100 x 100 grid 2 m apart around the origin: all within the far range of the view going to and fro.
FVector GridLocation(int32 Index) { return FVector((Index % 100 - 50) * 200.0, (Index / 100 - 50) * 200.0, 0.0); }

struct FBenchPopulation
{
    FBenchPopulation()
    {
        QSBenchmark::Engine();
        FConsoleManager::Get().FindVariable("pop.VisibilityComponentsPoolMaxSize")->Set("10000", EConsoleSetBy::Code);
        UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        Population = NewObject<UPopulationSystemImpl>(World);
        Population->SpawnVisibilityActor();
        Population->OnWorldBeginPlay(*World);
        // Past the pool's reuse delay, so that the stubs take pooled probes.
        QSBenchmark::Engine().Loop.TickFrames(6);
        for (int32 Index = 0; Index < Stubs; ++Index)
        {
            auto* Stub = NewObject<UTestActorStub>(World);
            Stub->Id = uint32(3 + 2 * Index);
            Stub->Location = GridLocation(Index);
            Population->RegisterStub(Stub);
            // Never resolvable: nothing to spawn.
            Population->Registry.at(Stub->Id).RecordFlags = 0;
        }
        Population->SetViewFrustum(FConvexVolume());
        Population->SetViewLocation(FVector());
        // The probes are handed out and the lists grow.
        for (int32 Tick = 0; Tick < 3; ++Tick)
            Step();
    }
    void Step()
    {
        View.X = View.X > 0.0 ? 0.0 : 100.0;
        Population->SetViewLocation(View);
        Population->Tick(FrameTime);
    }
    UPopulationSystemImpl* Population = nullptr;
    FVector View;
};

// The same work on plain records.
struct FPlainRecord
{
    FVector Location;
    float LastRenderTime = -1000.0f;
    float Importance = 0.0f;
    float Score = 0.0f;
    EVisibilityType Visibility = EVisibilityType::Unknown;
    uint8 SkipOrder = 0;
    uint8 SpawnRoll = 0;
    bool bResolvable = false;
};

struct FPlainPopulation
{
    FPlainPopulation()
    {
        Records.resize(Stubs);
        for (int32 Index = 0; Index < Stubs; ++Index)
            Records[size_t(Index)].Location = GridLocation(Index);
        Queue.reserve(Stubs);
    }
    void Step()
    {
        View.X = View.X > 0.0 ? 0.0 : 100.0;
        const double Far = 150.0 * 150.0;
        const double Near = 50.0 * 50.0;
        const double Now = 0.0;
        for (FPlainRecord& Record : Records)
        {
            const double X = (View.X - Record.Location.X) * 0.01;
            const double Y = (View.Y - Record.Location.Y) * 0.01;
            const double Z = (View.Z - Record.Location.Z) * 0.01;
            const double Planar = X * X + Y * Y;
            const double Vertical = Z * Z;
            const bool bInRange = std::max(Planar, Vertical) < Far;
            if (!bInRange)
            {
                Record.Visibility = EVisibilityType::NotVisibleAndNotSeenRecently;
                continue;
            }
            const double Since = Now - Record.LastRenderTime;
            Record.Visibility = Since <= 0.1 ? EVisibilityType::BecomesVisible
                                             : (Since < 1.0 ? EVisibilityType::NotVisibleButSeenRecently : EVisibilityType::NotVisibleAndNotSeenRecently);
            const double DistanceSquared = Planar + Vertical;
            Record.Score = UPopulationSystemImpl::ComputeVisibilityScore(Record.Visibility, DistanceSquared);
            Record.Importance = 1000.0f - float(std::max(Record.SkipOrder, Record.SpawnRoll)) - float(std::sqrt(Planar));
            const bool bWanted = DistanceSquared < Near || (DistanceSquared < Far && Record.Visibility == EVisibilityType::NotVisibleButSeenRecently);
            if (Record.bResolvable && bWanted)
                Queue.push_back(uint32(&Record - Records.data()));
        }
        std::sort(Queue.begin(), Queue.end(), [this](uint32 A, uint32 B) { return Records[B].Importance < Records[A].Importance; });
        Queue.clear();
    }
    std::vector<FPlainRecord> Records;
    std::vector<uint32> Queue;
    FVector View;
};

void BM_PopulationTick(benchmark::State& State)
{
    static FBenchPopulation Bench;
    QSAllocationCounter::FScope Allocations;
    int64 Ticks = 0;
    for (auto _ : State)
    {
        Bench.Step();
        ++Ticks;
    }
    State.counters["allocations per tick"] = double(Allocations.ThisThread()) / double(std::max<int64>(Ticks, 1));
}

void BM_PlainLoopBaseline(benchmark::State& State)
{
    static FPlainPopulation Plain;
    for (auto _ : State)
    {
        Plain.Step();
        benchmark::DoNotOptimize(Plain.Records.data());
    }
}

BENCHMARK(BM_PopulationTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopBaseline)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"population tick vs a plain loop", "BM_PopulationTick", "BM_PlainLoopBaseline", 1.5}});
}
