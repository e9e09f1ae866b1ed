// The voice manager's end of frame over 1,000, 5,000 and 20,000 tracked audio components: each plays one finite
// event and a third one infinite event more, all with a radius of 3,000 cm; the listener stands in the middle of a
// square of 100,000 cm, about 5 % of the components within reach of it (the rest anywhere else in the square).
// Obstruction is on, so the components in range trace their rays (done by the world tick between two frames, not
// timed). Measured: the update as the game runs it, out-of-range components virtual, advancing only their timing.
// Baseline: the same update with virtualisation off, every component real, so that every one sends its position and
// its Doppler parameter. Also printed: the sound-engine calls and the heap allocations per frame of both (the
// allocations of the timed update only, every thread).
#include "AllocationCounter.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "OVVoiceManager.h"
#include "Object/Object.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr double HalfSquare = 50000.0;
constexpr float Radius = 3000.0f;

struct FVoiceBench
{
    std::vector<UOVAudioComponent*> Components;

    FVoiceBench(int32 Count, bool bVirtualise)
    {
        QSBenchmark::FBenchEngine& Engine = QSBenchmark::Engine();
        UWorld* World = Engine.Loop.GetEngine()->GetGameWorld();
        UOVVoiceManager* Manager = GetOVVoiceManager();
        FAkAudioDevice::Get()->ResetForTests();
        // A Doppler parameter, so that a real component playing sends one every frame.
        Manager->DopplerRtpcID = FAkAudioDevice::GetIDFromString("Doppler");
        auto* Finite = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("Play_BenchFinite"));
        Finite->MaximumDuration = 1e6f;
        Finite->MaxAttenuationRadius = Radius;
        auto* Infinite = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("Play_BenchLoop"));
        Infinite->IsInfinite = true;
        Infinite->MaxAttenuationRadius = Radius;
        std::mt19937 Random(1234);
        std::uniform_real_distribution<double> Unit(0.0, 1.0);
        for (int32 Index = 0; Index < Count; ++Index)
        {
            FVector Location;
            if (Index % 20 == 0)
            {
                const double Angle = Unit(Random) * 6.283185307;
                const double Distance = std::sqrt(Unit(Random)) * double(Radius) * 0.95;
                Location = FVector(std::cos(Angle) * Distance, std::sin(Angle) * Distance, 0.0);
            }
            else
            {
                do
                {
                    Location = FVector((Unit(Random) * 2.0 - 1.0) * HalfSquare, (Unit(Random) * 2.0 - 1.0) * HalfSquare, 0.0);
                } while (Location.Size() <= double(Radius));
            }
            auto* Component = NewObject<UOVAudioComponent>(World);
            Component->SetCanBeVirtualised(bVirtualise);
            Component->SetObstructionEnabled(true);
            Component->SetOcclusionRefreshInterval(0.2f);
            Component->DopplerScale = 1.0f;
            Component->SetWorldLocation(Location);
            Component->RegisterComponent();
            Component->PostAudioEvent(Finite);
            if (Index % 3 == 0)
            {
                Component->PostAudioEvent(Infinite);
            }
            Components.push_back(Component);
        }
        // Warm: every list at its working size, every periodic step done once.
        for (int32 Frame = 0; Frame < 30; ++Frame)
        {
            Step();
        }
    }
    ~FVoiceBench()
    {
        for (UOVAudioComponent* Component : Components)
        {
            Component->DestroyComponent();
        }
        QSBenchmark::Engine().Loop.Tick();
        FAkAudioDevice::Get()->ResetForTests();
    }
    // Between two updates, untimed: the components report their place (as moving ones do every frame) and the world
    // runs its frame, which completes the rays.
    void Between()
    {
        UOVVoiceManager* Manager = GetOVVoiceManager();
        for (UOVAudioComponent* Component : Components)
        {
            Manager->UpdateEntryTransform(*Component);
        }
        QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    }
    void Step()
    {
        Between();
        GetOVVoiceManager()->OnEndFrame();
    }
    // The sound-engine calls of one update.
    size_t CallsPerFrame()
    {
        Between();
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
        GetOVVoiceManager()->OnEndFrame();
        const size_t Calls = FAkAudioDevice::Get()->GetCallLog().size();
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        return Calls;
    }
};

void RunUpdate(benchmark::State& State, bool bVirtualise)
{
    FVoiceBench Bench(int32(State.range(0)), bVirtualise);
    uint64_t Allocations = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        Bench.Between();
        State.ResumeTiming();
        const QSAllocationCounter::FScope Scope;
        GetOVVoiceManager()->OnEndFrame();
        Allocations += Scope.AllThreads();
    }
    State.counters["allocations_per_frame"] = benchmark::Counter(double(Allocations) / double(State.iterations()));
    State.counters["sound_engine_calls_per_frame"] = benchmark::Counter(double(Bench.CallsPerFrame()));
}

void BM_VoiceManagerUpdate(benchmark::State& State) { RunUpdate(State, true); }
void BM_EveryEntryRealBaseline(benchmark::State& State) { RunUpdate(State, false); }

BENCHMARK(BM_VoiceManagerUpdate)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryEntryRealBaseline)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    if (!QSBenchmark::Engine().bStarted)
    {
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"end of frame over 1,000 components vs every one real", "BM_VoiceManagerUpdate/1000", "BM_EveryEntryRealBaseline/1000"},
                                       {"end of frame over 5,000 components vs every one real", "BM_VoiceManagerUpdate/5000", "BM_EveryEntryRealBaseline/5000", 0.25},
                                       {"end of frame over 20,000 components vs every one real", "BM_VoiceManagerUpdate/20000",
                                        "BM_EveryEntryRealBaseline/20000", 0.25}});
}
