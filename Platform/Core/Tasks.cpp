#include "Core/Tasks.h"

#include "Core/SpinLock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// How deep the calling thread is in running task items (a task body may wait for another and help with it).
thread_local int32 GRunningTaskDepth = 0;

// One task: its callable, its range of items and who takes part in it.
//
// Word packs the generation (high half) with the number of references (low half): one for the items while any is
// unfinished, one for each thread taking part. A thread joins only while the references are above 0 and the
// generation is the one it was handed, in one compare-and-swap, so it never joins a finished task or a reused slot.
// Whoever drops the last reference bumps the generation, wakes the waiters and frees the slot.
struct alignas(64) FTaskSlot
{
    std::atomic<uint64> Word{uint64(1) << 32};
    // The generation alone, for waiting on and for "done" (it changes exactly when the task has finished).
    std::atomic<uint32> Generation{1};
    std::atomic<int32> NextItem{0};
    std::atomic<int32> DoneItems{0};
    int32 Num = 0;
    int32 Chunk = 1;
    TasksDetail::FRunRange Run = nullptr;
    TasksDetail::FDestroy Destroy = nullptr;
    // The next free slot while this one is free (read by a pop that may lose its race, hence atomic).
    std::atomic<uint32> NextFree{0};
    alignas(std::max_align_t) unsigned char Storage[TasksDetail::SlotStorageBytes];
};

uint32 TaskGenerationOf(uint64 Word) { return uint32(Word >> 32); }
uint32 TaskRefsOf(uint64 Word) { return uint32(Word); }
uint32 NextTaskGeneration(uint32 Generation) { return Generation + 1 == 0 ? 1 : Generation + 1; }

// Queued tasks: a task of a range is handed to as many threads as can share its chunks.
struct FQueuedTask
{
    uint32 Slot = 0;
    uint32 Generation = 0;
    int32 HandsLeft = 1;
    // Launched as work that may start late: its workers wake one another one at a time.
    bool bUnhurried = false;
};

class FTaskPool
{
public:
    static constexpr uint32 SlotCount = 4096;

    FTaskPool() : Slots(new FTaskSlot[SlotCount]), Queue(2 * SlotCount)
    {
        for (uint32 Index = 0; Index < SlotCount; ++Index)
            Slots[Index].NextFree.store(Index + 1 < SlotCount ? Index + 1 : NoSlot, std::memory_order_relaxed);
        FreeHead.store(0);
        const int32 Count = std::max(1, std::min(int32(std::thread::hardware_concurrency()) - 1, 8));
        for (int32 I = 0; I < Count; ++I)
            Threads.emplace_back([this] { RunWorker(); });
    }
    ~FTaskPool()
    {
        {
            std::lock_guard Lock(QueueLock);
            bStopping = true;
        }
        WakeWord.fetch_add(1, std::memory_order_release);
        WakeWord.notify_all();
        for (std::thread& Thread : Threads)
            Thread.join();
    }

    TasksDetail::FReservation Reserve()
    {
        uint32 Index;
        while ((Index = PopFree()) == NoSlot)
        {
            // Every slot is busy: this thread works off the queue until a task finishes.
            if (!RunOneQueued())
                std::this_thread::yield();
        }
        InUse.fetch_add(1, std::memory_order_relaxed);
        FTaskSlot& Slot = Slots[Index];
        const uint32 Generation = TaskGenerationOf(Slot.Word.load(std::memory_order_relaxed));
        return {Index, Generation, Slot.Storage};
    }

