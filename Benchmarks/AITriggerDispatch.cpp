// Event delivery into the agents' logic-tree triggers: 300 agents' logic-tree services, each with 12 event triggers
// registered over 30 tags, hear 20,000 events (each addressed to one agent) through the service's event entry: its
// own handling, the exact-tag trigger lists and the coroutines' subscriptions. Every trigger's match reads the event
// and answers false, so no coroutine starts and the dispatch itself is measured. The baseline is a hand-written
// dispatcher per agent, an std::unordered_map from tag to a vector of callbacks calling the same match. The measured
// one counts its allocations per run once warm, which must be none. Release build (the README's build/bench):
// build/bench/Benchmarks/AITriggerDispatch prints the ratio last.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/Triggers/OstraAILogicNode_Trigger_EventBased.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAIService_LogicTree.h"
#include "OstraGenericTree.h"
#include "Tags/GameplayTagsManager.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int32 Agents = 300;
constexpr int32 TriggersPerAgent = 12;
constexpr int32 Tags = 30;
constexpr int32 Events = 20000;

// Both dispatchers call this match: no event of the run carries the trigger's key.
bool BenchMatch(const FOstraAIEvent& Event, int32 Key) { return Event.TimeStamp == float(Key); }

struct FBenchTrigger : FOstraAILogicNode_Trigger_EventBased
{
    QS_DERIVED_STRUCT(FBenchTrigger, FOstraAILogicNode_Trigger_EventBased)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    bool Matches(const FOstraAILogicTree_ProcessingInstance&, const FOstraAIEvent& Event) const override { return BenchMatch(Event, Key); }
    bool CanTrigger(const FOstraAIService_LogicTree&) const override { return true; }
    int32 Key = 1;
};
} // namespace

QS_IMPLEMENT_STRUCT(FBenchTrigger, "AITriggerDispatch", [](auto& S) { QS_PROPERTY(S, Key); })

namespace
{
std::vector<FGameplayTag> MakeTags()
{
    std::vector<FGameplayTag> Result;
    for (int32 Index = 0; Index < Tags; ++Index)
    {
        Result.push_back(UGameplayTagsManager::Get().AddTag(QS::Printf("Bench.AITrigger.Tag%d", Index), "", EGameplayTagSourceType::Native, FName("AITriggerDispatch")));
    }
    return Result;
}

// The tag of an agent's trigger: each agent listens to 12 of the 30 tags.
int32 TriggerTag(int32 Agent, int32 Trigger) { return (Agent * 7 + Trigger) % Tags; }

std::vector<FOstraAIEvent> MakeEvents(const std::vector<FGameplayTag>& EventTags)
{
    std::vector<FOstraAIEvent> Result(Events);
    for (int32 Index = 0; Index < Events; ++Index)
    {
        Result[size_t(Index)].EventTag = EventTags[size_t(Index % Tags)];
    }
    return Result;
}

void BM_LogicTreeTriggers(benchmark::State& State)
{
    const std::vector<FGameplayTag> EventTags = MakeTags();
    const std::vector<FOstraAIEvent> Feed = MakeEvents(EventTags);
    auto* Tree = NewObject<UOstraGenericTree>();
    std::vector<FBenchTrigger> Triggers(size_t(Agents * TriggersPerAgent));
    std::vector<std::unique_ptr<FOstraAIService_LogicTree>> Services;
    for (int32 Agent = 0; Agent < Agents; ++Agent)
    {
        auto Service = std::make_unique<FOstraAIService_LogicTree>();
        Service->LogicTree = Tree;
        Service->Executor = std::make_shared<FOstraAILogicTree_ProcessingInstance>();
        for (int32 Trigger = 0; Trigger < TriggersPerAgent; ++Trigger)
        {
            Service->AddEventTrigger(EventTags[size_t(TriggerTag(Agent, Trigger))], &Triggers[size_t(Agent * TriggersPerAgent + Trigger)]);
        }
        Services.push_back(std::move(Service));
    }
    int64 Allocations = 0;
    int64 Runs = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        for (int32 Index = 0; Index < Events; ++Index)
        {
            Services[size_t(Index % Agents)]->OnEvent(Feed[size_t(Index)]);
        }
        if (Runs++ > 0)
        {
            Allocations += int64(Scope.ThisThread());
        }
    }
    State.counters["allocations_per_warm_run"] = benchmark::Counter(Runs > 1 ? double(Allocations) / double(Runs - 1) : 0.0);
    for (const auto& Service : Services)
    {
        Service->Executor->Teardown();
    }
    Services.clear();
    DestroyAllObjects();
}

void BM_HandWrittenTriggerDispatcher(benchmark::State& State)
{
    const std::vector<FGameplayTag> EventTags = MakeTags();
    const std::vector<FOstraAIEvent> Feed = MakeEvents(EventTags);
    std::vector<std::unordered_map<FGameplayTag, std::vector<std::function<bool(const FOstraAIEvent&)>>>> Dispatchers(Agents);
    int64 Fired = 0;
    for (int32 Agent = 0; Agent < Agents; ++Agent)
    {
        for (int32 Trigger = 0; Trigger < TriggersPerAgent; ++Trigger)
        {
            Dispatchers[size_t(Agent)][EventTags[size_t(TriggerTag(Agent, Trigger))]].push_back([](const FOstraAIEvent& Event) { return BenchMatch(Event, 1); });
        }
    }
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < Events; ++Index)
        {
            const FOstraAIEvent& Event = Feed[size_t(Index)];
            const auto& Dispatcher = Dispatchers[size_t(Index % Agents)];
            if (const auto Found = Dispatcher.find(Event.EventTag); Found != Dispatcher.end())
            {
                for (const auto& Match : Found->second)
                {
                    Fired += Match(Event) ? 1 : 0;
                }
            }
        }
    }
    benchmark::DoNotOptimize(Fired);
}

BENCHMARK(BM_LogicTreeTriggers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenTriggerDispatcher)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"logic-tree trigger dispatch vs a hand-written dispatcher", "BM_LogicTreeTriggers", "BM_HandWrittenTriggerDispatcher", 1.4}});
}
