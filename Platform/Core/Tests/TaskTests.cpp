#include "AllocationCounter.h"
#include "Core/SpinLock.h"
#include "Core/Tasks.h"

#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

TEST(Tasks, RunOnWorkersAndCanBeWaitedOn)
{
    std::atomic<int32> Sum{0};
    std::vector<FTaskHandle> Handles;
    for (int32 I = 1; I <= 20; ++I)
    {
        Handles.push_back(FTasks::Launch([&Sum, I] { Sum += I; }));
    }
    for (const FTaskHandle& Handle : Handles)
    {
        Handle.Wait();
        EXPECT_TRUE(Handle.IsCompleted());
    }
    EXPECT_EQ(Sum.load(), 210);
}

TEST(Tasks, WaitingUntilIdleCoversTheTasksThatTasksLaunch)
{
    std::atomic<int32> Ran{0};
    for (int32 I = 0; I < 8; ++I)
    {
        FTasks::Launch([&Ran] {
            ++Ran;
            FTasks::Launch([&Ran] { ++Ran; });
        });
    }
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Ran.load(), 16);
}

TEST(Tasks, LaunchedTogetherEachGetsItsOwnHandle)
{
    std::atomic<int32> Bits{0};
    std::vector<std::function<void()>> Works;
    for (int32 I = 0; I < 12; ++I)
        Works.emplace_back([&Bits, I] { Bits |= 1 << I; });
    std::vector<FTaskHandle> Handles;
    FTasks::LaunchAll(Works, Handles);
    EXPECT_TRUE(Works.empty());
    ASSERT_EQ(Handles.size(), 12u);
    for (const FTaskHandle& Handle : Handles)
        Handle.Wait();
    EXPECT_EQ(Bits.load(), 0xFFF);
}

TEST(Tasks, AWaiterRunsATaskNoWorkerHasStartedAndEachTaskRunsOnce)
{
    // Every worker held up, so that the later tasks are still queued when the waiter comes.
    std::atomic<bool> bRelease{false};
    std::vector<FTaskHandle> Blockers;
    for (int32 I = 0; I < FTasks::NumWorkers(); ++I)
        Blockers.push_back(FTasks::Launch([&bRelease] {
            while (!bRelease.load())
                std::this_thread::yield();
        }));
    std::atomic<int32> Runs{0};
    std::thread::id RanOn;
    const FTaskHandle Queued = FTasks::Launch([&] {
        ++Runs;
        RanOn = std::this_thread::get_id();
    });
    Queued.WaitRunningIfNotStarted();
    EXPECT_TRUE(Queued.IsCompleted());
    EXPECT_EQ(RanOn, std::this_thread::get_id());
    bRelease = true;
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Runs.load(), 1) << "the queued copy found it claimed";
    // A task a worker has finished is only waited for.
    const FTaskHandle Done = FTasks::Launch([&] { ++Runs; });
    Done.Wait();
    Done.WaitRunningIfNotStarted();
    EXPECT_EQ(Runs.load(), 2);
    FTaskHandle().WaitRunningIfNotStarted();
}

TEST(Tasks, AFinishedTasksHandleAnswersDoneAndNeverReachesTheTaskThatReusesItsSlot)
{
    FTasks::WaitUntilIdle();
    std::atomic<int32> Runs{0};
    const FTaskHandle Old = FTasks::Launch([&Runs] { ++Runs; });
    Old.Wait();
    // Done, and its slot back among the free ones.
    FTasks::WaitUntilIdle();
    // Every slot taken by a task that waits for the release: the old handle's slot is certainly one of them.
    std::atomic<bool> bRelease{false};
    std::atomic<int32> RanHere{0};
    const std::thread::id Here = std::this_thread::get_id();
    const int32 Free = FTasks::NumSlots() - FTasks::NumSlotsInUse();
    for (int32 I = 0; I < Free; ++I)
        FTasks::Launch([&] {
            RanHere += std::this_thread::get_id() == Here;
            while (!bRelease.load())
                std::this_thread::yield();
        });
    EXPECT_EQ(FTasks::NumSlotsInUse(), FTasks::NumSlots());
    EXPECT_TRUE(Old.IsCompleted());
    Old.Wait();
    Old.WaitRunningIfNotStarted();
    EXPECT_EQ(RanHere.load(), 0) << "the old handle ran the slot's new task";
    EXPECT_TRUE(Old.IsCompleted());
    bRelease = true;
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Runs.load(), 1);
    EXPECT_EQ(FTasks::NumSlotsInUse(), 0);
}

