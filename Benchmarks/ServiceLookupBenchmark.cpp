// Looking up services by class, as per-frame code does with every service it talks to: a collection of 200
// services against a plain hash map from class to service. Release build (the README's build/bench):
// build/bench/Benchmarks/ServiceLookupBenchmark prints the ratio last.
#include "BenchmarkRatio.h"
#include "Framework/Subsystems.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
class UBenchService : public USubsystem
{
    QS_CLASS(UBenchService, USubsystem)
};
} // namespace

QS_IMPLEMENT_ABSTRACT_CLASS(UBenchService, "ServiceLookupBenchmark")

// Two hundred service classes: UBenchService000 ... UBenchService199.
#define QS_BENCH_TEN(Macro, Prefix)                                                                                    \
    Macro(Prefix##0) Macro(Prefix##1) Macro(Prefix##2) Macro(Prefix##3) Macro(Prefix##4) Macro(Prefix##5) Macro(Prefix##6) \
        Macro(Prefix##7) Macro(Prefix##8) Macro(Prefix##9)
#define QS_BENCH_HUNDRED(Macro, Prefix)                                                                                \
    QS_BENCH_TEN(Macro, Prefix##0) QS_BENCH_TEN(Macro, Prefix##1) QS_BENCH_TEN(Macro, Prefix##2) QS_BENCH_TEN(Macro, Prefix##3) \
        QS_BENCH_TEN(Macro, Prefix##4) QS_BENCH_TEN(Macro, Prefix##5) QS_BENCH_TEN(Macro, Prefix##6)                    \
            QS_BENCH_TEN(Macro, Prefix##7) QS_BENCH_TEN(Macro, Prefix##8) QS_BENCH_TEN(Macro, Prefix##9)
#define QS_BENCH_SERVICES(Macro) QS_BENCH_HUNDRED(Macro, 0) QS_BENCH_HUNDRED(Macro, 1)

#define QS_BENCH_DECLARE_SERVICE(N)                                                                                    \
    class UBenchService##N : public UBenchService                                                                      \
    {                                                                                                                  \
        QS_CLASS(UBenchService##N, UBenchService)                                                                      \
    };
#define QS_BENCH_IMPLEMENT_SERVICE(N) QS_IMPLEMENT_CLASS(UBenchService##N, "ServiceLookupBenchmark")
#define QS_BENCH_SERVICE_CLASS(N) UBenchService##N::StaticClass(),

namespace
{
QS_BENCH_SERVICES(QS_BENCH_DECLARE_SERVICE)
} // namespace
QS_BENCH_SERVICES(QS_BENCH_IMPLEMENT_SERVICE)

namespace
{
// Every service class once, in an order that no layout of the collection favours.
std::vector<const UClass*> LookupOrder()
{
    std::vector<const UClass*> Classes = {QS_BENCH_SERVICES(QS_BENCH_SERVICE_CLASS)};
    std::shuffle(Classes.begin(), Classes.end(), std::mt19937(20261219));
    return Classes;
}

struct FServices
{
    FServices() : Collection(UBenchService::StaticClass()) { Collection.Initialize(NewObject<UObject>()); }
    ~FServices()
    {
        Collection.Deinitialize();
        DestroyAllObjects();
    }
    FSubsystemCollectionBase Collection;
};

void BM_ServiceCollection(benchmark::State& State)
{
    FServices Services;
    const std::vector<const UClass*> Order = LookupOrder();
    if (Services.Collection.GetSubsystems().size() != Order.size())
    {
        State.SkipWithError("the collection does not hold every service");
        return;
    }
    for (auto _ : State)
    {
        for (const UClass* Class : Order)
        {
            benchmark::DoNotOptimize(Services.Collection.GetSubsystem(Class));
        }
    }
    State.SetItemsProcessed(State.iterations() * int64(Order.size()));
}

void BM_HashMapBaseline(benchmark::State& State)
{
    FServices Services;
    std::unordered_map<const UClass*, USubsystem*> ByClass;
    for (USubsystem* Service : Services.Collection.GetSubsystems())
    {
        ByClass.emplace(Service->GetClass(), Service);
    }
    const std::vector<const UClass*> Order = LookupOrder();
    for (auto _ : State)
    {
        for (const UClass* Class : Order)
        {
            const auto It = ByClass.find(Class);
            benchmark::DoNotOptimize(It == ByClass.end() ? nullptr : It->second);
        }
    }
    State.SetItemsProcessed(State.iterations() * int64(Order.size()));
}

BENCHMARK(BM_ServiceCollection);
BENCHMARK(BM_HashMapBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"service collection vs hash map from class", "BM_ServiceCollection", "BM_HashMapBaseline", 1.5}});
}
