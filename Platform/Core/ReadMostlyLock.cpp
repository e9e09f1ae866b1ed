#include "Core/ReadMostlyLock.h"

#include <bitset>
#include <thread>

namespace
{
// The process's reader slots: which are held, and one past the highest ever held (what a writer scans).
struct FReaderSlotRegistry
{
    std::mutex Mutex;
    std::bitset<FReadMostlyLock::MaxReaderSlots> Held;
    std::atomic<int32> HighWater{0};

    // Never destroyed: threads of pools that end during the process's exit still give their slots back.
    static FReaderSlotRegistry& Get()
    {
        static FReaderSlotRegistry* const Instance = new FReaderSlotRegistry;
        return *Instance;
    }
};

// A thread's slot, given back when the thread ends. A slot's counters are 0 in every lock whenever its thread
// reads nothing, so the next thread to take it starts clean.
struct FThreadReaderSlot
{
    int32 Slot = -1;
    FThreadReaderSlot()
    {
        FReaderSlotRegistry& Registry = FReaderSlotRegistry::Get();
        std::scoped_lock Lock(Registry.Mutex);
        for (int32 Index = 0; Index < FReadMostlyLock::MaxReaderSlots; ++Index)
        {
            if (!Registry.Held.test(size_t(Index)))
            {
                Registry.Held.set(size_t(Index));
                Slot = Index;
                if (Registry.HighWater.load(std::memory_order_relaxed) <= Index)
                {
                    Registry.HighWater.store(Index + 1, std::memory_order_seq_cst);
                }
                return;
            }
        }
    }
    ~FThreadReaderSlot()
    {
        if (Slot >= 0)
        {
            FReaderSlotRegistry& Registry = FReaderSlotRegistry::Get();
            std::scoped_lock Lock(Registry.Mutex);
            Registry.Held.reset(size_t(Slot));
        }
    }
};
} // namespace

int32 FReadMostlyLock::ThisThreadSlot()
{
    thread_local FThreadReaderSlot Slot;
    return Slot.Slot;
}

FReadMostlyLock::FReadScope::FReadScope(const FReadMostlyLock& InLock) : Lock(InLock), Slot(ThisThreadSlot())
{
    if (Slot < 0)
    {
        Lock.OverflowMutex.lock_shared();
        return;
    }
    std::atomic<uint32>& Depth = Lock.Readers[Slot].Depth;
    const uint32 Outer = Depth.load(std::memory_order_relaxed);
    if (Outer > 0)
    {
        // A writer waits for this thread's outer read already: none can be writing now.
        Depth.store(Outer + 1, std::memory_order_relaxed);
        return;
    }
    // Mark, then look for a writer (both sequentially consistent: the writer raises its flag, then reads the marks).
    Depth.store(1, std::memory_order_seq_cst);
    while (Lock.bWriting.load(std::memory_order_seq_cst))
    {
        Depth.store(0, std::memory_order_seq_cst);
        while (Lock.bWriting.load(std::memory_order_acquire))
        {
            std::this_thread::yield();
        }
        Depth.store(1, std::memory_order_seq_cst);
    }
}

FReadMostlyLock::FReadScope::~FReadScope()
{
    if (Slot < 0)
    {
        Lock.OverflowMutex.unlock_shared();
        return;
    }
    std::atomic<uint32>& Depth = Lock.Readers[Slot].Depth;
    Depth.store(Depth.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

FReadMostlyLock::FWriteScope::FWriteScope(FReadMostlyLock& InLock) : Lock(InLock)
{
    Lock.WriterMutex.lock();
    Lock.OverflowMutex.lock();
    Lock.bWriting.store(true, std::memory_order_seq_cst);
    const int32 Slots = FReaderSlotRegistry::Get().HighWater.load(std::memory_order_seq_cst);
    for (int32 Index = 0; Index < Slots; ++Index)
    {
        while (Lock.Readers[Index].Depth.load(std::memory_order_seq_cst) != 0)
        {
            std::this_thread::yield();
        }
    }
}

FReadMostlyLock::FWriteScope::~FWriteScope()
{
    Lock.bWriting.store(false, std::memory_order_release);
    Lock.OverflowMutex.unlock();
    Lock.WriterMutex.unlock();
}