TEST(Tasks, SlotsReusedByManyLaunchingThreadsRunEachTaskOnceAndKeepOldHandlesDone)
{
    // Four threads launch and wait in turn, far more tasks than there are slots, with a batch now and then; each
    // checks that its last handle stays done after its slot has gone to someone else.
    constexpr int32 PerThread = 3000;
    std::array<std::atomic<int32>, 4> Sums{};
    std::atomic<int32> StaleAnswers{0};
    std::vector<std::thread> Launchers;
    for (int32 T = 0; T < 4; ++T)
        Launchers.emplace_back([&, T] {
            FTaskHandle Previous;
            for (int32 I = 0; I < PerThread; ++I)
            {
                const FTaskHandle Handle = I % 50 == 0 ? FTasks::LaunchParallelFor(8, [&Sums, T](int32) { ++Sums[T]; })
                                                       : FTasks::Launch([&Sums, T] { ++Sums[T]; });
                StaleAnswers += Previous.IsValid() && !Previous.IsCompleted();
                Handle.WaitRunningIfNotStarted();
                Previous = Handle;
            }
        });
    for (std::thread& Launcher : Launchers)
        Launcher.join();
    for (const std::atomic<int32>& Sum : Sums)
        EXPECT_EQ(Sum.load(), PerThread + (PerThread / 50) * 7);
    EXPECT_EQ(StaleAnswers.load(), 0);
}

TEST(Tasks, LaunchingWhileEverySlotIsBusyRunsQueuedWorkUntilOneIsFree)
{
    std::atomic<int32> Ran{0};
    const int32 Count = 3 * FTasks::NumSlots();
    for (int32 I = 0; I < Count; ++I)
        FTasks::Launch([&Ran] { ++Ran; });
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Ran.load(), Count);
}

TEST(Tasks, ParallelForRunsEveryItemOnceWhateverTheChunk)
{
    for (const int32 Chunk : {0, 1, 7, 1000, 5000})
    {
        std::vector<std::atomic<int32>> Counts(1000);
        FTasks::ParallelFor(int32(Counts.size()), [&Counts](int32 Index) { ++Counts[Index]; }, Chunk);
        int32 Wrong = 0;
        for (const std::atomic<int32>& Count : Counts)
            Wrong += Count.load() != 1;
        EXPECT_EQ(Wrong, 0) << "chunk " << Chunk;
    }
    int32 Untouched = 0;
    FTasks::ParallelFor(0, [&Untouched](int32) { ++Untouched; });
    EXPECT_EQ(Untouched, 0);
    EXPECT_FALSE(FTasks::LaunchParallelFor(0, [](int32) {}).IsValid());
}

