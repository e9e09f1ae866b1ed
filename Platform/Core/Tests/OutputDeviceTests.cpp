/*
 * These tests check how the log hands lines to added output devices. A recording device keeps what
 * it receives, notes overlapping calls and can remove another device from inside a delivery. The
 * devices are locals, so each test removes them from the log before they are destroyed.
 */
#include "Core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

QS_DEFINE_LOG_CATEGORY(LogOutputDeviceTest, Log);

namespace
{
class FRecordingDevice : public FOutputDevice
{
public:
    void Serialize(std::string_view Message, ELogVerbosity Verbosity, std::string_view Category) override
    {
        // Two deliveries at once would both see the flag clear only if the log let them overlap.
        if (bInside.exchange(true))
        {
            // The counter and the list are plain members, which relies on the log delivering one
            // message at a time even when many threads write.
            ++Overlaps;
        }
        Lines.push_back({FString(Category), Verbosity, FString(Message)});
        if (RemoveOnMessage)
        {
            FLog::RemoveOutputDevice(RemoveOnMessage);
        }
        bInside = false;
    }
    std::atomic<bool> bInside = false;
    int32 Overlaps = 0;
    std::vector<FLogLine> Lines;
    FOutputDevice* RemoveOnMessage = nullptr;
};
} // namespace

TEST(OutputDevice, ReceivesEachLineWithItsCategoryUntilRemoved)
{
    FLogCapture Silence;
    FRecordingDevice Device;
    FLog::AddOutputDevice(&Device);
    // Adding a device twice has no further effect: the line arrives once, and a single removal is
    // enough.
    FLog::AddOutputDevice(&Device);
    QS_LOG(LogOutputDeviceTest, Warning, "first %d", 1);
    FLog::RemoveOutputDevice(&Device);
    QS_LOG(LogOutputDeviceTest, Warning, "second");
    ASSERT_EQ(Device.Lines.size(), 1u);
    EXPECT_EQ(Device.Lines[0].Message, "first 1");
    EXPECT_EQ(Device.Lines[0].Category, "LogOutputDeviceTest");
    EXPECT_EQ(Device.Lines[0].Verbosity, ELogVerbosity::Warning);
    EXPECT_FALSE(FLog::IsOutputDeviceAdded(&Device));
}

TEST(OutputDevice, ADeviceRemovedByAnotherDuringAMessageGetsNoMore)
{
    FLogCapture Silence;
    FRecordingDevice First;
    FRecordingDevice Second;
    FLog::AddOutputDevice(&First);
    FLog::AddOutputDevice(&Second);
    // Devices are served in the order they were added, so First removes Second before the current
    // message reaches it. Second therefore misses even this line.
    First.RemoveOnMessage = &Second;
    QS_LOG(LogOutputDeviceTest, Log, "one");
    FLog::RemoveOutputDevice(&First);
    EXPECT_EQ(First.Lines.size(), 1u);
    EXPECT_TRUE(Second.Lines.empty());
}

TEST(OutputDevice, MessagesFromManyThreadsArriveOneAtATime)
{
    FLogCapture Silence;
    FRecordingDevice Device;
    FLog::AddOutputDevice(&Device);
    std::vector<std::thread> Threads;
    for (int32 T = 0; T < 4; ++T)
    {
        // Distinct lines, so that the repeat bound keeps every one.
        Threads.emplace_back([T] {
            for (int32 I = 0; I < 200; ++I)
            {
                // Thread 0 writes 0 to 199 and thread 3 writes 600 to 799, which makes 800
                // different texts.
                QS_LOG(LogOutputDeviceTest, Log, "line %d", T * 200 + I);
            }
        });
    }
    for (std::thread& Thread : Threads)
    {
        Thread.join();
    }
    FLog::RemoveOutputDevice(&Device);
    EXPECT_EQ(Device.Overlaps, 0);
    EXPECT_EQ(Device.Lines.size(), 800u);
}
