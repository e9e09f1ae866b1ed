// The sound engine's callbacks crossing to the game thread: one producer thread (the sound engine's) hands 1,000,000
// callback records to the game thread's drain, which takes them as they come. The audio layer's queue (fixed blocks
// recycled through a free list, no lock between the two sides) against what a user would write first, a std::mutex
// with a std::deque. Wall-clock time, since the work runs on two threads; the allocations per record of both (every
// thread, counted by the test allocator).
#include "AllocationCounter.h"
#include "AudioCallbackQueue.h"
#include "BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
constexpr uint32_t RecordCount = 1000000;

// As large as the voice manager's record: kind, cookie, game object, playing id, event id, duration.
struct FBenchCallbackRecord
{
    uint32_t Type = 0;
    void* Cookie = nullptr;
    uint64_t GameObject = 0;
    uint32_t PlayingID = 0;
    uint32_t EventID = 0;
    double Duration = 0.0;
};

class FMutexDequeQueue
{
public:
    void Push(const FBenchCallbackRecord& Record)
    {
        std::lock_guard Guard(Lock);
        Records.push_back(Record);
    }
    bool Pop(FBenchCallbackRecord& Out)
    {
        std::lock_guard Guard(Lock);
        if (Records.empty())
            return false;
        Out = Records.front();
        Records.pop_front();
        return true;
    }

private:
    std::mutex Lock;
    std::deque<FBenchCallbackRecord> Records;
};

template <typename TQueue>
void HandOver(benchmark::State& State, TQueue& Queue)
{
    const QSAllocationCounter::FScope Scope;
    uint64_t Sum = 0;
    for (auto _ : State)
    {
        std::thread Producer([&Queue] {
            for (uint32_t I = 1; I <= RecordCount; ++I)
            {
                FBenchCallbackRecord Record;
                Record.PlayingID = I;
                Record.Duration = double(I);
                Queue.Push(Record);
            }
        });
        FBenchCallbackRecord Record;
        for (uint32_t Received = 0; Received < RecordCount;)
        {
            if (Queue.Pop(Record))
            {
                Sum += Record.PlayingID;
                ++Received;
            }
        }
        Producer.join();
    }
    benchmark::DoNotOptimize(Sum);
    // The thread's own start is the same for both and no part of the queue.
    State.counters["allocations_per_record"] =
        benchmark::Counter(double(Scope.AllThreads()) / (double(State.iterations()) * double(RecordCount)));
}

void BM_AudioCallbackQueue(benchmark::State& State)
{
    // Warm: the blocks it needs for a run are made once, by the first.
    static TAudioCallbackQueue<FBenchCallbackRecord> Queue;
    HandOver(State, Queue);
}

void BM_MutexDequeBaseline(benchmark::State& State)
{
    FMutexDequeQueue Queue;
    HandOver(State, Queue);
}

BENCHMARK(BM_AudioCallbackQueue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MutexDequeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"1,000,000 callback records to the game thread vs std::mutex + std::deque", "BM_AudioCallbackQueue/real_time",
                                        "BM_MutexDequeBaseline/real_time", 1.0}});
}
