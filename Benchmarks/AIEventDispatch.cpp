// The AI world service's event processing, as every update of the AI runs it: 10,000 events of 50 tags through 200
// subscriptions (a quarter of them naming a subscriber agent), queued into the double buffer and dispatched through
// the exact-tag index under the ten-pass rule, against a hand-written dispatcher with the same shape (two vectors
// swapped, a hash map from tag to a vector of handlers). The measured one also counts its allocations per run once
// warm, which must be none. Release build (the README's build/bench): build/bench/Benchmarks/AIEventDispatch prints
// the ratio last.
#include "BenchmarkRatio.h"
#include "AllocationCounter.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Core/ConsoleManager.h"
#include "Tags/GameplayTagsManager.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int32 Events = 10000;
constexpr int32 Tags = 50;
constexpr int32 Subscriptions = 200;

std::vector<FGameplayTag> MakeTags()
{
    std::vector<FGameplayTag> Result;
    for (int32 Index = 0; Index < Tags; ++Index)
    {
        Result.push_back(UGameplayTagsManager::Get().AddTag(QS::Printf("Bench.AIEvent.Tag%d", Index), "", EGameplayTagSourceType::Native, FName("AIEventDispatch")));
    }
    return Result;
}

void BM_AISubsystemEvents(benchmark::State& State)
{
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    const std::vector<FGameplayTag> EventTags = MakeTags();
    UOstraAISubsystem* AI = NewObject<UOstraAISubsystem>();
    UOstraAIStub* Subscriber = NewObject<UOstraAIStub>();
    int64 Heard = 0;
    for (int32 Index = 0; Index < Subscriptions; ++Index)
    {
        // An owner that is an agent is the subscription's subscriber.
        AI->RegisterTagListener(Index % 4 == 0 ? Subscriber : nullptr, FGameplayTagContainer(EventTags[size_t(Index % Tags)]),
                                [&Heard](const FOstraAIEvent&) { ++Heard; });
    }
    std::vector<FOstraAIEvent> Reports(Events);
    for (int32 Index = 0; Index < Events; ++Index)
    {
        Reports[size_t(Index)].EventTag = EventTags[size_t(Index % Tags)];
    }
    int64 Allocations = 0;
    int64 Runs = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        for (const FOstraAIEvent& Event : Reports)
        {
            AI->ReportEvent(Event);
        }
        AI->ProcessEvents(1.0f);
        // The first two runs warm the queue's buffers.
        if (Runs++ > 1)
        {
            Allocations += int64(Scope.ThisThread());
        }
    }
    State.counters["allocations_per_warm_run"] = benchmark::Counter(Runs > 2 ? double(Allocations) / double(Runs - 2) : 0.0);
    benchmark::DoNotOptimize(Heard);
    DestroyAllObjects();
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
}

void BM_HandWrittenDispatcher(benchmark::State& State)
{
    struct FEvent
    {
        FGameplayTag Tag;
        float TimeStamp = 0.0f;
    };
    const std::vector<FGameplayTag> EventTags = MakeTags();
    std::unordered_map<FGameplayTag, std::vector<std::function<void(const FEvent&)>>> Handlers;
    int64 Heard = 0;
    for (int32 Index = 0; Index < Subscriptions; ++Index)
    {
        Handlers[EventTags[size_t(Index % Tags)]].push_back([&Heard](const FEvent&) { ++Heard; });
    }
    std::vector<FEvent> Current;
    std::vector<FEvent> Closed;
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < Events; ++Index)
        {
            Current.push_back({EventTags[size_t(Index % Tags)]});
        }
        for (int32 Pass = 0; Pass < 10 && !Current.empty(); ++Pass)
        {
            std::swap(Current, Closed);
            for (FEvent& Event : Closed)
            {
                Event.TimeStamp = 1.0f;
                if (const auto Found = Handlers.find(Event.Tag); Found != Handlers.end())
                {
                    for (const auto& Handler : Found->second)
                    {
                        Handler(Event);
                    }
                }
            }
            Closed.clear();
        }
    }
    benchmark::DoNotOptimize(Heard);
}

BENCHMARK(BM_AISubsystemEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenDispatcher)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"AI event processing vs a hand-written dispatcher", "BM_AISubsystemEvents", "BM_HandWrittenDispatcher", 1.3}});
}
