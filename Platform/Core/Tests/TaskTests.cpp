#include "Core/SpinLock.h"
#include "Core/Tasks.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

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
