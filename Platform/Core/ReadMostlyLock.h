#pragma once
// A reader-writer lock for data that many threads read at once and one thread changes now and then (a world's
// collision scene). Each reading thread marks a counter of its own, on a cache line of its own, so that readers
// on many workers never take a shared line the way a shared mutex's reader count does; a writer holds new readers
// back and waits until the readers in flight have left.
//
//   FReadMostlyLock::FReadScope Read(Lock);    any thread; nests on one thread (a read inside a read)
//   FReadMostlyLock::FWriteScope Write(Lock);  one writer at a time; never inside a read on the same thread
//
// A thread takes one of MaxReaderSlots slots on its first read of any lock and gives it back when it ends; the
// threads beyond them read through a shared mutex, which is correct, only slower.
#include "Core/CoreTypes.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

class FReadMostlyLock
{
public:
    static constexpr int32 MaxReaderSlots = 64;

    FReadMostlyLock() = default;
    QS_NONCOPYABLE(FReadMostlyLock)

    class FReadScope
    {
    public:
        explicit FReadScope(const FReadMostlyLock& InLock);
        ~FReadScope();
        QS_NONCOPYABLE(FReadScope)

    private:
        const FReadMostlyLock& Lock;
        // The slot this read marked, -1 for a read through the shared mutex.
        int32 Slot;
    };

    class FWriteScope
    {
    public:
        explicit FWriteScope(FReadMostlyLock& InLock);
        ~FWriteScope();
        QS_NONCOPYABLE(FWriteScope)

    private:
        FReadMostlyLock& Lock;
    };

    // This thread's slot, taken on first use; -1 when every slot is held by another live thread.
    static int32 ThisThreadSlot();

private:
    struct alignas(64) FReaderCount
    {
        // Reads in flight on the slot's thread; only that thread changes it.
        std::atomic<uint32> Depth{0};
    };

    mutable FReaderCount Readers[MaxReaderSlots];
    alignas(64) mutable std::atomic<bool> bWriting{false};
    std::mutex WriterMutex;
    mutable std::shared_mutex OverflowMutex;
};
