// Event delivery into the agents' logic-tree triggers: 300 agents, each with a logic-tree service holding 12 event
// triggers registered over 30 tags, hear 20,000 events (each addressed to one agent) through the AI subsystem's
// delivery: reported into its queue and processed, each event handed to its agent, to the agent's services that
// subscribed to the tag, and there to the service's own handling, the exact-tag trigger lists and the coroutines'
// subscriptions. Every trigger's match reads the event and answers false, so no coroutine starts and the dispatch
// itself is measured. The baseline receives the same events the way a hand-written system receives deferred ones,
// copied into a plain vector and drained after, each handed to a hand-written dispatcher per agent (an
// std::unordered_map from tag to a vector of callbacks calling the same match). The measured one counts its allocations per run once warm, which must be none.
// Release build (the README's build/bench): build/bench/Benchmarks/AITriggerDispatch prints the ratio last.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/Triggers/OstraAILogicNode_Trigger_EventBased.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraGenericTree.h"
#include "Tags/GameplayTagsManager.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// An agent whose service tree the benchmark builds itself.
class UBenchTriggerStub : public UOstraAIStub
{
    QS_CLASS(UBenchTriggerStub, UOstraAIStub)
public:
    FInstancedStruct& ServiceTree() { return Services; }
};
QS_IMPLEMENT_CLASS(UBenchTriggerStub, "AITriggerDispatch")

namespace
{
constexpr int32 Agents = 300;
constexpr int32 TriggersPerAgent = 12;
constexpr int32 Tags = 30;
constexpr int32 Events = 20000;

// Both dispatchers call this match: no event of the run carries the trigger's key (events are processed at time 0).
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

// Event Index goes to agent Index % Agents.
std::vector<FOstraAIEvent> MakeEvents(const std::vector<FGameplayTag>& EventTags, const std::vector<UBenchTriggerStub*>& Recipients)
{
    std::vector<FOstraAIEvent> Result(Events);
    for (int32 Index = 0; Index < Events; ++Index)
    {
        Result[size_t(Index)].EventTag = EventTags[size_t(Index % Tags)];
        if (!Recipients.empty())
        {
            Result[size_t(Index)].Recipient = Recipients[size_t(Index % Agents)];
        }
    }
    return Result;
}

void BM_LogicTreeTriggers(benchmark::State& State)
{
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    const std::vector<FGameplayTag> EventTags = MakeTags();
    UOstraAISubsystem* AI = NewObject<UOstraAISubsystem>();
    auto* Tree = NewObject<UOstraGenericTree>();
    std::vector<FBenchTrigger> Triggers(size_t(Agents * TriggersPerAgent));
    std::vector<UBenchTriggerStub*> Stubs;
    for (int32 Agent = 0; Agent < Agents; ++Agent)
    {
        auto* Stub = NewObject<UBenchTriggerStub>();
        FOstraAIService_LogicTree& Service = Stub->ServiceTree().InitializeAs<FOstraAIService_LogicTree>();
        Service.Owner = Stub;
        Service.bRunning = true;
        Service.LogicTree = Tree;
        Service.Executor = std::make_shared<FOstraAILogicTree_ProcessingInstance>();
        for (int32 Trigger = 0; Trigger < TriggersPerAgent; ++Trigger)
        {
            const FGameplayTag& Tag = EventTags[size_t(TriggerTag(Agent, Trigger))];
            Service.SubscribedEvents.AddTag(Tag);
            Service.AddEventTrigger(Tag, &Triggers[size_t(Agent * TriggersPerAgent + Trigger)]);
        }
        Stubs.push_back(Stub);
    }
    const std::vector<FOstraAIEvent> Feed = MakeEvents(EventTags, Stubs);
    int64 Allocations = 0;
    int64 Runs = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        for (const FOstraAIEvent& Event : Feed)
        {
            AI->ReportEvent(Event);
        }
        AI->ProcessEvents(0.0f);
        // The queue alternates between its two buffers from one run to the next: the first two runs warm them.
        if (Runs++ > 1)
        {
            Allocations += int64(Scope.ThisThread());
        }
    }
    State.counters["allocations_per_warm_run"] = benchmark::Counter(Runs > 2 ? double(Allocations) / double(Runs - 2) : 0.0);
    for (UBenchTriggerStub* Stub : Stubs)
    {
        Stub->ServiceTree().GetMutable<FOstraAIService_LogicTree>().Executor->Teardown();
        Stub->ServiceTree().Reset();
    }
    DestroyAllObjects();
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
}

void BM_HandWrittenTriggerDispatcher(benchmark::State& State)
{
    const std::vector<FGameplayTag> EventTags = MakeTags();
    const std::vector<FOstraAIEvent> Feed = MakeEvents(EventTags, {});
    std::vector<std::unordered_map<FGameplayTag, std::vector<std::function<bool(const FOstraAIEvent&)>>>> Dispatchers(Agents);
    int64 Fired = 0;
    for (int32 Agent = 0; Agent < Agents; ++Agent)
    {
        for (int32 Trigger = 0; Trigger < TriggersPerAgent; ++Trigger)
        {
            Dispatchers[size_t(Agent)][EventTags[size_t(TriggerTag(Agent, Trigger))]].push_back([](const FOstraAIEvent& Event) { return BenchMatch(Event, 1); });
        }
    }
    std::vector<FOstraAIEvent> Queue;
    for (auto _ : State)
    {
        for (const FOstraAIEvent& Event : Feed)
        {
            Queue.push_back(Event);
        }
        for (int32 Index = 0; Index < Events; ++Index)
        {
            const FOstraAIEvent& Event = Queue[size_t(Index)];
            const auto& Dispatcher = Dispatchers[size_t(Index % Agents)];
            if (const auto Found = Dispatcher.find(Event.EventTag); Found != Dispatcher.end())
            {
                for (const auto& Match : Found->second)
                {
                    Fired += Match(Event) ? 1 : 0;
                }
            }
        }
        Queue.clear();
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
