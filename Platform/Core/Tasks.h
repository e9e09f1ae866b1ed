#pragma once
// Work off the game thread, and completions delivered back to it.
//
// FTasks::Launch runs a function on a worker thread; its handle can be waited on. FTasks::ParallelFor runs a body over
// a range of items as one task that every worker and the waiting thread take chunks of. The game-thread queue holds
// completions that must run on the game thread on a later frame: the frame loop drains it once per frame, and what
// is queued while it drains waits for the next frame.
//
// Tasks live in a fixed pool of slots, the callable stored in its slot: launching allocates nothing unless the
// callable is larger than a slot holds (then it goes to the heap, counted by NumHeapFallbacks). A handle names a slot
// and the generation it was launched under; a finished task's slot is reused under the next generation, so an old
// handle answers "done" and never reaches the slot's new task. When every slot is busy, the launching thread runs
// queued work until one is free.
//
// Waking a sleeping worker is a system call on the launching thread (on a virtual machine, several microseconds): a
// launch wakes one only when no worker is awake or being woken (and, in a long burst, one more every few launches),
// and the woken wake others, so a batch of launches costs its launcher a wake-up or a few. Work that may start late
// (ETaskStart::MayBeLate) skips even that while a worker is on watch (after such work, one idle worker looks at the
// queue every fraction of a millisecond for a while).
// Launchers and workers share no lock: a launch claims a cell of the queue by an atomic position, and decides
// whether to wake a worker by one atomic word of who looks and who sleeps, so a worker preempted anywhere holds up
// no launch. A sleeping worker also looks at the queue when its sleep has lasted a few milliseconds, so that a launch
// never waits for ever on a pool whose workers all sleep.
#include "Core/CoreTypes.h"
#include "Core/InlineFunction.h"

#include <algorithm>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace TasksDetail
{
struct FHandleAccess;
}

enum class ETaskStart : uint8
{
    // A sleeping worker is woken at once, unless a worker is awake to take it.
    Now,
    // A worker on watch takes it within a fraction of a millisecond; only when none is on watch is one woken.
    MayBeLate,
};

class FTaskHandle
{
public:
    FTaskHandle() = default;
    // Launched at all (a finished task's handle stays valid).
    bool IsValid() const { return Generation != 0; }
    bool IsCompleted() const;
    // Blocks until the task has run (returns at once for an empty handle).
    void Wait() const;
    // Runs the task (or the items of a range no one has taken yet) on this thread when no worker has started it yet,
    // then waits for the rest: a thread with nothing else to do while it waits does the work itself.
    void WaitRunningIfNotStarted() const;

    friend bool operator==(const FTaskHandle&, const FTaskHandle&) = default;

private:
    friend struct TasksDetail::FHandleAccess;
    uint32 Slot = 0;
    uint32 Generation = 0;
};

namespace TasksDetail
{
// Bytes of callable a slot holds in place.
inline constexpr size_t SlotStorageBytes = 64;
using FRunRange = void (*)(void* Storage, int32 Begin, int32 End);
using FDestroy = void (*)(void* Storage);
struct FReservation
{
    uint32 Slot = 0;
    uint32 Generation = 0;
    void* Storage = nullptr;
};
// A free slot for a task of Num items (blocks, running queued work, while none is free).
FReservation Reserve();
// Hands the reserved slot to the workers: Run takes its items in chunks of Chunk.
FTaskHandle Publish(const FReservation& Reservation, FRunRange Run, FDestroy Destroy, int32 Num, int32 Chunk, ETaskStart Start);
void CountHeapFallback();

template <typename T>
inline constexpr bool FitsInSlot = sizeof(T) <= SlotStorageBytes && alignof(T) <= alignof(std::max_align_t);

// Stores Callable in the slot (or, when it is too large, a pointer to a heap copy) and answers how to run and
// destroy it; CallItems(Callable, Begin, End) runs its items.
template <typename T, typename TCall>
std::pair<FRunRange, FDestroy> Store(void* Storage, T&& Callable, TCall)
{
    using D = std::decay_t<T>;
    if constexpr (FitsInSlot<D>)
    {
        new (Storage) D(std::forward<T>(Callable));
        return {[](void* S, int32 Begin, int32 End) { TCall{}(*static_cast<D*>(S), Begin, End); },
                [](void* S) { static_cast<D*>(S)->~D(); }};
    }
    else
    {
        CountHeapFallback();
        *static_cast<D**>(Storage) = new D(std::forward<T>(Callable));
        return {[](void* S, int32 Begin, int32 End) { TCall{}(**static_cast<D**>(S), Begin, End); },
                [](void* S) { delete *static_cast<D**>(S); }};
    }
}

// A call queued for later: held in place when it fits (like a task's callable in its slot), else on the heap
// (counted with the tasks' fallbacks). Move-only; an empty one must not be called.
struct FCountHeapFallback
{
    static void OnHeap() { CountHeapFallback(); }
};
using FQueuedWork = TInlineFunction<void(), SlotStorageBytes, FCountHeapFallback>;

struct FCallOnce
{
    template <typename D>
    void operator()(D& Callable, int32, int32) const
    {
        Callable();
    }
};
struct FCallEach
{
    template <typename D>
    void operator()(D& Body, int32 Begin, int32 End) const
    {
        for (int32 Index = Begin; Index < End; ++Index)
            Body(Index);
    }
};
} // namespace TasksDetail