    FTaskHandle Publish(const TasksDetail::FReservation& Reservation, TasksDetail::FRunRange Run, TasksDetail::FDestroy Destroy, int32 Num,
                        int32 Chunk, ETaskStart Start, FTaskHandle Handle)
    {
        FTaskSlot& Slot = Slots[Reservation.Slot];
        Slot.Run = Run;
        Slot.Destroy = Destroy;
        Slot.Num = Num;
        Slot.Chunk = Chunk;
        Slot.NextItem.store(0, std::memory_order_relaxed);
        Slot.DoneItems.store(0, std::memory_order_relaxed);
        // The items' reference; the queue's lock publishes the fields above to whoever pops the task.
        Slot.Word.store((uint64(Reservation.Generation) << 32) | 1, std::memory_order_release);
        const int32 Chunks = (Num + Chunk - 1) / Chunk;
        const int32 Hands = std::min(Chunks, NumThreads());
        bool bWake = false;
        {
            std::lock_guard Lock(QueueLock);
            if (QueueCount == Queue.size())
                DropFinishedQueued();
            Queue[(QueueHead + QueueCount) % Queue.size()] = {Reservation.Slot, Reservation.Generation, Hands, Start == ETaskStart::MayBeLate};
            ++QueueCount;
            Queued.store(QueueCount, std::memory_order_relaxed);
            // A worker still looking for work takes it without a wake-up, and so does the one a wake-up is on its
            // way to: a launch wakes a sleeper only when no worker is awake to see the queue, so a batch of
            // launches costs its launcher one wake-up. Each woken worker wakes up to two more while work is left
            // (RunWorker), so the rest of the wake-ups' system calls fall on the workers. Work that may start late
            // leaves it to the watch.
            if (Start == ETaskStart::MayBeLate)
                WatchLooksLeft = WatchLooks;
            bWake = Sleepers > 0 && !bWakeOnItsWay && Looking.load(std::memory_order_relaxed) == 0 &&
                    !(Start == ETaskStart::MayBeLate && bWatching);
            bWakeOnItsWay = bWakeOnItsWay || bWake;
        }
        if (bWake)
            WakeOne();
        return Handle;
    }

    bool IsCompleted(uint32 Index, uint32 Generation) const
    {
        return Slots[Index].Generation.load(std::memory_order_acquire) != Generation;
    }

    void Wait(uint32 Index, uint32 Generation) const
    {
        const FTaskSlot& Slot = Slots[Index];
        for (uint32 Now = Slot.Generation.load(std::memory_order_acquire); Now == Generation; Now = Slot.Generation.load(std::memory_order_acquire))
            Slot.Generation.wait(Now, std::memory_order_acquire);
    }

    // Takes part in the task while it has items no one has taken.
    void Help(uint32 Index, uint32 Generation)
    {
        if (TryJoin(Index, Generation))
            TakePart(Index);
    }

    void WaitUntilIdle()
    {
        std::unique_lock Lock(IdleMutex);
        Idle.wait(Lock, [this] { return InUse.load() == 0; });
    }

    int32 NumThreads() const { return int32(Threads.size()); }
    int32 NumSleepers()
    {
        std::lock_guard Lock(QueueLock);
        return Sleepers + (bWatching ? 1 : 0);
    }
    int32 NumInUse() const { return InUse.load(); }
    std::atomic<int64> HeapFallbacks{0};

private:
    static constexpr uint32 NoSlot = ~uint32(0);

    bool TryJoin(uint32 Index, uint32 Generation)
    {
        FTaskSlot& Slot = Slots[Index];
        uint64 Word = Slot.Word.load(std::memory_order_acquire);
        while (TaskGenerationOf(Word) == Generation && TaskRefsOf(Word) > 0)
        {
            if (Slot.Word.compare_exchange_weak(Word, Word + 1, std::memory_order_acq_rel))
                return true;
        }
        return false;
    }

    void TakePart(uint32 Index)
    {
        FTaskSlot& Slot = Slots[Index];
        while (true)
        {
            const int32 Begin = Slot.NextItem.fetch_add(Slot.Chunk, std::memory_order_relaxed);
            if (Begin >= Slot.Num)
                break;
            const int32 End = std::min(Slot.Num, Begin + Slot.Chunk);
            ++GRunningTaskDepth;
            Slot.Run(Slot.Storage, Begin, End);
            --GRunningTaskDepth;
            if (Slot.DoneItems.fetch_add(End - Begin, std::memory_order_acq_rel) + (End - Begin) == Slot.Num)
            {
                // The last items: the callable goes, and with it the items' reference.
                Slot.Destroy(Slot.Storage);
                Release(Index);
            }
        }
        Release(Index);
    }

