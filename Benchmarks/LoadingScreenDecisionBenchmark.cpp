// The loading system's per-frame decision whether the screen is wanted, in the steady state of a screen that is up
// (Loading, three requests answered, the last of twelve providers still loading, six blockers that are not asked
// while the screen is up); against a baseline that keeps every registered object in one list and finds each one's
// provider and blocker interface again every frame before applying the same rules. Release build (the README's
// build/bench): build/bench/Benchmarks/LoadingScreenDecisionBenchmark prints the ratio last.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "OstraLoadingSystem.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/ShaderPipelineCache.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

// Times a loading system's decision whether its screen should show, against a baseline that
// applies the same rules after casting every registered object anew. Bench builds the shared state
// once: it registers providers and blockers with the system and in its own list, requests the
// screen and ticks the engine until the screen should be loading. main checks that state before
// any benchmark runs. Both benchmarks count how often the screen was wanted, so their answers can
// be compared.
class UBenchLoadingProvider : public UObject, public ILoadingProviderInterface
{
    QS_CLASS(UBenchLoadingProvider, UObject)
public:
    bool IsLoading() const override { return bLoading; }
    bool OnlyHoldsLoadingScreen() const override { return bOnlyHolds; }
    bool bLoading = false;
    // A provider with this set cannot bring the screen up; it counts only while the screen is
    // already up.
    bool bOnlyHolds = false;
};

class UBenchLoadingBlocker : public UObject, public ILoadingScreenBlockerInterface
{
    QS_CLASS(UBenchLoadingBlocker, UObject)
public:
    // Reports no block, so the baseline pays for the call while the answer rests on the providers
    // alone.
    bool BlocksLoadingScreen() const override { return false; }
};

QS_IMPLEMENT_CLASS(UBenchLoadingProvider, "LoadingScreenDecisionBenchmark", [](auto& C) { C.template Interface<ILoadingProviderInterface>(); })
QS_IMPLEMENT_CLASS(UBenchLoadingBlocker, "LoadingScreenDecisionBenchmark", [](auto& C) { C.template Interface<ILoadingScreenBlockerInterface>(); })

