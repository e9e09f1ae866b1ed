#include "Core/Tasks.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace
{
// How deep the calling thread is in running task items (a task body may wait for another and help with it).
thread_local int32 GRunningTaskDepth = 0;

// One task: its callable, its range of items and who takes part in it.
//
// Word packs the generation (high half) with the number of references (low half): one for the items while any is
// unfinished, one for each thread taking part. A thread joins only while the references are above 0 and the
// generation is the one it was handed, in one compare-and-swap, so it never joins a finished task or a reused slot.
// Whoever drops the last reference bumps the generation, wakes the waiters and frees the slot. A free slot carries
// FreeSlotBit besides: a launcher takes it by clearing the bit, so that taking a slot and giving one back meet only
// on the slot itself.
constexpr uint64 FreeSlotBit = uint64(1) << 31;
struct alignas(64) FTaskSlot
{
    std::atomic<uint64> Word{(uint64(1) << 32) | FreeSlotBit};
    // The generation alone, for waiting on and for "done" (it changes exactly when the task has finished).
    std::atomic<uint32> Generation{1};
    std::atomic<int32> NextItem{0};
    std::atomic<int32> DoneItems{0};
    int32 Num = 0;
    int32 Chunk = 1;
    TasksDetail::FRunRange Run = nullptr;
    TasksDetail::FDestroy Destroy = nullptr;
    alignas(std::max_align_t) unsigned char Storage[TasksDetail::SlotStorageBytes];
};

uint32 TaskGenerationOf(uint64 Word) { return uint32(Word >> 32); }
uint32 TaskRefsOf(uint64 Word) { return uint32(Word & (FreeSlotBit - 1)); }
uint32 NextTaskGeneration(uint32 Generation) { return Generation + 1 == 0 ? 1 : Generation + 1; }

// A queued hand of a task: a task of a range is queued once for each thread that can share its chunks.
struct FQueuedTask
{
    uint32 Slot = 0;
    uint32 Generation = 0;
    // Launched as work that may start late: its workers wake one another one at a time.
    bool bUnhurried = false;
};

// The queued hands: a bounded ring whose cells carry a sequence number that says whose turn the cell is (a launcher's
// to fill, a worker's to take), so that launchers and workers share no lock, only the two positions. A worker that
// meets a cell claimed but not yet filled waits the few instructions its launcher needs.
class FHandQueue
{
public:
    static constexpr uint64 Capacity = 16384;

    FHandQueue() : Cells(new FCell[Capacity])
    {
        for (uint64 Index = 0; Index < Capacity; ++Index)
            Cells[Index].Sequence.store(Index, std::memory_order_relaxed);
    }

    // Answers false when the ring is full.
    bool TryPush(const FQueuedTask& Task)
    {
        uint64 Pos = Tail.load(std::memory_order_relaxed);
        while (true)
        {
            FCell& Cell = Cells[Pos & (Capacity - 1)];
            const int64 Turn = int64(Cell.Sequence.load(std::memory_order_acquire) - Pos);
            if (Turn == 0)
            {
                // Sequentially consistent: the sleep decision (FTaskPool) pairs this with a worker's look at Tail.
                if (Tail.compare_exchange_weak(Pos, Pos + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
                {
                    Cell.Slot = Task.Slot | (Task.bUnhurried ? UnhurriedBit : 0);
                    Cell.Generation = Task.Generation;
                    Cell.Sequence.store(Pos + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (Turn < 0)
                return false;
            else
                Pos = Tail.load(std::memory_order_relaxed);
        }
    }

    // Answers false when nothing is queued.
    bool TryPop(FQueuedTask& Out)
    {
        uint64 Pos = Head.load(std::memory_order_relaxed);
        while (true)
        {
            FCell& Cell = Cells[Pos & (Capacity - 1)];
            const int64 Turn = int64(Cell.Sequence.load(std::memory_order_acquire) - (Pos + 1));
            if (Turn == 0)
            {
                if (Head.compare_exchange_weak(Pos, Pos + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
                {
                    Out = {Cell.Slot & ~UnhurriedBit, Cell.Generation, (Cell.Slot & UnhurriedBit) != 0};
                    Cell.Sequence.store(Pos + Capacity, std::memory_order_release);
                    return true;
                }
            }
            else if (Turn < 0)
            {
                // Nothing there yet: empty, or claimed by a launcher still filling it.
                if (Tail.load(std::memory_order_seq_cst) <= Pos)
                    return false;
                std::this_thread::yield();
                Pos = Head.load(std::memory_order_relaxed);
            }
            else
                Pos = Head.load(std::memory_order_relaxed);
        }
    }

    // Hands queued (claimed cells included). Sequentially consistent, for the sleep decision.
    uint64 Size() const
    {
        const uint64 TailNow = Tail.load(std::memory_order_seq_cst);
        const uint64 HeadNow = Head.load(std::memory_order_seq_cst);
        return TailNow > HeadNow ? TailNow - HeadNow : 0;
    }
    bool IsEmpty() const { return Size() == 0; }

private:
    static constexpr uint32 UnhurriedBit = uint32(1) << 31;
    struct FCell
    {
        std::atomic<uint64> Sequence{0};
        uint32 Slot = 0;
        uint32 Generation = 0;
    };
    std::unique_ptr<FCell[]> Cells;
    alignas(64) std::atomic<uint64> Tail{0};
    alignas(64) std::atomic<uint64> Head{0};
};

// Who is looking for work, who sleeps and what wake-ups are on their way, in one word so that a launch decides
// whether to wake someone, and a worker whether to sleep, by one atomic operation each.
//
// A worker between tasks counts as Looking; one that gives up counts itself Asleep (Looking down, Asleep up, in one
// operation) and then looks at the queue once more, and a launcher looks at this word after its push: one of the two
// sees the other (both sequentially consistent), so no launch is left with every worker asleep. A wake-up moves one
// from Asleep to Looking and leaves a Ticket for it: whichever sleeping worker takes the ticket is the one woken, and it
// counts as Looking from the moment the wake-up was decided, so that the launches after it wake no one more.
struct FWorkerCounts
{
    static constexpr uint64 Looking = 1;
    static constexpr uint64 Asleep = uint64(1) << 21;
    static constexpr uint64 Ticket = uint64(1) << 42;
    static constexpr uint64 Field = (uint64(1) << 21) - 1;
    static uint32 LookingOf(uint64 Word) { return uint32(Word & Field); }
    static uint32 AsleepOf(uint64 Word) { return uint32((Word >> 21) & Field); }
    static uint32 TicketsOf(uint64 Word) { return uint32((Word >> 42) & Field); }
};

class FTaskPool
{
public:
    static constexpr uint32 SlotCount = 4096;

    explicit FTaskPool(int32 Count) : Slots(new FTaskSlot[SlotCount])
    {
        // Every worker starts out looking.
        Counts.store(uint64(Count) * FWorkerCounts::Looking);
        for (int32 I = 0; I < Count; ++I)
            Threads.emplace_back([this] { RunWorker(); });
    }
    ~FTaskPool()
    {
        bStopping.store(true);
        WakeWord.fetch_add(1, std::memory_order_seq_cst);
        WakeSleepers(INT32_MAX);
        for (std::thread& Thread : Threads)
            Thread.join();
    }

    TasksDetail::FReservation Reserve()
    {
        uint32 Index;
        while ((Index = TakeFreeSlot()) == NoSlot)
        {
            // Every slot is busy: this thread works off the queue until a task finishes.
            if (!RunOneQueued())
                std::this_thread::yield();
        }
        OwnCounts().Launched.fetch_add(1, std::memory_order_relaxed);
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
        // The items' reference; released, so that whoever joins through it sees the fields above.
        Slot.Word.store((uint64(Reservation.Generation) << 32) | 1, std::memory_order_release);
        const int32 Chunks = (Num + Chunk - 1) / Chunk;
        const int32 Hands = std::min(Chunks, NumThreads());
        const bool bUnhurried = Start == ETaskStart::MayBeLate;
        for (int32 Hand = 0; Hand < Hands; ++Hand)
        {
            // A full ring: this thread works off what is queued until there is room.
            while (!Queue.TryPush({Reservation.Slot, Reservation.Generation, bUnhurried}))
                if (!RunOneQueued())
                    std::this_thread::yield();
        }
        // A worker still looking for work takes it without a wake-up, and so does the one a wake-up is on its way to
        // (it counts as looking): a launch wakes a sleeper only when no worker is looking, so a batch of launches
        // costs its launcher one wake-up. Each woken worker wakes up to two more while work is left (RunWorker), so
        // the rest of the wake-ups' system calls fall on the workers. Work that may start late leaves it to the watch.
        if (bUnhurried)
        {
            WatchLooksLeft.store(WatchLooks, std::memory_order_relaxed);
            if (bWatching.load(std::memory_order_seq_cst))
                return Handle;
        }
        // A long burst wakes one more now and then besides: on a busy machine the woken worker may take a while to
        // run, and the burst's launcher would meanwhile run the burst itself while it waits.
        thread_local int32 LaunchesWithoutWake = 0;
        const bool bLongBurst = ++LaunchesWithoutWake >= LaunchesPerExtraWake;
        uint64 Word = Counts.load(std::memory_order_seq_cst);
        while ((FWorkerCounts::LookingOf(Word) == 0 || bLongBurst) && FWorkerCounts::AsleepOf(Word) > 0)
        {
            if (Counts.compare_exchange_weak(Word, Word + FWorkerCounts::Looking - FWorkerCounts::Asleep + FWorkerCounts::Ticket,
                                             std::memory_order_seq_cst))
            {
                LaunchesWithoutWake = 0;
                Ring();
                break;
            }
        }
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

    // Polls: a wait for idle is rare (between frames, in tests), so no finished task pays for a waker. It runs nothing
    // itself: a task may rely on running off the game thread. A launch whose wake-up went astray is taken up once a
    // sleeping worker's bounded sleep ends.
    void WaitUntilIdle()
    {
        for (int32 Looks = 0; NumInUse() > 0;)
        {
            if (++Looks < 64)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    int32 NumThreads() const { return int32(Threads.size()); }
    int32 NumSleepers() const
    {
        const uint64 Word = Counts.load();
        return int32(FWorkerCounts::AsleepOf(Word) + FWorkerCounts::TicketsOf(Word)) + (bWatching.load() ? 1 : 0);
    }
    // The finished are summed before the launched: a task counted finished was counted launched before, so the
    // difference never falls below the tasks unfinished when the sum began, and 0 means every task launched before
    // the look (the ones finished tasks launched included) has finished.
    int32 NumInUse() const
    {
        uint64 Finished = 0;
        for (const FTaskCountShard& Shard : CountShards)
            Finished += Shard.Finished.load(std::memory_order_acquire);
        uint64 Launched = 0;
        for (const FTaskCountShard& Shard : CountShards)
            Launched += Shard.Launched.load(std::memory_order_acquire);
        return int32(Launched - Finished);
    }
    std::atomic<int64> HeapFallbacks{0};

private:
    static constexpr uint32 NoSlot = ~uint32(0);

    bool TryJoin(uint32 Index, uint32 Generation)
    {
        FTaskSlot& Slot = Slots[Index];
        uint64 Word = Slot.Word.load(std::memory_order_acquire);
        while (TaskGenerationOf(Word) == Generation && TaskRefsOf(Word) > 0 && !(Word & FreeSlotBit))
        {
            if (Slot.Word.compare_exchange_weak(Word, Word + 1, std::memory_order_acq_rel))
                return true;
        }
        return false;
    }

    void TakePart(uint32 Index)
    {
        FTaskSlot& Slot = Slots[Index];
        if (Slot.Num == 1)
        {
            // A single item, the common launch: whoever takes it drops its own reference and the items' at once.
            if (Slot.NextItem.exchange(1, std::memory_order_relaxed) != 0)
                return Release(Index, 1);
            ++GRunningTaskDepth;
            Slot.Run(Slot.Storage, 0, 1);
            --GRunningTaskDepth;
            Slot.Destroy(Slot.Storage);
            return Release(Index, 2);
        }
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
                Release(Index, 1);
            }
        }
        Release(Index, 1);
    }

    void Release(uint32 Index, uint32 References)
    {
        FTaskSlot& Slot = Slots[Index];
        const uint64 Before = Slot.Word.fetch_sub(References, std::memory_order_acq_rel);
        if (TaskRefsOf(Before) != References)
            return;
        const uint32 Next = NextTaskGeneration(TaskGenerationOf(Before));
        Slot.Word.store(uint64(Next) << 32, std::memory_order_release);
        Slot.Generation.store(Next, std::memory_order_release);
        Slot.Generation.notify_all();
        // Free only now, so that the slot's next task is never seen done by the generation this one leaves.
        Slot.Word.store((uint64(Next) << 32) | FreeSlotBit, std::memory_order_release);
        OwnCounts().Finished.fetch_add(1, std::memory_order_release);
    }

    // Hands of tasks a waiter finished stay queued until popped: joining them fails at once.
    bool RunOneQueued()
    {
        FQueuedTask Taken;
        if (!Queue.TryPop(Taken))
            return false;
        Help(Taken.Slot, Taken.Generation);
        return true;
    }

    void RunWorker()
    {
        // Counted as looking from the start (the pool's constructor). Between two tasks a worker first takes the next
        // one uncounted, which costs no write to the shared counts: uncounted, it can only make a launch wake someone
        // it need not have. Only a worker that finds nothing counts itself looking.
        bool bLooking = true;
        while (true)
        {
            FQueuedTask Taken;
            if (!bLooking && !Queue.TryPop(Taken))
            {
                Counts.fetch_add(FWorkerCounts::Looking, std::memory_order_seq_cst);
                bLooking = true;
            }
            if (bLooking)
            {
                // Work often comes in bursts: a worker looks again for a moment before it sleeps. While it looks,
                // launches wake no one for it.
                for (int32 Spin = 0; Spin < WorkerSpins && Queue.IsEmpty() && !bStopping.load(std::memory_order_relaxed); ++Spin)
                    std::this_thread::yield();
                if (!Queue.TryPop(Taken))
                {
                    if (bStopping.load())
                        return;
                    if (WatchLooksLeft.load(std::memory_order_relaxed) > 0 && !bWatching.exchange(true, std::memory_order_seq_cst))
                        Watch();
                    else if (!Sleep())
                        return;
                    continue;
                }
                // A launch that saw this worker looking woke no one: the look at the queue below, after it stopped
                // looking, sees that launch.
                Counts.fetch_sub(FWorkerCounts::Looking, std::memory_order_seq_cst);
                bLooking = false;
            }
            // Two: the wake-ups fan out, so a range's last hand starts a few wake-ups after the launch rather than one
            // wake-up per worker after it. Work that may start late is not hurried.
            // The counts first: while every worker is busy they change seldom, and the queue's end changes often.
            if (FWorkerCounts::AsleepOf(Counts.load(std::memory_order_seq_cst)) > 0)
                if (const uint64 Left = Queue.Size(); Left > 0)
                    WakeUpTo(Taken.bUnhurried ? 1 : std::min<uint64>(2, Left));
            Help(Taken.Slot, Taken.Generation);
        }
    }

    // Sleeps until a wake-up's ticket is this worker's, or answers at once when work came in the meantime (true), or
    // when the pool stops (false). Looking on return.
    bool Sleep()
    {
        // Read before the worker counts itself asleep: a wake-up sent after that changes it, and the wait returns.
        uint32 Seen = WakeWord.load(std::memory_order_seq_cst);
        Counts.fetch_add(FWorkerCounts::Asleep - FWorkerCounts::Looking, std::memory_order_seq_cst);
        if (!Queue.IsEmpty() || bStopping.load(std::memory_order_seq_cst))
        {
            StopSleeping();
            return !bStopping.load();
        }
        while (true)
        {
            const bool bLimitPassed = !SleepWhile(Seen);
            Seen = WakeWord.load(std::memory_order_seq_cst);
            if (TakeTicket())
                return true;
            // Past the limit, work queued that no wake-up came for is this worker's (the sleep is bounded for it).
            if (bStopping.load() || (bLimitPassed && !Queue.IsEmpty()))
            {
                StopSleeping();
                return !bStopping.load();
            }
        }
    }

    // Until WakeWord changes or SleepLimit passes (false). Bounded, so that a launch whose wake-up went astray waits a
    // few milliseconds for a worker, never for ever.
    bool SleepWhile(uint32 Seen)
    {
#if defined(__linux__)
        timespec Limit{0, long(std::chrono::nanoseconds(SleepLimit).count())};
        return syscall(SYS_futex, reinterpret_cast<uint32*>(&WakeWord), FUTEX_WAIT_PRIVATE, Seen, &Limit, nullptr, 0) == 0 || errno != ETIMEDOUT;
#else
        WakeWord.wait(Seen, std::memory_order_seq_cst);
        return true;
#endif
    }

    // Wakes up to Count workers waiting on WakeWord (after it has changed).
    void WakeSleepers(int32 Count)
    {
#if defined(__linux__)
        syscall(SYS_futex, reinterpret_cast<uint32*>(&WakeWord), FUTEX_WAKE_PRIVATE, Count, nullptr, nullptr, 0);
#else
        if (Count == 1)
            WakeWord.notify_one();
        else
            WakeWord.notify_all();
#endif
    }

    // Back to looking without a wake-up: as one still counted asleep, or, when a wake-up has already counted this
    // worker, by its ticket.
    void StopSleeping()
    {
        uint64 Word = Counts.load(std::memory_order_relaxed);
        while (true)
        {
            const uint64 Next = FWorkerCounts::AsleepOf(Word) > 0 ? Word - FWorkerCounts::Asleep + FWorkerCounts::Looking : Word - FWorkerCounts::Ticket;
            if (Counts.compare_exchange_weak(Word, Next, std::memory_order_seq_cst))
                return;
        }
    }

    bool TakeTicket()
    {
        uint64 Word = Counts.load(std::memory_order_relaxed);
        while (FWorkerCounts::TicketsOf(Word) > 0)
        {
            if (Counts.compare_exchange_weak(Word, Word - FWorkerCounts::Ticket, std::memory_order_seq_cst))
                return true;
        }
        return false;
    }

    // Wakes up to Wanted sleeping workers (fewer when fewer sleep).
    void WakeUpTo(uint64 Wanted)
    {
        uint64 Word = Counts.load(std::memory_order_relaxed);
        uint64 Woken = 0;
        do
        {
            Woken = std::min<uint64>(Wanted, FWorkerCounts::AsleepOf(Word));
            if (Woken == 0)
                return;
        } while (!Counts.compare_exchange_weak(Word, Word + Woken * (FWorkerCounts::Looking - FWorkerCounts::Asleep + FWorkerCounts::Ticket),
                                               std::memory_order_seq_cst));
        for (; Woken > 0; --Woken)
            Ring();
    }

    // The watch: while work that may start late keeps coming, one idle worker looks at the queue every
    // WatchPeriod, so that such work needs no wake-up; WatchLooks looks in a row that find nothing end it. The worker
    // on watch is neither looking nor asleep: a launch that may start late and finds it on watch wakes no one, and
    // it looks at the queue again after it stops watching.
    void Watch()
    {
        Counts.fetch_sub(FWorkerCounts::Looking, std::memory_order_seq_cst);
        while (!bStopping.load(std::memory_order_relaxed) && Queue.IsEmpty() && WatchLooksLeft.load(std::memory_order_relaxed) > 0)
        {
            std::this_thread::sleep_for(WatchPeriod);
            if (Queue.IsEmpty())
                WatchLooksLeft.fetch_sub(1, std::memory_order_relaxed);
        }
        Counts.fetch_add(FWorkerCounts::Looking, std::memory_order_seq_cst);
        bWatching.store(false, std::memory_order_seq_cst);
    }

    // A wake-up: the word changes, and one worker waiting on it is woken.
    void Ring()
    {
        WakeWord.fetch_add(1, std::memory_order_seq_cst);
        WakeSleepers(1);
    }

    // A free slot, looked for from where this thread last took one: slots are taken and freed in about the order of
    // their launches, so the next one is free nearly always. NoSlot when a whole round finds none.
    uint32 TakeFreeSlot()
    {
        thread_local uint32 Cursor = uint32(std::hash<std::thread::id>{}(std::this_thread::get_id()) * 0x9E3779B9u);
        for (uint32 Looked = 0; Looked < SlotCount; ++Looked)
        {
            const uint32 Index = (Cursor + Looked) & (SlotCount - 1);
            std::atomic<uint64>& Word = Slots[Index].Word;
            uint64 Seen = Word.load(std::memory_order_relaxed);
            if ((Seen & FreeSlotBit) && Word.compare_exchange_strong(Seen, Seen & ~FreeSlotBit, std::memory_order_acquire))
            {
                Cursor = Index + 1;
                return Index;
            }
        }
        return NoSlot;
    }

    std::unique_ptr<FTaskSlot[]> Slots;
    // Tasks launched and finished, counted by each thread on a line of its own (a few threads may share one): one
    // shared counter would cost every launch and every finished task a cache line taken from another core.
    struct alignas(64) FTaskCountShard
    {
        std::atomic<uint64> Launched{0};
        std::atomic<uint64> Finished{0};
    };
    static constexpr uint32 CountShardCount = 32;
    FTaskCountShard CountShards[CountShardCount];
    std::atomic<uint32> NextCountShard{0};
    FTaskCountShard& OwnCounts()
    {
        thread_local const uint32 Index = NextCountShard.fetch_add(1, std::memory_order_relaxed) % CountShardCount;
        return CountShards[Index];
    }

    FHandQueue Queue;
    // FWorkerCounts' fields.
    alignas(64) std::atomic<uint64> Counts{0};
    // Sleeping workers wait for it to change (a futex of its own: a slot's waiters never share it); a wake-up bumps it.
    alignas(64) std::atomic<uint32> WakeWord{0};
    static_assert(sizeof(std::atomic<uint32>) == sizeof(uint32) && std::atomic<uint32>::is_always_lock_free, "a futex word");
    static constexpr std::chrono::milliseconds SleepLimit{20};
    std::atomic<bool> bStopping{false};
    static constexpr int32 WorkerSpins = 64;
    static constexpr int32 LaunchesPerExtraWake = 16;
    // A worker is on watch (idle, looking every WatchPeriod).
    std::atomic<bool> bWatching{false};
    // Looks the watch has left: reset by each launch that may start late.
    std::atomic<int32> WatchLooksLeft{0};
    // A tenth of a millisecond between looks, for about 50 ms after the last such launch (three frames at 60 a
    // second): a frame's late work starts within the look's period, and an idle game stops the watch soon.
    static constexpr std::chrono::microseconds WatchPeriod{100};
    static constexpr int32 WatchLooks = 500;

    std::vector<std::thread> Threads;
};

// The worker count a program asked for before the pool started (0: the default), and whether it has started.
std::mutex GWorkerCountMutex;
int32 GWorkerCountWanted = 0;
bool bGPoolStarted = false;

int32 StartingWorkerCount()
{
    std::lock_guard Lock(GWorkerCountMutex);
    bGPoolStarted = true;
    return GWorkerCountWanted > 0 ? GWorkerCountWanted : std::max(1, std::min(int32(std::thread::hardware_concurrency()) - 1, 8));
}

FTaskPool& Pool()
{
    static FTaskPool Instance(StartingWorkerCount());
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

bool FTasks::SetNumWorkers(int32 Count)
{
    std::lock_guard Lock(GWorkerCountMutex);
    if (bGPoolStarted || Count < 1)
        return false;
    GWorkerCountWanted = Count;
    return true;
}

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