    void Release(uint32 Index)
    {
        FTaskSlot& Slot = Slots[Index];
        const uint64 Before = Slot.Word.fetch_sub(1, std::memory_order_acq_rel);
        if (TaskRefsOf(Before) != 1)
            return;
        const uint32 Next = NextTaskGeneration(TaskGenerationOf(Before));
        Slot.Word.store(uint64(Next) << 32, std::memory_order_release);
        Slot.Generation.store(Next, std::memory_order_release);
        Slot.Generation.notify_all();
        PushFree(Index);
        if (InUse.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            std::lock_guard Lock(IdleMutex);
            Idle.notify_all();
        }
    }

    // Pops the next hand of a queued task; the caller holds the queue's lock.
    FQueuedTask PopQueued()
    {
        // Whoever pops it, a worker is awake now and wakes others if work is left.
        bWakeOnItsWay = false;
        FQueuedTask& Front = Queue[QueueHead];
        FQueuedTask Taken = Front;
        if (--Front.HandsLeft == 0)
        {
            QueueHead = (QueueHead + 1) % Queue.size();
            --QueueCount;
            Queued.store(QueueCount, std::memory_order_relaxed);
        }
        return Taken;
    }

    // Tasks a waiter finished stay queued until popped; a full queue drops them (what is left fits: at most one
    // entry per slot).
    void DropFinishedQueued()
    {
        size_t Kept = 0;
        for (size_t I = 0; I < QueueCount; ++I)
        {
            const FQueuedTask Entry = Queue[(QueueHead + I) % Queue.size()];
            if (!IsCompleted(Entry.Slot, Entry.Generation))
                Queue[(QueueHead + Kept++) % Queue.size()] = Entry;
        }
        QueueCount = Kept;
        Queued.store(QueueCount, std::memory_order_relaxed);
    }

    bool RunOneQueued()
    {
        FQueuedTask Taken;
        {
            std::lock_guard Lock(QueueLock);
            if (QueueCount == 0)
                return false;
            Taken = PopQueued();
        }
        Help(Taken.Slot, Taken.Generation);
        return true;
    }

    void RunWorker()
    {
        while (true)
        {
            // Work often comes in bursts: a worker looks again for a moment before it sleeps. While it looks,
            // launches wake no one for it (Looking drops under the queue's lock, before the worker decides to sleep).
            Looking.fetch_add(1, std::memory_order_relaxed);
            for (int32 Spin = 0; Spin < WorkerSpins && Queued.load(std::memory_order_relaxed) == 0; ++Spin)
                std::this_thread::yield();
            FQueuedTask Taken;
            int32 WakeNext = 0;
            {
                std::unique_lock Lock(QueueLock);
                Looking.fetch_sub(1, std::memory_order_relaxed);
                while (QueueCount == 0 && !bStopping)
                {
                    if (!bWatching && WatchLooksLeft > 0)
                    {
                        Watch(Lock);
                        continue;
                    }
                    // The word is read under the lock, so a wake-up sent after this worker counts itself a sleeper
                    // changes it and the wait returns at once.
                    const uint32 Seen = WakeWord.load(std::memory_order_relaxed);
                    ++Sleepers;
                    Lock.unlock();
                    WakeWord.wait(Seen, std::memory_order_acquire);
                    Lock.lock();
                    --Sleepers;
                }
                if (QueueCount == 0)
                    return;
                Taken = PopQueued();
                // Two: the wake-ups fan out, so a range's last hand starts a few wake-ups after the launch rather
                // than one wake-up per worker after it. Work that may start late is not hurried.
                if (QueueCount > 0)
                {
                    const FQueuedTask& Front = Queue[QueueHead];
                    const int32 Wanted = QueueCount > 1 ? 2 : Front.bUnhurried ? 1 : std::min(2, Front.HandsLeft);
                    WakeNext = std::min(Sleepers, Wanted);
                }
            }
            for (; WakeNext > 0; --WakeNext)
                WakeOne();
            Help(Taken.Slot, Taken.Generation);
        }
    }

