#pragma once
// Counts heap allocations, so that "allocates nothing" is measured rather than hoped. The library replaces the global
// operator new (every form) in the test and benchmark programs that link it, never in the game: each allocation adds
// one to the calling thread's count and to the count of all threads.
//
//   QSAllocationCounter::FScope Scope;
//   Tick();
//   EXPECT_EQ(Scope.ThisThread(), 0u);
#include <cstdint>

namespace QSAllocationCounter
{
// Allocations the calling thread has made since it started.
uint64_t ThisThread();
// Allocations every thread has made since the process started.
uint64_t AllThreads();

// The allocations made while it lives: by the thread that made it, and by every thread (workers included).
class FScope
{
public:
    FScope() : ThreadStart(QSAllocationCounter::ThisThread()), AllStart(QSAllocationCounter::AllThreads()) {}
    uint64_t ThisThread() const { return QSAllocationCounter::ThisThread() - ThreadStart; }
    uint64_t AllThreads() const { return QSAllocationCounter::AllThreads() - AllStart; }

private:
    uint64_t ThreadStart;
    uint64_t AllStart;
};
} // namespace QSAllocationCounter
