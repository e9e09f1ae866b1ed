// A batch of 256 small tasks launched and waited for: the task system's slot pool (as one range, and as 256 tasks of
// their own) against the least pool a batch needs (as many std::threads, woken once per batch, taking items by an
// atomic index), in the same binary. Wall-clock time, since the work runs on the workers; allocations counted per batch.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "Core/Tasks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
constexpr int BatchSize = 256;

// The small task: a few multiplications written to the item's place.
std::array<uint64_t, BatchSize> GResults;
void SmallTask(int Index)
{
    uint64_t Value = uint64_t(Index) + 1;
    for (int Round = 0; Round < 8; ++Round)
        Value = Value * 6364136223846793005ull + 1442695040888963407ull;
    GResults[size_t(Index)] = Value;
}

// The least a batch needs: fixed threads woken once per batch (one notify for all), taking items by an atomic index;
// the last item's thread wakes the caller. It runs one fixed job, so a batch hands over nothing but the index.
class FIndexPool
{
public:
    explicit FIndexPool(int Count)
    {
        for (int I = 0; I < Count; ++I)
            Threads.emplace_back([this] { Run(); });
    }
    ~FIndexPool()
    {
        bStopping.store(true);
        Epoch.fetch_add(1, std::memory_order_release);
        Epoch.notify_all();
        for (std::thread& Thread : Threads)
            Thread.join();
    }
    void RunBatch()
    {
        Done.store(0, std::memory_order_relaxed);
        Next.store(0, std::memory_order_relaxed);
        Epoch.fetch_add(1, std::memory_order_release);
        Epoch.notify_all();
        for (int Seen = Done.load(std::memory_order_acquire); Seen < BatchSize; Seen = Done.load(std::memory_order_acquire))
            Done.wait(Seen, std::memory_order_acquire);
    }

private:
    void Run()
    {
        // The epoch the pool was made with: a batch run before this thread started is still its to see.
        uint32_t Seen = 0;
        while (true)
        {
            Epoch.wait(Seen, std::memory_order_acquire);
            Seen = Epoch.load(std::memory_order_acquire);
            if (bStopping.load())
                return;
            // A thread late for one batch may take items of the next: they are the same job, and Done counts them.
            for (int Index = Next.fetch_add(1, std::memory_order_relaxed); Index < BatchSize; Index = Next.fetch_add(1, std::memory_order_relaxed))
            {
                SmallTask(Index);
                if (Done.fetch_add(1, std::memory_order_acq_rel) + 1 == BatchSize)
                    Done.notify_one();
            }
        }
    }
    std::atomic<uint32_t> Epoch{0};
    std::atomic<int> Next{BatchSize};
    std::atomic<int> Done{0};
    std::atomic<bool> bStopping{false};
    std::vector<std::thread> Threads;
};

void CountAllocations(benchmark::State& State, const QSAllocationCounter::FScope& Scope)
{
    State.counters["allocations_per_batch"] = benchmark::Counter(double(Scope.AllThreads()) / double(State.iterations()));
}

void BM_IndexPool(benchmark::State& State)
{
    FIndexPool Pool(FTasks::NumWorkers());
    const QSAllocationCounter::FScope Scope;
    for (auto _ : State)
        Pool.RunBatch();
    CountAllocations(State, Scope);
}

void BM_ParallelFor(benchmark::State& State)
{
    const QSAllocationCounter::FScope Scope;
    for (auto _ : State)
        FTasks::ParallelFor(BatchSize, [](int32 Index) { SmallTask(Index); });
    CountAllocations(State, Scope);
}

void BM_SeparateTasks(benchmark::State& State)
{
    std::vector<FTaskHandle> Handles;
    Handles.reserve(BatchSize);
    const QSAllocationCounter::FScope Scope;
    for (auto _ : State)
    {
        Handles.clear();
        for (int Index = 0; Index < BatchSize; ++Index)
            Handles.push_back(FTasks::Launch([Index] { SmallTask(Index); }));
        for (const FTaskHandle& Handle : Handles)
            Handle.WaitRunningIfNotStarted();
    }
    CountAllocations(State, Scope);
}

BENCHMARK(BM_IndexPool)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ParallelFor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SeparateTasks)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int Argc, char** Argv)
{
    std::printf("workers: %d, hardware threads: %u\n", int(FTasks::NumWorkers()), std::thread::hardware_concurrency());
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"256 tasks as one range vs an atomic-index std::thread pool", "BM_ParallelFor/real_time", "BM_IndexPool/real_time"},
                                       {"256 separate tasks vs an atomic-index std::thread pool", "BM_SeparateTasks/real_time", "BM_IndexPool/real_time", 3.0}});
}