struct FTasks
{
    template <typename F>
    static FTaskHandle Launch(F&& Work)
    {
        const TasksDetail::FReservation Slot = TasksDetail::Reserve();
        const auto [Run, Destroy] = TasksDetail::Store(Slot.Storage, std::forward<F>(Work), TasksDetail::FCallOnce{});
        return TasksDetail::Publish(Slot, Run, Destroy, 1, 1, ETaskStart::Now);
    }
    // Launches several at once (one handle each, in order, appended to OutHandles), and empties Works.
    static void LaunchAll(std::vector<std::function<void()>>& Works, std::vector<FTaskHandle>& OutHandles);

    // Body(Index) for every Index in [0, Num), as one task: the workers and whoever waits on the handle take chunks
    // of ItemsPerChunk items (0: a few chunks per thread) from the front until none is left. The body is kept (by
    // value) until every item has run.
    template <typename F>
    static FTaskHandle LaunchParallelFor(int32 Num, F&& Body, int32 ItemsPerChunk = 0, ETaskStart Start = ETaskStart::Now)
    {
        if (Num <= 0)
        {
            return FTaskHandle();
        }
        const TasksDetail::FReservation Slot = TasksDetail::Reserve();
        const auto [Run, Destroy] = TasksDetail::Store(Slot.Storage, std::forward<F>(Body), TasksDetail::FCallEach{});
        return TasksDetail::Publish(Slot, Run, Destroy, Num, ItemsPerChunk > 0 ? ItemsPerChunk : ChunkFor(Num), Start);
    }
    // The same, and this thread takes part until every item has run. Safe from inside a task.
    template <typename F>
    static void ParallelFor(int32 Num, F&& Body, int32 ItemsPerChunk = 0)
    {
        auto* Shared = &Body;
        LaunchParallelFor(Num, [Shared](int32 Index) { (*Shared)(Index); }, ItemsPerChunk).WaitRunningIfNotStarted();
    }

    // Number of worker threads (at least one): by default one fewer than the hardware's threads, at most eight.
    static int32 NumWorkers();
    // Sets how many workers the pool starts with, for a program that measures at a fixed count: answers false, and
    // changes nothing, once the pool has started (any use of the task system starts it) or for a count below one.
    static bool SetNumWorkers(int32 Count);
    // Blocks until every launched task has run, including the tasks those launch. Never from a task.
    static void WaitUntilIdle();
    // Whether the calling thread is running a task's items now: a worker, or a waiter that helps with them.
    static bool IsRunningTask();
    // Launches whose callable was too large for its slot and went to the heap, since the program started.
    static int64 NumHeapFallbacks();
    // Slots in the pool, and how many hold a task that has not finished.
    static int32 NumSlots();
    static int32 NumSlotsInUse();
    // Workers asleep until work comes (the one on watch among them): all of them once the pool is at rest.
    static int32 NumSleepingWorkers();

private:
    // A few chunks per thread even out items of unequal cost.
    static int32 ChunkFor(int32 Num) { return std::max(1, Num / (4 * (NumWorkers() + 1))); }
};

namespace FGameThreadQueue
{
// Queues a function for the game thread's next drain. Any thread may call it; a small one costs no allocation.
void Enqueue(TasksDetail::FQueuedWork Work);
// Runs what was queued before this call; answers how many ran. Game thread only.
int32 Drain();
int32 NumPending();
// The thread that drains the queue; set by the frame loop (and the first drain).
bool IsInGameThread();
void SetGameThread();
} // namespace FGameThreadQueue
