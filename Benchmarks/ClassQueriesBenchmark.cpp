// Type queries as a frame of many characters asks them: a class test (Cast to a class) and Cast to an interface
// through the class descriptors, against dynamic_cast asking the same of the same objects. The classes have the
// shape of the game's characters: seven levels below UObject, a dozen interfaces declared along the way and side
// branches, with names outside any anonymous namespace as the game's are (the C++ run time compares such type names
// as texts). Release build (the README's build/bench): build/bench/Benchmarks/ClassQueriesBenchmark prints the
// ratios last.
#include "BenchmarkRatio.h"
#include "Object/ClassRegistration.h"
#include "Object/Object.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#define QS_BENCH_INTERFACES(Macro) Macro(0) Macro(1) Macro(2) Macro(3) Macro(4) Macro(5) Macro(6) Macro(7) Macro(8) Macro(9) Macro(10) Macro(11)

#define QS_BENCH_DECLARE_INTERFACE(N)                                                                                  \
    class UClassQueryInterface##N : public UInterface                                                                  \
    {                                                                                                                  \
        QS_CLASS(UClassQueryInterface##N, UInterface)                                                                  \
    };                                                                                                                 \
    class IClassQueryInterface##N                                                                                      \
    {                                                                                                                  \
        QS_INTERFACE(UClassQueryInterface##N)                                                                          \
        virtual ~IClassQueryInterface##N() = default;                                                                  \
        virtual int Answer##N() const { return N; }                                                                    \
    };
QS_BENCH_INTERFACES(QS_BENCH_DECLARE_INTERFACE)
#define QS_BENCH_IMPLEMENT_INTERFACE(N) QS_IMPLEMENT_CLASS(UClassQueryInterface##N, "ClassQueriesBenchmark")
QS_BENCH_INTERFACES(QS_BENCH_IMPLEMENT_INTERFACE)

// The chain, with the interfaces each level adds.
class UClassQueryLevel1 : public UObject, public IClassQueryInterface0, public IClassQueryInterface1
{
    QS_CLASS(UClassQueryLevel1, UObject)
};
class UClassQueryLevel2 : public UClassQueryLevel1, public IClassQueryInterface2
{
    QS_CLASS(UClassQueryLevel2, UClassQueryLevel1)
};
class UClassQueryLevel3 : public UClassQueryLevel2, public IClassQueryInterface3, public IClassQueryInterface4
{
    QS_CLASS(UClassQueryLevel3, UClassQueryLevel2)
};
class UClassQueryLevel4 : public UClassQueryLevel3, public IClassQueryInterface5
{
    QS_CLASS(UClassQueryLevel4, UClassQueryLevel3)
};
class UClassQueryLevel5 : public UClassQueryLevel4, public IClassQueryInterface6, public IClassQueryInterface7
{
    QS_CLASS(UClassQueryLevel5, UClassQueryLevel4)
};
class UClassQueryLevel6 : public UClassQueryLevel5, public IClassQueryInterface8
{
    QS_CLASS(UClassQueryLevel6, UClassQueryLevel5)
};
class UClassQueryLevel7 : public UClassQueryLevel6, public IClassQueryInterface9, public IClassQueryInterface10, public IClassQueryInterface11
{
    QS_CLASS(UClassQueryLevel7, UClassQueryLevel6)
};
// Side branches, as the game's animals and light pawns beside its humanoids.
class UClassQuerySide3 : public UClassQueryLevel3, public IClassQueryInterface11
{
    QS_CLASS(UClassQuerySide3, UClassQueryLevel3)
};
class UClassQuerySide5 : public UClassQueryLevel5, public IClassQueryInterface10
{
    QS_CLASS(UClassQuerySide5, UClassQueryLevel5)
};

QS_IMPLEMENT_CLASS(UClassQueryLevel1, "ClassQueriesBenchmark", [](auto& C) {
    C.template Interface<IClassQueryInterface0>();
    C.template Interface<IClassQueryInterface1>();
})
QS_IMPLEMENT_CLASS(UClassQueryLevel2, "ClassQueriesBenchmark", [](auto& C) { C.template Interface<IClassQueryInterface2>(); })
QS_IMPLEMENT_CLASS(UClassQueryLevel3, "ClassQueriesBenchmark", [](auto& C) {
    C.template Interface<IClassQueryInterface3>();
    C.template Interface<IClassQueryInterface4>();
})
QS_IMPLEMENT_CLASS(UClassQueryLevel4, "ClassQueriesBenchmark", [](auto& C) { C.template Interface<IClassQueryInterface5>(); })
QS_IMPLEMENT_CLASS(UClassQueryLevel5, "ClassQueriesBenchmark", [](auto& C) {
    C.template Interface<IClassQueryInterface6>();
    C.template Interface<IClassQueryInterface7>();
})
QS_IMPLEMENT_CLASS(UClassQueryLevel6, "ClassQueriesBenchmark", [](auto& C) { C.template Interface<IClassQueryInterface8>(); })
QS_IMPLEMENT_CLASS(UClassQueryLevel7, "ClassQueriesBenchmark", [](auto& C) {
    C.template Interface<IClassQueryInterface9>();
    C.template Interface<IClassQueryInterface10>();
    C.template Interface<IClassQueryInterface11>();
})
QS_IMPLEMENT_CLASS(UClassQuerySide3, "ClassQueriesBenchmark", [](auto& C) { C.template Interface<IClassQueryInterface11>(); })
QS_IMPLEMENT_CLASS(UClassQuerySide5, "ClassQueriesBenchmark", [](auto& C) { C.template Interface<IClassQueryInterface10>(); })

namespace
{
constexpr int NumObjects = 1024;

// Objects of every class below level 2, the deepest most often, in an order no layout favours.
const std::vector<UObject*>& Objects()
{
    static const std::vector<UObject*> Made = [] {
        const UClass* Classes[] = {UClassQueryLevel3::StaticClass(), UClassQueryLevel4::StaticClass(), UClassQueryLevel5::StaticClass(),
                                   UClassQueryLevel6::StaticClass(), UClassQueryLevel7::StaticClass(), UClassQueryLevel7::StaticClass(),
                                   UClassQueryLevel7::StaticClass(), UClassQuerySide3::StaticClass(),  UClassQuerySide5::StaticClass()};
        std::vector<UObject*> Result;
        for (int Index = 0; Index < NumObjects; ++Index)
            Result.push_back(NewObject<UObject>(nullptr, const_cast<UClass*>(Classes[Index % std::size(Classes)])));
        std::shuffle(Result.begin(), Result.end(), std::mt19937(20260117));
        return Result;
    }();
    return Made;
}

// Each object is asked whether it is a level 5 (the side branch at 3 and the shallower levels are not) and a level 7.
void BM_ClassTest(benchmark::State& State)
{
    const std::vector<UObject*>& Asked = Objects();
    for (auto _ : State)
        for (UObject* Object : Asked)
        {
            benchmark::DoNotOptimize(Cast<UClassQueryLevel5>(Object));
            benchmark::DoNotOptimize(Cast<UClassQueryLevel7>(Object));
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Asked.size()) * 2);
}

void BM_ClassTestByDynamicCast(benchmark::State& State)
{
    const std::vector<UObject*>& Asked = Objects();
    for (auto _ : State)
        for (UObject* Object : Asked)
        {
            benchmark::DoNotOptimize(dynamic_cast<UClassQueryLevel5*>(Object));
            benchmark::DoNotOptimize(dynamic_cast<UClassQueryLevel7*>(Object));
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Asked.size()) * 2);
}

// Each object is asked for an interface every one has, one of the middle levels and one only the deepest and a
// side branch have.
void BM_InterfaceCast(benchmark::State& State)
{
    const std::vector<UObject*>& Asked = Objects();
    for (auto _ : State)
        for (UObject* Object : Asked)
        {
            benchmark::DoNotOptimize(Cast<IClassQueryInterface0>(Object));
            benchmark::DoNotOptimize(Cast<IClassQueryInterface6>(Object));
            benchmark::DoNotOptimize(Cast<IClassQueryInterface10>(Object));
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Asked.size()) * 3);
}

