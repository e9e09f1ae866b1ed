/*
 * Checks that a counting scope reports the allocations made since it was opened, for its own
 * thread and for all threads together. Pointers from the bare new expressions go through Keep,
 * which stores them in a volatile global so that the optimiser cannot drop them. The count over
 * all threads is compared only with a lower bound, because other threads may allocate meanwhile.
 */
#include "AllocationCounter.h"

#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace
{
struct alignas(64) FOverAligned
{
    char Bytes[64];
};

// Kept out of the optimiser's reach, which may drop a new whose memory nothing reads.
void* volatile GAllocated = nullptr;
template <typename T>
T* Keep(T* Memory)
{
    GAllocated = Memory;
    return Memory;
}
} // namespace

TEST(AllocationCounter, CountsEveryFormOfNewOnTheCallingThread)
{
    QSAllocationCounter::FScope Scope;
    delete Keep(new int(1));
    delete[] Keep(new int[3]);
    delete Keep(new (std::nothrow) int(2));
    delete Keep(new FOverAligned);
    delete[] Keep(new FOverAligned[2]);
    EXPECT_EQ(Scope.ThisThread(), 5u);
    EXPECT_GE(Scope.AllThreads(), 5u);

    // Opened after the five allocations above, which it leaves out. reserve(16) allocates once,
    // sixteen pushes fit, and clear keeps the capacity for the last push.
    QSAllocationCounter::FScope Reused;
    std::vector<int> Values;
    Values.reserve(16);
    for (int I = 0; I < 16; ++I)
        Values.push_back(I);
    Values.clear();
    Values.push_back(1);
    EXPECT_EQ(Reused.ThisThread(), 1u) << "a vector within its capacity allocates once";
}

TEST(AllocationCounter, AnotherThreadsAllocationsCountForAllThreadsOnly)
{
    QSAllocationCounter::FScope Scope;
    uint64_t OnWorker = 0;
    std::thread Worker([&OnWorker] {
        QSAllocationCounter::FScope WorkerScope;
        auto Held = std::make_unique<int>(3);
        OnWorker = WorkerScope.ThisThread();
    });
    const uint64_t BeforeJoin = Scope.ThisThread();
    Worker.join();
    EXPECT_EQ(OnWorker, 1u);
    EXPECT_GE(Scope.AllThreads(), Scope.ThisThread() + 1) << "the worker's allocation counts among all threads'";
    EXPECT_LE(BeforeJoin, 2u) << "starting a thread allocates its state on this one, nothing of the worker's";
}