namespace
{
constexpr int32 NumProviders = 12;
constexpr int32 NumBlockers = 6;
constexpr int32 NumRequests = 3;

struct FLoadingDecisionBench
{
    UOstraLoadingSystem* Loading = nullptr;
    // Providers first, then blockers, as they registered.
    std::vector<TWeakObjectPtr<UObject>> Registered;
    // Stays false if the loading system is absent or the screen did not reach Loading after the
    // tick.
    bool bStarted = false;
};

FLoadingDecisionBench& Bench()
{
    static FLoadingDecisionBench Instance = [] {
        FLoadingDecisionBench Made;
        FEngineLoop& Loop = QSBenchmark::Engine().Loop;
        UGameInstance* GameInstance = Loop.GetEngine()->GameInstance;
        Made.Loading = GameInstance->GetSubsystem<UOstraLoadingSystem>();
        if (!Made.Loading)
        {
            return Made;
        }
        // With precompiles outstanding the baseline would have its answer at once and ask no
        // provider.
        FShaderPipelineCache::SetNumPrecompilesRemaining(0);
        Made.Loading->RemoveMainMenuLoadingScreenBlock();
        for (int32 Index = 0; Index < NumProviders; ++Index)
        {
            auto* Provider = NewObject<UBenchLoadingProvider>(GameInstance);
            Provider->bOnlyHolds = Index % 3 == 0;
            // Only the last provider, index 11, is loading, so the eleven idle ones before it are
            // asked first. Since 11 % 3 is 2, it is not one of those that only hold the screen.
            Provider->bLoading = Index == NumProviders - 1;
            Made.Loading->AddLoadingProvider(Provider, Provider);
            Made.Registered.emplace_back(Provider);
        }
        for (int32 Index = 0; Index < NumBlockers; ++Index)
        {
            auto* Blocker = NewObject<UBenchLoadingBlocker>(GameInstance);
            Made.Loading->AddLoadingScreenBlocker(Blocker);
            Made.Registered.emplace_back(Blocker);
        }
        for (int32 Index = 0; Index < NumRequests; ++Index)
        {
            Made.Loading->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
        }
        // Gives the requests one second of engine time to take effect; the next line checks that
        // they did.
        Loop.TickSeconds(1.0);
        Made.bStarted = Made.Loading->GetLoadingScreenState() == ELoadingScreenState::Loading;
        return Made;
    }();
    return Instance;
}

// The same rules, finding every registered object's interfaces again each frame.
bool BaselineShouldShow(const FLoadingDecisionBench& Made)
{
    const ELoadingScreenState State = Made.Loading->GetLoadingScreenState();
    const bool bUp = State == ELoadingScreenState::Requested || State == ELoadingScreenState::Loading || State == ELoadingScreenState::Hold;
    bool bBlocked = false;
    // Outstanding precompiles keep a screen up but do not raise one that is down.
    bool bNeeded = bUp && UOstraLoadingSystem::HasOutstandingPrecompiles();
    for (const TWeakObjectPtr<UObject>& Weak : Made.Registered)
    {
        UObject* Object = Weak.Get();
        if (const auto* Blocker = Cast<ILoadingScreenBlockerInterface>(Object))
        {
            // The call stands left of the ||, so each blocker is asked even after an earlier one
            // has blocked.
            bBlocked = Blocker->BlocksLoadingScreen() || bBlocked;
        }
        const auto* Provider = Cast<ILoadingProviderInterface>(Object);
        // Testing bNeeded first means that no provider is asked once one is loading, though the
        // cast above still runs for every object.
        if (!bNeeded && Provider && (bUp || !Provider->OnlyHoldsLoadingScreen()) && Provider->IsLoading())
        {
            bNeeded = true;
        }
    }
    // A blocker only keeps the screen from coming up: needed and blocked gives false while it is
    // down, but true while it is up.
    return !(bBlocked && !bUp) && bNeeded;
}

void BM_LoadingDecision(benchmark::State& State)
{
    FLoadingDecisionBench& Made = Bench();
    int64_t Wanted = 0;
    QSAllocationCounter::FScope Allocations;
    for (auto _ : State)
    {
        const bool bWanted = Made.Loading->ShouldShowLoadingScreen();
        Wanted += bWanted;
        benchmark::DoNotOptimize(bWanted);
    }
    // The total for the whole run on this thread, not a figure per decision.
    State.counters["allocations"] = double(Allocations.ThisThread());
    // Equals the iteration count when every decision was to show the screen.
    State.counters["wanted"] = double(Wanted);
}
BENCHMARK(BM_LoadingDecision);

void BM_LoadingDecisionInterfaceLookups(benchmark::State& State)
{
    FLoadingDecisionBench& Made = Bench();
    int64_t Wanted = 0;
    for (auto _ : State)
    {
        const bool bWanted = BaselineShouldShow(Made);
        Wanted += bWanted;
        benchmark::DoNotOptimize(bWanted);
    }
    State.counters["wanted"] = double(Wanted);
}
BENCHMARK(BM_LoadingDecisionInterfaceLookups);
} // namespace

int main(int Argc, char** Argv)
{
    // The engine test comes first because Bench uses the engine without checking it. Calling Bench
    // here also keeps the setup out of the timed runs.
    if (!QSBenchmark::Engine().bStarted || !Bench().bStarted)
    {
        std::fprintf(stderr, "the loading screen did not come up\n");
        return 1;
    }
    // The limit 0.5 allows the system's decision at most half the baseline's time.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"loading-screen decision vs interface look-ups each frame", "BM_LoadingDecision", "BM_LoadingDecisionInterfaceLookups", 0.5}});
}