    // The watch: while work that may start late keeps coming, one idle worker looks at the queue every
    // WatchPeriod, so that such work needs no wake-up; WatchLooks looks in a row that find nothing end it.
    void Watch(std::unique_lock<FSpinLock>& Lock)
    {
        bWatching = true;
        while (!bStopping && QueueCount == 0 && WatchLooksLeft > 0)
        {
            Lock.unlock();
            std::this_thread::sleep_for(WatchPeriod);
            Lock.lock();
            if (QueueCount == 0)
                --WatchLooksLeft;
        }
        bWatching = false;
    }

    // Wakes one sleeping worker (or none, when the one counted has just woken by itself).
    void WakeOne()
    {
        WakeWord.fetch_add(1, std::memory_order_release);
        WakeWord.notify_one();
    }

    // The free slots: a stack whose head carries a count, so that a slot popped and pushed back between another
    // thread's read and its swap is noticed.
    uint32 PopFree()
    {
        uint64 Head = FreeHead.load(std::memory_order_acquire);
        while (uint32(Head) != NoSlot)
        {
            const uint64 Next = (Head & ~uint64(0xFFFFFFFF)) + (uint64(1) << 32) + Slots[uint32(Head)].NextFree.load(std::memory_order_relaxed);
            if (FreeHead.compare_exchange_weak(Head, Next, std::memory_order_acq_rel))
                return uint32(Head);
        }
        return NoSlot;
    }
    void PushFree(uint32 Index)
    {
        uint64 Head = FreeHead.load(std::memory_order_relaxed);
        do
        {
            Slots[Index].NextFree.store(uint32(Head), std::memory_order_relaxed);
        } while (!FreeHead.compare_exchange_weak(Head, (Head & ~uint64(0xFFFFFFFF)) + (uint64(1) << 32) + Index, std::memory_order_acq_rel));
    }

    std::unique_ptr<FTaskSlot[]> Slots;
    std::atomic<uint64> FreeHead{0};
    std::atomic<int32> InUse{0};

    // Held for a few instructions at a time, by launchers and workers alike: a mutex would put a launcher that meets
    // a worker there to sleep, a system call on the launching thread.
    FSpinLock QueueLock{256};
    // Sleeping workers wait for it to change; a wake-up bumps it. At the start of a cache line, as no slot's
    // generation is: the library files waiters by the address's place within its line, and a finished task's wake of
    // its waiters must not find the sleeping workers there and call the system.
    alignas(64) std::atomic<uint32> WakeWord{0};
    std::vector<FQueuedTask> Queue;
    size_t QueueHead = 0;
    size_t QueueCount = 0;
    // QueueCount, for looking without the lock.
    std::atomic<size_t> Queued{0};
    // Workers asleep on WakeWord (the one on watch is not among them).
    int32 Sleepers = 0;
    // Workers between two tasks, about to look at the queue.
    std::atomic<int32> Looking{0};
    // A wake-up was sent and no worker has popped a task since.
    bool bWakeOnItsWay = false;
    bool bStopping = false;
    static constexpr int32 WorkerSpins = 64;
    // A worker is on watch (idle, looking every WatchPeriod).
    bool bWatching = false;
    // Looks the watch has left: reset by each launch that may start late.
    int32 WatchLooksLeft = 0;
    // A tenth of a millisecond between looks, for about 50 ms after the last such launch (three frames at 60 a
    // second): a frame's late work starts within the look's period, and an idle game stops the watch soon.
    static constexpr std::chrono::microseconds WatchPeriod{100};
    static constexpr int32 WatchLooks = 500;

    std::mutex IdleMutex;
    std::condition_variable Idle;

    std::vector<std::thread> Threads;
};

FTaskPool& Pool()
{
    static FTaskPool Instance;
    return Instance;
}
} // namespace

bool FTaskHandle::IsCompleted() const { return !IsValid() || Pool().IsCompleted(Slot, Generation); }

void FTaskHandle::Wait() const
{
    if (IsValid())
        Pool().Wait(Slot, Generation);
}