TEST(Tasks, WorkThatMayStartLateRunsOnWorkersWhetherOrNotOneIsOnWatch)
{
    // Nobody helps: the launcher waits on the handle without running anything, so each launch must reach a worker by
    // itself (a lost launch ends in the test's time-out).
    const std::thread::id Here = std::this_thread::get_id();
    const auto RunLate = [Here](int32 Num, int32 Chunk) {
        std::vector<std::atomic<int32>> Counts(static_cast<size_t>(Num));
        std::atomic<int32> RanHere{0};
        const FTaskHandle Handle = FTasks::LaunchParallelFor(
            Num,
            [&](int32 Index) {
                ++Counts[size_t(Index)];
                RanHere += std::this_thread::get_id() == Here;
            },
            Chunk, ETaskStart::MayBeLate);
        Handle.Wait();
        int32 Wrong = 0;
        for (const std::atomic<int32>& Count : Counts)
            Wrong += Count.load() != 1;
        return std::pair{Wrong, RanHere.load()};
    };
    struct FCase
    {
        const char* Name;
        // The pause before the launch, which only picks the pool's state the launch meets (the watch ended, or a
        // frame after the last launch): every state must give the same answers, so a late or early pause cannot fail.
        std::chrono::milliseconds Before;
        int32 Num;
        int32 Chunk;
    };
    const FCase Cases[] = {
        {"every worker asleep with no watch", std::chrono::milliseconds(400), 1, 1},
        {"a frame after the last", std::chrono::milliseconds(1), 1, 1},
        {"right after the last, in chunks for every worker", std::chrono::milliseconds(0), 64, 1},
        {"a frame after the last, in chunks", std::chrono::milliseconds(2), 100, 8},
        {"after the watch has ended, in chunks", std::chrono::milliseconds(400), 64, 2},
    };
    // The workers started, so that the first case finds them asleep.
    FTasks::Launch([] {}).Wait();
    for (const FCase& Case : Cases)
    {
        for (int32 Round = 0; Round < 20; ++Round)
        {
            std::this_thread::sleep_for(Round == 0 ? Case.Before : std::chrono::milliseconds(1));
            const auto [Wrong, RanHere] = RunLate(Case.Num, Case.Chunk);
            EXPECT_EQ(Wrong, 0) << Case.Name << ", round " << Round;
            EXPECT_EQ(RanHere, 0) << Case.Name;
        }
    }
}

TEST(Tasks, ARangeLaunchedWhileEveryWorkerSleepsReachesEveryWorkerAtOnce)
{
    // Each item holds its worker until every worker holds one: a range whose wake-ups stop short of a worker ends
    // with items that never met the others. The launcher only waits, so the workers must wake each other.
    const int32 Workers = FTasks::NumWorkers();
    FTasks::Launch([] {}).Wait();
    // At rest, every hand needs a wake-up; right after the last range, the workers may still be looking for work.
    for (const bool bAtRest : {true, false})
    {
        while (bAtRest && FTasks::NumSleepingWorkers() < Workers)
            std::this_thread::yield();
        std::atomic<int32> Entered{0};
        std::atomic<int32> Met{0};
        // One limit for the whole range, so that a failing range ends once, not once per item.
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        FTasks::LaunchParallelFor(
            Workers,
            [&](int32) {
                ++Entered;
                while (Entered.load() < Workers && std::chrono::steady_clock::now() < Deadline)
                    std::this_thread::yield();
                Met += Entered.load() == Workers;
            },
            1)
            .Wait();
        EXPECT_EQ(Met.load(), Workers) << (bAtRest ? "launched at rest" : "launched right after the last");
    }
}

