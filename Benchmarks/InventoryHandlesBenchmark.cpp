// Turning item identifiers into handles and back: the inventory record's hash indexes beside its append-only tables
// against the plain linear search of the tables, over tables of 1,000 and 10,000 identifiers (one handle each).
#include "BenchmarkRatio.h"
#include "InventoryPersistentData.h"
#include "Core/StringUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace
{
// Times the lookup of every stored name and level, through the hash indexes or by scanning the
// tables. FTables adds each pair beforehand, so RunLookups should only find entries, and it
// reports an error if the handle table grew.
struct FTables
{
    explicit FTables(int32 Count)
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Names.emplace_back(QS::Printf("Item_%05d", Index));
            // RunLookups must ask for the same level, Index % 7 (index 9 has level 2), or the call
            // would add a new handle instead of finding one.
            Data.FindOrAddHandle(Data.FindOrAddItemId(Names.back()), uint8(Index % 7));
        }
        Order.resize(size_t(Count));
        for (int32 Index = 0; Index < Count; ++Index)
            Order[size_t(Index)] = Index;
        // The fixed seed gives both variants the same visiting order for a given count.
        std::shuffle(Order.begin(), Order.end(), std::mt19937(7));
    }
    FInventoryPersistentData Data;
    std::vector<FName> Names;
    std::vector<int32> Order;
};

// The variant is a template argument, so choosing it costs nothing inside the timed loop.
template <bool bIndexed>
void RunLookups(benchmark::State& State)
{
    FTables Tables(int32(State.range(0)));
    const size_t Before = Tables.Data.ItemHandleEntries.size();
    for (auto _ : State)
    {
        for (int32 Index : Tables.Order)
        {
            const FName Name = Tables.Names[size_t(Index)];
            const int32 Id = bIndexed ? Tables.Data.FindOrAddItemId(Name) : Tables.Data.FindOrAddItemIdLinear(Name);
            const FItemHandle Handle = bIndexed ? Tables.Data.FindOrAddHandle(Id, uint8(Index % 7)) : Tables.Data.FindOrAddHandleLinear(Id, uint8(Index % 7));
            benchmark::DoNotOptimize(Tables.Data.GetItemIdOfHandle(Handle));
        }
    }
    // The lookup functions append on a miss, which would mean the loop had timed insertions and
    // growing tables.
    if (Tables.Data.ItemHandleEntries.size() != Before)
    {
        State.SkipWithError("a lookup appended to the tables");
    }
    State.SetItemsProcessed(State.iterations() * int64(Tables.Order.size()));
}

void BM_IndexedHandles(benchmark::State& State) { RunLookups<true>(State); }
void BM_LinearHandles(benchmark::State& State) { RunLookups<false>(State); }

BENCHMARK(BM_IndexedHandles)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LinearHandles)->Arg(1000)->Arg(10000);
} // namespace

// The limit 0.05 is one twentieth of the linear time, the label's 20 times faster.
int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"item handles at 1,000: indexed vs linear search", "BM_IndexedHandles/1000", "BM_LinearHandles/1000"},
                                       {"item handles at 10,000: indexed vs linear search (at least 20 times faster)", "BM_IndexedHandles/10000",
                                        "BM_LinearHandles/10000", 0.05}});
}
