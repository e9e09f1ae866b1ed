#pragma once
// A spin lock for data held for a few instructions at a time (a push onto a list), where a mutex's sleep
// would cost more than the wait. It meets the standard's Lockable requirements: hold it with
// std::scoped_lock. Not recursive: taking it twice on one thread never returns. With a spin count, a waiter
// yields its time slice after that many spins in a row, so a holder that was preempted gets to finish.
#include "Core/CoreTypes.h"

#include <atomic>
#include <thread>

class FSpinLock
{
public:
    FSpinLock() = default;
    explicit FSpinLock(int32 InSpinCount) : SpinCount(InSpinCount) {}
    QS_NONCOPYABLE(FSpinLock)

    void lock()
    {
        // Spin on a plain read while it is held, so that waiters do not keep taking the cache line.
        while (Flag.exchange(true, std::memory_order_acquire))
        {
            int32 Spins = 0;
            while (Flag.load(std::memory_order_relaxed))
            {
                if (SpinCount > 0 && ++Spins >= SpinCount)
                {
                    std::this_thread::yield();
                    Spins = 0;
                }
            }
        }
    }
    bool try_lock() { return !Flag.load(std::memory_order_relaxed) && !Flag.exchange(true, std::memory_order_acquire); }
    void unlock() { Flag.store(false, std::memory_order_release); }

private:
    std::atomic<bool> Flag{false};
    // 0: spin without yielding.
    int32 SpinCount = 0;
};