TEST(Tasks, SeparateLaunchesInABurstReachEveryWorkerWhateverStateTheyMeet)
{
    // A launch wakes no one while a worker is awake or a wake-up is on its way: the workers must then wake each other.
    // The first Workers tasks of each burst hold their workers until all of them have started, so a burst whose
    // wake-ups stop short of a worker ends with tasks that never met the others; the launcher only waits, never helps,
    // so a launch no worker sees ends at the deadline.
    const int32 Workers = FTasks::NumWorkers();
    const std::thread::id Here = std::this_thread::get_id();
    FTasks::Launch([] {}).Wait();
    struct FCase
    {
        const char* Name;
        bool bAtRest;
        int32 Extra;
        ETaskStart Start;
    };
    const FCase Cases[] = {
        {"at rest", true, 0, ETaskStart::Now},
        {"right after the last burst", false, 0, ETaskStart::Now},
        {"at rest, a long burst", true, 256, ETaskStart::Now},
        {"right after the last, a long burst", false, 256, ETaskStart::Now},
        {"at rest, work that may start late", true, 64, ETaskStart::MayBeLate},
        {"right after the last, work that may start late", false, 64, ETaskStart::MayBeLate},
    };
    for (const FCase& Case : Cases)
    {
        while (Case.bAtRest && FTasks::NumSleepingWorkers() < Workers)
            std::this_thread::yield();
        std::atomic<int32> Entered{0};
        std::atomic<int32> Met{0};
        std::atomic<int32> Ran{0};
        std::atomic<int32> RanHere{0};
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<FTaskHandle> Handles;
        for (int32 Task = 0; Task < Workers + Case.Extra; ++Task)
        {
            const bool bHolds = Task < Workers;
            const auto Work = [&, bHolds] {
                RanHere += std::this_thread::get_id() == Here;
                if (bHolds)
                {
                    ++Entered;
                    while (Entered.load() < Workers && std::chrono::steady_clock::now() < Deadline)
                        std::this_thread::yield();
                    Met += Entered.load() == Workers;
                }
                ++Ran;
            };
            Handles.push_back(Case.Start == ETaskStart::Now ? FTasks::Launch(Work) : FTasks::LaunchParallelFor(1, [Work](int32) { Work(); }, 1, Case.Start));
        }
        for (const FTaskHandle& Handle : Handles)
            Handle.Wait();
        EXPECT_EQ(Met.load(), Workers) << Case.Name;
        EXPECT_EQ(Ran.load(), Workers + Case.Extra) << Case.Name;
        EXPECT_EQ(RanHere.load(), 0) << Case.Name;
    }
}

// The launchers below only wait, never help: a launch that no worker sees stays queued, and its wait ends at the
// deadline, so a lost wake-up fails the test rather than hanging it.
bool TasksTestWaitWithoutHelping(const FTaskHandle& Handle, std::chrono::steady_clock::time_point Deadline)
{
    while (!Handle.IsCompleted())
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            Handle.WaitRunningIfNotStarted();
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void TasksTestPauseMicroseconds(int32 Microseconds)
{
    const auto Until = std::chrono::steady_clock::now() + std::chrono::microseconds(Microseconds);
    while (std::chrono::steady_clock::now() < Until)
    {
    }
}

TEST(Tasks, ALaunchMeetingWorkersOnTheirWayToSleepIsNeverLeftUnseen)
{
    // One launcher, so that no other launch wakes a worker for a lost one, and none of the work that may start late
    // whose watch would find it: each launch comes a random moment after the last task ended, within the time the
    // workers take to give up looking and fall asleep, so that it meets them looking, giving up, counting themselves
    // asleep or asleep.
    const int32 Workers = FTasks::NumWorkers();
    // A watch left by an earlier test has ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    const auto UntilAllAsleep = [Workers] {
        const auto Start = std::chrono::steady_clock::now();
        while (FTasks::NumSleepingWorkers() < Workers && std::chrono::steady_clock::now() - Start < std::chrono::milliseconds(2))
            std::this_thread::yield();
        return int32(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Start).count());
    };
    std::vector<int32> Falls;
    for (int32 Round = 0; Round < 31; ++Round)
    {
        FTasks::Launch([] {}).Wait();
        Falls.push_back(UntilAllAsleep());
    }
    std::sort(Falls.begin(), Falls.end());
    const int32 Typical = std::max(2, Falls[Falls.size() / 2]);
    std::mt19937 Random(155);
    std::uniform_int_distribution<int32> Pause(Typical / 2, Typical + Typical / 2);
    int32 Lost = 0;
    for (int32 Round = 0; Round < 6000 && Lost == 0; ++Round)
    {
        TasksTestPauseMicroseconds(Pause(Random));
        Lost += !TasksTestWaitWithoutHelping(FTasks::Launch([] {}), std::chrono::steady_clock::now() + std::chrono::seconds(5));
    }
    EXPECT_EQ(Lost, 0);

    // Many launchers at once, in bursts and single launches: the counts of who looks and who sleeps stay whole, so
    // afterwards every worker goes to sleep and a launch from rest still wakes one.
    std::atomic<int32> Ran{0};
    std::atomic<int32> LostInBursts{0};
    std::vector<std::thread> Launchers;
    for (int32 Launcher = 0; Launcher < 6; ++Launcher)
        Launchers.emplace_back([&, Launcher] {
            std::mt19937 Own{uint32(Launcher)};
            std::vector<FTaskHandle> Handles;
            for (int32 Round = 0; Round < 300 && LostInBursts.load() == 0; ++Round)
            {
                TasksTestPauseMicroseconds(int32(Own() % 200));
                Handles.clear();
                const int32 Count = 1 + int32(Own() % 24);
                for (int32 Task = 0; Task < Count; ++Task)
                    Handles.push_back(Task % 5 == 4 ? FTasks::LaunchParallelFor(3, [&Ran](int32) { ++Ran; }, 1) : FTasks::Launch([&Ran] { Ran += 3; }));
                const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                for (const FTaskHandle& Handle : Handles)
                    LostInBursts += !TasksTestWaitWithoutHelping(Handle, Deadline);
            }
        });
    for (std::thread& Launcher : Launchers)
        Launcher.join();
    EXPECT_EQ(LostInBursts.load(), 0);
    EXPECT_EQ(Ran.load() % 3, 0);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FTasks::NumSleepingWorkers() < Workers && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::yield();
    EXPECT_EQ(FTasks::NumSleepingWorkers(), Workers) << "a worker is counted looking, or a wake-up's ticket is left";
    EXPECT_TRUE(TasksTestWaitWithoutHelping(FTasks::Launch([] {}), std::chrono::steady_clock::now() + std::chrono::seconds(5)));
}