void BM_InterfaceCastByDynamicCast(benchmark::State& State)
{
    const std::vector<UObject*>& Asked = Objects();
    for (auto _ : State)
        for (UObject* Object : Asked)
        {
            benchmark::DoNotOptimize(dynamic_cast<IClassQueryInterface0*>(Object));
            benchmark::DoNotOptimize(dynamic_cast<IClassQueryInterface6*>(Object));
            benchmark::DoNotOptimize(dynamic_cast<IClassQueryInterface10*>(Object));
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Asked.size()) * 3);
}

// Both ways must give the same answers, or the figures compare different work.
bool AnswersAgree()
{
    for (UObject* Object : Objects())
    {
        if (Cast<UClassQueryLevel5>(Object) != dynamic_cast<UClassQueryLevel5*>(Object) ||
            Cast<UClassQueryLevel7>(Object) != dynamic_cast<UClassQueryLevel7*>(Object) ||
            Cast<IClassQueryInterface0>(Object) != dynamic_cast<IClassQueryInterface0*>(Object) ||
            Cast<IClassQueryInterface6>(Object) != dynamic_cast<IClassQueryInterface6*>(Object) ||
            Cast<IClassQueryInterface10>(Object) != dynamic_cast<IClassQueryInterface10*>(Object))
            return false;
    }
    return true;
}

BENCHMARK(BM_ClassTest);
BENCHMARK(BM_ClassTestByDynamicCast);
BENCHMARK(BM_InterfaceCast);
BENCHMARK(BM_InterfaceCastByDynamicCast);
} // namespace

int main(int Argc, char** Argv)
{
    if (!AnswersAgree())
    {
        std::fprintf(stderr, "the class descriptors and dynamic_cast answer differently\n");
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"class test vs dynamic_cast", "BM_ClassTest", "BM_ClassTestByDynamicCast", 0.1},
                                       {"interface cast vs dynamic_cast", "BM_InterfaceCast", "BM_InterfaceCastByDynamicCast", 0.1}});
}
