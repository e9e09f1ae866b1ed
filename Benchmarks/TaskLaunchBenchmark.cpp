// A batch of 256 small tasks launched and waited for: the task system's slot pool (as one range, and as 256 tasks of
// their own) against a plain fixed pool of as many std::threads with one shared queue of std::function, in the same
// binary. Wall-clock time, since the work runs on the workers; allocations counted per batch.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "Core/Tasks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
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

// What a user would write first: fixed threads, one locked queue, a condition variable to wake them.
class FPlainPool
{
public:
    explicit FPlainPool(int Count)
    {
        for (int I = 0; I < Count; ++I)
            Threads.emplace_back([this] { Run(); });
    }
    ~FPlainPool()
    {
        {
            std::lock_guard Lock(Mutex);
            bStopping = true;
        }
        Wake.notify_all();
        for (std::thread& Thread : Threads)
            Thread.join();
    }
    void Push(std::function<void()> Work)
    {
        {
            std::lock_guard Lock(Mutex);
            Queue.push_back(std::move(Work));
        }
        Wake.notify_one();
    }

private:
    void Run()
    {
        while (true)
        {
            std::function<void()> Work;
            {
                std::unique_lock Lock(Mutex);
                Wake.wait(Lock, [this] { return bStopping || !Queue.empty(); });
                if (Queue.empty())
                    return;
                Work = std::move(Queue.front());
                Queue.pop_front();
            }
            Work();
        }
    }
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<std::function<void()>> Queue;
    std::vector<std::thread> Threads;
    bool bStopping = false;
};

// The batch's end, as the plain pool's user would wait for it.
struct FBatchLatch
{
    std::mutex Mutex;
    std::condition_variable Done;
    int Left = 0;
    void Finish()
    {
        std::lock_guard Lock(Mutex);
        if (--Left == 0)
            Done.notify_all();
    }
    void Wait()
    {
        std::unique_lock Lock(Mutex);
        Done.wait(Lock, [this] { return Left == 0; });
    }
};

void CountAllocations(benchmark::State& State, const QSAllocationCounter::FScope& Scope)
{
    State.counters["allocations_per_batch"] = benchmark::Counter(double(Scope.AllThreads()) / double(State.iterations()));
}

void BM_PlainPool(benchmark::State& State)
{
    FPlainPool Pool(FTasks::NumWorkers());
    FBatchLatch Latch;
    const QSAllocationCounter::FScope Scope;
    for (auto _ : State)
    {
        Latch.Left = BatchSize;
        for (int Index = 0; Index < BatchSize; ++Index)
            Pool.Push([&Latch, Index] {
                SmallTask(Index);
                Latch.Finish();
            });
        Latch.Wait();
    }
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

BENCHMARK(BM_PlainPool)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ParallelFor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SeparateTasks)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int Argc, char** Argv)
{
    std::printf("workers: %d, hardware threads: %u\n", int(FTasks::NumWorkers()), std::thread::hardware_concurrency());
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"256 tasks as one range vs a plain std::thread pool", "BM_ParallelFor/real_time", "BM_PlainPool/real_time", 1.0},
                                       {"256 separate tasks vs a plain std::thread pool", "BM_SeparateTasks/real_time", "BM_PlainPool/real_time", 1.0}});
}