// Waits for the pool to be idle without running anything itself: a task that no worker will ever run keeps the pool
// busy past the deadline, and the answer says so instead of hanging.
bool TasksTestIdleWithoutHelping(std::chrono::steady_clock::time_point Deadline)
{
    while (FTasks::NumSlotsInUse() > 0)
    {
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(Tasks, FramesOfEveryKindOfLaunchLoseNoTask)
{
    // A frame as the game makes one: the game thread launches single tasks (some launching more from their worker,
    // some a range they take part in), a batch, a range it helps with and one that may start late; another thread
    // launches beside it; then the frame waits for the pool to be idle without helping. The pause between frames is
    // drawn across the time workers take to fall asleep, so that launches meet workers busy, looking, giving up,
    // asleep or on watch. A task never run keeps the pool busy past the frame's deadline; one run twice shows in the sum.
    const int32 Workers = FTasks::NumWorkers();
    FTasks::WaitUntilIdle();
    std::atomic<int64> Ran{0};
    int64 Expected = 0;
    std::atomic<bool> bStop{false};
    std::atomic<int64> SideRan{0};
    std::atomic<int64> SideLaunched{0};
    std::atomic<bool> bSideLost{false};
    // A second launcher, as the navigation's or a loader's thread: its own launches, waited on without helping.
    std::thread Side([&] {
        std::mt19937 Own(1551);
        while (!bStop.load() && !bSideLost.load())
        {
            const FTaskHandle Handle = Own() % 3 == 0 ? FTasks::LaunchParallelFor(5, [&SideRan](int32) { ++SideRan; }, 1)
                                                      : FTasks::Launch([&SideRan] { SideRan += 5; });
            SideLaunched += 5;
            if (!TasksTestWaitWithoutHelping(Handle, std::chrono::steady_clock::now() + std::chrono::seconds(10)))
                bSideLost = true;
            TasksTestPauseMicroseconds(int32(Own() % 300));
        }
    });
    std::mt19937 Random(155);
    int32 LostFrame = -1;
    int32 InUseAtLoss = 0;
    int32 SleepingAtLoss = 0;
    for (int32 Frame = 0; Frame < 3000 && LostFrame < 0 && !bSideLost.load(); ++Frame)
    {
        TasksTestPauseMicroseconds(int32(Random() % 400));
        const int32 Singles = int32(Random() % 24);
        for (int32 Task = 0; Task < Singles; ++Task)
        {
            if (Task % 4 == 0)
                FTasks::Launch([&Ran] {
                    ++Ran;
                    FTasks::Launch([&Ran] { ++Ran; });
                });
            else if (Task % 4 == 1)
                FTasks::Launch([&Ran] { FTasks::ParallelFor(4, [&Ran](int32) { ++Ran; }, 1); });
            else
                FTasks::Launch([&Ran] { ++Ran; });
            Expected += Task % 4 == 0 ? 2 : Task % 4 == 1 ? 4 : 1;
        }
        std::vector<std::function<void()>> Batch(size_t(Random() % 6), [&Ran] { ++Ran; });
        Expected += int64(Batch.size());
        std::vector<FTaskHandle> BatchHandles;
        FTasks::LaunchAll(Batch, BatchHandles);
        const int32 Late = 1 + int32(Random() % 12);
        FTasks::LaunchParallelFor(Late, [&Ran](int32) { ++Ran; }, 1 + int32(Random() % 3), ETaskStart::MayBeLate);
        const int32 Items = int32(Random() % 64);
        FTasks::ParallelFor(Items, [&Ran](int32) { ++Ran; }, 1 + int32(Random() % 4));
        Expected += Late + Items;
        if (!TasksTestIdleWithoutHelping(std::chrono::steady_clock::now() + std::chrono::seconds(10)))
        {
            LostFrame = Frame;
            InUseAtLoss = FTasks::NumSlotsInUse();
            SleepingAtLoss = FTasks::NumSleepingWorkers();
        }
    }
    bStop = true;
    Side.join();
    // What was lost is run now, so that the tests after this one find a pool at rest.
    FTasks::WaitUntilIdle();
    EXPECT_EQ(LostFrame, -1) << "a frame's tasks were never run: " << InUseAtLoss << " tasks unfinished, " << SleepingAtLoss << " of "
                             << Workers << " workers asleep";
    EXPECT_FALSE(bSideLost.load()) << "a launch from the second thread was never run";
    EXPECT_EQ(Ran.load(), Expected);
    EXPECT_EQ(SideRan.load(), SideLaunched.load());
}

TEST(Tasks, TheWorkerCountStandsOnceThePoolHasStarted)
{
    ASSERT_GE(FTasks::NumWorkers(), 1) << "asking the count starts the pool";
    EXPECT_FALSE(FTasks::SetNumWorkers(3));
}

TEST(Tasks, TheWorkerCountIsSetBeforeThePoolStartsAndNeverAfter)
{
    // A fresh process of its own (the threadsafe style runs this test anew there), where the pool has not started:
    // nothing before the statement may start it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool bRefusedZero = !FTasks::SetNumWorkers(0);
            const bool bSet = FTasks::SetNumWorkers(3);
            std::atomic<int32> Ran{0};
            FTasks::ParallelFor(64, [&Ran](int32) { ++Ran; });
            const bool bRefusedLate = !FTasks::SetNumWorkers(5);
            std::exit(bRefusedZero && bSet && bRefusedLate && FTasks::NumWorkers() == 3 && Ran.load() == 64 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Tasks, ABatchWaitedOnFromInsideEveryWorkersTaskFinishes)
{
    // More tasks than workers, each waiting on a batch of its own: only the waiters' help can finish them all.
    const int32 Outer = FTasks::NumWorkers() + 2;
    std::vector<std::atomic<int32>> Sums(static_cast<size_t>(Outer));
    std::vector<FTaskHandle> Handles;
    for (int32 Task = 0; Task < Outer; ++Task)
        Handles.push_back(FTasks::Launch([&Sums, Task] {
            FTasks::ParallelFor(64, [&Sums, Task](int32 Index) { Sums[Task] += Index; });
            const FTaskHandle Inner = FTasks::LaunchParallelFor(16, [&Sums, Task](int32) { ++Sums[Task]; });
            Inner.WaitRunningIfNotStarted();
        }));
    for (const FTaskHandle& Handle : Handles)
        Handle.Wait();
    for (const std::atomic<int32>& Sum : Sums)
        EXPECT_EQ(Sum.load(), 64 * 63 / 2 + 16);
}

TEST(Tasks, ASmallCaptureLivesInItsSlotAndALargeOneIsOneCountedHeapCopy)
{
    FTasks::WaitUntilIdle();
    int32 Value = 0;
    const int64 FallbacksBefore = FTasks::NumHeapFallbacks();
    {
        QSAllocationCounter::FScope Scope;
        FTasks::Launch([&Value] { Value = 1; }).WaitRunningIfNotStarted();
        FTasks::ParallelFor(100, [&Value](int32) {}, 1);
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }
    EXPECT_EQ(FTasks::NumHeapFallbacks(), FallbacksBefore);
    std::array<char, 200> Large{};
    Large[199] = 5;
    FTasks::Launch([&Value, Large] { Value = Large[199]; }).WaitRunningIfNotStarted();
    EXPECT_EQ(Value, 5);
    EXPECT_EQ(FTasks::NumHeapFallbacks(), FallbacksBefore + 1);
}

TEST(GameThreadQueue, WorkQueuedWhileDrainingWaitsForTheNextDrain)
{
    FGameThreadQueue::Drain();
    std::vector<int32> Order;
    FGameThreadQueue::Enqueue([&] {
        Order.push_back(1);
        FGameThreadQueue::Enqueue([&] { Order.push_back(2); });
    });
    EXPECT_EQ(FGameThreadQueue::Drain(), 1);
    EXPECT_EQ(Order, std::vector<int32>({1}));
    EXPECT_EQ(FGameThreadQueue::Drain(), 1);
    EXPECT_EQ(Order, std::vector<int32>({1, 2}));
}

TEST(GameThreadQueue, QueuedCallsOfSlotSizeCostNoAllocationOnceTheQueueHasGrownAndEachCaptureDiesOnce)
{
    FGameThreadQueue::Drain();
    const auto Live = std::make_shared<int32>(0);
    int32 Sum = 0;
    const auto QueueRound = [&] {
        for (int32 Index = 0; Index < 8; ++Index)
        {
            // A shared pointer and two references: larger than a standard function holds in place.
            FGameThreadQueue::Enqueue([Live, &Sum, Index] { Sum += Index + *Live; });
        }
        FGameThreadQueue::Drain();
    };
    QueueRound();
    QueueRound();
    {
        QSAllocationCounter::FScope Scope;
        QueueRound();
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }
    EXPECT_EQ(Sum, 3 * 28);
    EXPECT_EQ(Live.use_count(), 1) << "every queued copy was destroyed after its drain";

    const int64 FallbacksBefore = FTasks::NumHeapFallbacks();
    std::array<char, 200> Large{};
    Large[199] = 7;
    FGameThreadQueue::Enqueue([&Sum, Large] { Sum = Large[199]; });
    EXPECT_EQ(FTasks::NumHeapFallbacks(), FallbacksBefore + 1);
    EXPECT_EQ(FGameThreadQueue::Drain(), 1);
    EXPECT_EQ(Sum, 7);
}

TEST(SpinLock, KeepsWorkersOutOfEachOthersWayAndRefusesATryWhileHeld)
{
    FSpinLock Lock;
    // A plain counter and a list: both lose updates, or the list breaks, if two workers ever hold the lock at once.
    int32 Count = 0;
    std::vector<int32> Pushed;
    std::vector<FTaskHandle> Handles;
    for (int32 Worker = 0; Worker < 8; ++Worker)
    {
        Handles.push_back(FTasks::Launch([&] {
            for (int32 I = 0; I < 1000; ++I)
            {
                std::scoped_lock Held(Lock);
                ++Count;
                Pushed.push_back(I);
            }
        }));
    }
    for (const FTaskHandle& Handle : Handles)
    {
        Handle.Wait();
    }
    EXPECT_EQ(Count, 8000);
    EXPECT_EQ(Pushed.size(), 8000u);

    Lock.lock();
    EXPECT_FALSE(Lock.try_lock());
    Lock.unlock();
    EXPECT_TRUE(Lock.try_lock());
    Lock.unlock();
}
