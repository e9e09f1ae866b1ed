#include "Core/Tasks.h"

#include <atomic>
#include <gtest/gtest.h>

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
