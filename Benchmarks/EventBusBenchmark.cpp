// Sending events through an actor's event bus, as NPC behaviour and combat do many times a frame, against the
// simplest list with the same rules: per event class a copy-on-write vector of callables, sent over the
// snapshot it holds, newest first. Half the sends are of a class nobody listens to. Release build (the
// README's build/bench): build/bench/Benchmarks/EventBusBenchmark prints the ratio last.
#include "BenchmarkRatio.h"
#include "EventBus/EventBusComponent.h"
#include "Framework/Actor.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <unordered_map>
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

// Baseline: a change would swap in a new vector, so a send holds the current one (keeping listeners removed
// meanwhile alive, and not seeing those added) and calls it in place.
void BM_CopyOnWriteBaseline(benchmark::State& State)
{
    using FListeners = std::vector<std::function<void(UBaseEvent*)>>;
    std::unordered_map<const UClass*, std::shared_ptr<const FListeners>> ListenersByClass;
    int64 Heard = 0;
    auto Register = [&ListenersByClass](const UClass* Class, std::function<void(UBaseEvent*)> Listener) {
        std::shared_ptr<const FListeners>& Current = ListenersByClass[Class];
        auto Changed = Current ? std::make_shared<FListeners>(*Current) : std::make_shared<FListeners>();
        Changed->push_back(std::move(Listener));
        Current = std::move(Changed);
    };
    for (int32 I = 0; I < ListenersPerClass; ++I)
    {
        Register(UBenchEventA::StaticClass(), [&Heard](UBaseEvent*) { ++Heard; });
        Register(UBenchEventB::StaticClass(), [&Heard](UBaseEvent*) { ++Heard; });
    }
    UBaseEvent* Events[] = {NewObject<UBenchEventA>(), NewObject<UBenchEventQuiet>(), NewObject<UBenchEventB>(), NewObject<UBenchEventQuiet>()};
    for (auto _ : State)
    {
        for (UBaseEvent* Event : Events)
        {
            const auto It = ListenersByClass.find(Event->GetClass());
            if (It == ListenersByClass.end())
            {
                continue;
            }
            const std::shared_ptr<const FListeners> Snapshot = It->second;
            for (auto Listener = Snapshot->rbegin(); Listener != Snapshot->rend(); ++Listener)
            {
                (*Listener)(Event);
            }
        }
    }
    benchmark::DoNotOptimize(Heard);
    DestroyAllObjects();
}

BENCHMARK(BM_EventBus);
BENCHMARK(BM_CopyOnWriteBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"event bus vs copy-on-write listener lists", "BM_EventBus", "BM_CopyOnWriteBaseline", 1.1}});
}