void FTaskHandle::WaitRunningIfNotStarted() const
{
    if (!IsValid())
        return;
    Pool().Help(Slot, Generation);
    Pool().Wait(Slot, Generation);
}

struct TasksDetail::FHandleAccess
{
    static FTaskHandle Make(uint32 Slot, uint32 Generation)
    {
        FTaskHandle Handle;
        Handle.Slot = Slot;
        Handle.Generation = Generation;
        return Handle;
    }
};

TasksDetail::FReservation TasksDetail::Reserve() { return Pool().Reserve(); }

FTaskHandle TasksDetail::Publish(const FReservation& Reservation, FRunRange Run, FDestroy Destroy, int32 Num, int32 Chunk, ETaskStart Start)
{
    return Pool().Publish(Reservation, Run, Destroy, Num, Chunk, Start, FHandleAccess::Make(Reservation.Slot, Reservation.Generation));
}

void TasksDetail::CountHeapFallback() { Pool().HeapFallbacks.fetch_add(1, std::memory_order_relaxed); }

void FTasks::LaunchAll(std::vector<std::function<void()>>& Works, std::vector<FTaskHandle>& OutHandles)
{
    for (std::function<void()>& Work : Works)
        OutHandles.push_back(Launch(std::move(Work)));
    Works.clear();
}

int32 FTasks::NumWorkers() { return Pool().NumThreads(); }

void FTasks::WaitUntilIdle() { Pool().WaitUntilIdle(); }

bool FTasks::IsRunningTask() { return GRunningTaskDepth > 0; }

int64 FTasks::NumHeapFallbacks() { return Pool().HeapFallbacks.load(); }

int32 FTasks::NumSlots() { return int32(FTaskPool::SlotCount); }

int32 FTasks::NumSlotsInUse() { return Pool().NumInUse(); }

int32 FTasks::NumSleepingWorkers() { return Pool().NumSleepers(); }

namespace
{
struct FGameQueue
{
    std::mutex Mutex;
    std::vector<TasksDetail::FQueuedWork> Pending;
    // The last drained batch's storage, handed back to Pending at the next drain so that queuing keeps its capacity.
    std::vector<TasksDetail::FQueuedWork> Spare;
    // Read many times a frame from every thread: no lock. A default id means none is set yet.
    std::atomic<std::thread::id> GameThread;
};

FGameQueue& GameQueue()
{
    static FGameQueue* Instance = new FGameQueue;
    return *Instance;
}
} // namespace

void FGameThreadQueue::Enqueue(TasksDetail::FQueuedWork Work)
{
    FGameQueue& Q = GameQueue();
    std::lock_guard Lock(Q.Mutex);
    Q.Pending.push_back(std::move(Work));
}

int32 FGameThreadQueue::Drain()
{
    FGameQueue& Q = GameQueue();
    std::vector<TasksDetail::FQueuedWork> Batch;
    {
        std::thread::id Unset;
        Q.GameThread.compare_exchange_strong(Unset, std::this_thread::get_id());
        std::lock_guard Lock(Q.Mutex);
        Batch.swap(Q.Pending);
        Q.Pending.swap(Q.Spare);
    }
    for (auto& Work : Batch)
    {
        Work();
    }
    const int32 Ran = int32(Batch.size());
    Batch.clear();
    {
        // A drain from inside a queued call left its own batch there already; the larger storage is kept.
        std::lock_guard Lock(Q.Mutex);
        if (Batch.capacity() > Q.Spare.capacity())
        {
            Q.Spare.swap(Batch);
        }
    }
    return Ran;
}

int32 FGameThreadQueue::NumPending()
{
    FGameQueue& Q = GameQueue();
    std::lock_guard Lock(Q.Mutex);
    return int32(Q.Pending.size());
}

bool FGameThreadQueue::IsInGameThread()
{
    const std::thread::id GameThread = GameQueue().GameThread.load(std::memory_order_acquire);
    return GameThread == std::thread::id() || GameThread == std::this_thread::get_id();
}

void FGameThreadQueue::SetGameThread()
{
    GameQueue().GameThread.store(std::this_thread::get_id(), std::memory_order_release);
}
