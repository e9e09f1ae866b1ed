// Sending events through an actor's event bus, as NPC behaviour and combat do many times a frame: the bus's
// lookup by exact event class against the straightforward list of (class, listener) pairs scanned on every
// send. Half the sends are of a class nobody listens to. Run: build/bench/Benchmarks/EventBusBenchmark.
#include "EventBus/EventBusComponent.h"
#include "Framework/Actor.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{
class UBenchEventA : public UBaseEvent
{
    QS_CLASS(UBenchEventA, UBaseEvent)
};
class UBenchEventB : public UBaseEvent
{
    QS_CLASS(UBenchEventB, UBaseEvent)
};
class UBenchEventQuiet : public UBaseEvent
{
    QS_CLASS(UBenchEventQuiet, UBaseEvent)
};
} // namespace

QS_IMPLEMENT_CLASS(UBenchEventA, "EventBusBenchmark")
QS_IMPLEMENT_CLASS(UBenchEventB, "EventBusBenchmark")
QS_IMPLEMENT_CLASS(UBenchEventQuiet, "EventBusBenchmark")

namespace
{
constexpr int32 ListenersPerClass = 4;

void BM_EventBus(benchmark::State& State)
{
    AActor* Owner = NewObject<AActor>();
    auto* Bus = NewObject<UEventBusComponent>(Owner);
    int64 Heard = 0;
    for (int32 I = 0; I < ListenersPerClass; ++I)
    {
        Bus->RegisterListener<UBenchEventA>(FEventBusListener::CreateLambda([&Heard](UBaseEvent*) { ++Heard; }));
        Bus->RegisterListener<UBenchEventB>(FEventBusListener::CreateLambda([&Heard](UBaseEvent*) { ++Heard; }));
    }
    UBaseEvent* Events[] = {NewObject<UBenchEventA>(), NewObject<UBenchEventQuiet>(), NewObject<UBenchEventB>(), NewObject<UBenchEventQuiet>()};
    for (auto _ : State)
    {
        for (UBaseEvent* Event : Events)
        {
            Bus->SendEvent(Event);
        }
    }
    benchmark::DoNotOptimize(Heard);
    DestroyAllObjects();
}

// Baseline: every listener kept in one list with its class, the list scanned and copied on every send.
void BM_ListenerListBaseline(benchmark::State& State)
{
    struct FEntry
    {
        const UClass* Class;
        std::function<void(UBaseEvent*)> Listener;
    };
    std::vector<FEntry> Entries;
    int64 Heard = 0;
    for (int32 I = 0; I < ListenersPerClass; ++I)
    {
        Entries.push_back({UBenchEventA::StaticClass(), [&Heard](UBaseEvent*) { ++Heard; }});
        Entries.push_back({UBenchEventB::StaticClass(), [&Heard](UBaseEvent*) { ++Heard; }});
    }
    UBaseEvent* Events[] = {NewObject<UBenchEventA>(), NewObject<UBenchEventQuiet>(), NewObject<UBenchEventB>(), NewObject<UBenchEventQuiet>()};
    for (auto _ : State)
    {
        for (UBaseEvent* Event : Events)
        {
            const std::vector<FEntry> Snapshot = Entries;
            for (auto It = Snapshot.rbegin(); It != Snapshot.rend(); ++It)
            {
                if (It->Class == Event->GetClass())
                {
                    It->Listener(Event);
                }
            }
        }
    }
    benchmark::DoNotOptimize(Heard);
    DestroyAllObjects();
}

BENCHMARK(BM_EventBus);
BENCHMARK(BM_ListenerListBaseline);

class FRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs)
        {
            if (R.benchmark_name() == "BM_EventBus")
                Bus = R.GetAdjustedCPUTime();
            if (R.benchmark_name() == "BM_ListenerListBaseline")
                List = R.GetAdjustedCPUTime();
        }
    }
    double Bus = 0.0;
    double List = 0.0;
};
} // namespace

int main(int Argc, char** Argv)
{
    benchmark::Initialize(&Argc, Argv);
    FRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    if (Reporter.Bus > 0.0)
    {
        std::printf("event bus vs listener list baseline: %.2fx faster\n", Reporter.List / Reporter.Bus);
    }
    benchmark::Shutdown();
    return 0;
}
