/*
 * These tests pin how the log thins out repeated lines. A test clock held at a set time makes a
 * flood fall into one window, while a capture and an output device record what the log lets
 * through. Lines beyond the limit are dropped and counted, and one summary carrying the count goes
 * out when a later line finds the window over or when the repeats are flushed. The floods send
 * identical text, so the expected counts follow from the limit.
 */
#include "Core/Log.h"
#include "Core/PlatformTime.h"

#include <gtest/gtest.h>

QS_DEFINE_LOG_CATEGORY(LogRepeatTest, Log);
QS_DEFINE_LOG_CATEGORY(LogRepeatOther, Log);

namespace
{
// Holds the platform clock still, so that a flood falls into one window, and lets it go afterwards.
struct FLogRepeatClock
{
    explicit FLogRepeatClock(double Start) { FPlatformTime::SetOverride(Start); }
    ~FLogRepeatClock() { FPlatformTime::ClearOverride(); }
};

class FLogRepeatDevice : public FOutputDevice
{
public:
    void Serialize(std::string_view Message, ELogVerbosity Verbosity, std::string_view Category) override
    {
        Lines.push_back({FString(Category), Verbosity, FString(Message)});
    }
    std::vector<FLogLine> Lines;
};

void LogRepeatFlood(int32 Count)
{
    for (int32 I = 0; I < Count; ++I)
    {
        QS_LOG(LogRepeatTest, Warning, "deliveries nested too deep at node %d", 7);
    }
}
} // namespace

TEST(LogRepeats, AFloodWithinASecondIsCutAtTheLimitAndSummarisedWhenTheSecondEnds)
{
    FLogRepeatClock Clock(100.0);
    FLogCapture Log;
    FLogRepeatDevice Device;
    FLog::AddOutputDevice(&Device);
    // The surplus of 12345 is dropped, and the single line sent half a second later is dropped
    // too, which gives the 12,346 in the summary.
    LogRepeatFlood(FLog::LogRepeatLimit + 12345);
    EXPECT_EQ(Log.Count("nested too deep"), FLog::LogRepeatLimit);
    EXPECT_EQ(Device.Lines.size(), size_t(FLog::LogRepeatLimit));

    FPlatformTime::AdvanceOverride(0.5);
    LogRepeatFlood(1);
    EXPECT_EQ(Log.Count("nested too deep"), FLog::LogRepeatLimit) << "still the same second";

    // Two halves make exactly one second from 100.0, so a full second already counts as the end of
    // the window.
    FPlatformTime::AdvanceOverride(0.5);
    QS_LOG(LogRepeatOther, Log, "next");
    FLog::RemoveOutputDevice(&Device);
    const std::vector<FLogLine> Lines = Log.GetLines();
    ASSERT_EQ(Lines.size(), size_t(FLog::LogRepeatLimit + 2));
    // Indexes 0 to limit - 1 hold the lines let through, so the summary sits at index limit and
    // "next" after it.
    const FLogLine& Summary = Lines[FLog::LogRepeatLimit];
    EXPECT_EQ(Summary.Message, "deliveries nested too deep at node 7 \xE2\x80\xA6 repeated 12,346 more times");
    EXPECT_EQ(Summary.Category, "LogRepeatTest");
    EXPECT_EQ(Summary.Verbosity, ELogVerbosity::Warning);
    EXPECT_EQ(Lines.back().Message, "next") << "the summary goes out before the line that ended the window";
    ASSERT_EQ(Device.Lines.size(), size_t(FLog::LogRepeatLimit + 2));
    EXPECT_EQ(Device.Lines[FLog::LogRepeatLimit].Message, Summary.Message);

    // The next second starts a fresh count.
    LogRepeatFlood(FLog::LogRepeatLimit);
    // The limit from each of the two floods plus the summary, which repeats the text and so
    // matches the search as well.
    EXPECT_EQ(Log.Count("nested too deep at node 7"), 2 * FLog::LogRepeatLimit + 1);
}

TEST(LogRepeats, OnlyTheSameTextCategoryAndVerbosityCountAsARepeat)
{
    FLogRepeatClock Clock(200.0);
    FLogCapture Log;
    for (int32 I = 0; I < FLog::LogRepeatLimit + 10; ++I)
    {
        QS_LOG(LogRepeatTest, Warning, "line");
        QS_LOG(LogRepeatTest, Error, "line");
        QS_LOG(LogRepeatOther, Warning, "line");
        QS_LOG(LogRepeatTest, Warning, "line %d", I);
    }
    // Three fixed lines are each cut at the limit although they alternate, so a repeat need not
    // directly follow its twin. The numbered line differs on each pass and gets through all limit
    // + 10 times.
    EXPECT_EQ(Log.Count("line"), 3 * FLog::LogRepeatLimit + (FLog::LogRepeatLimit + 10));
}

TEST(LogRepeats, FlushingSummarisesOnlyWhatWasDroppedAndASetBackClockEndsTheWindow)
{
    FLogRepeatClock Clock(300.0);
    FLogCapture Log;
    FLog::FlushRepeats();
    EXPECT_TRUE(Log.GetLines().empty()) << "nothing dropped, nothing to summarise";

    LogRepeatFlood(FLog::LogRepeatLimit + 2);
    FLog::FlushRepeats();
    EXPECT_EQ(Log.Count("repeated 2 more times"), 1);
    FLog::FlushRepeats();
    EXPECT_EQ(Log.Count("repeated"), 1) << "a summary is given once";

    Log.Clear();
    // The flush has also restarted the count: the limit passes again and just one line is dropped.
    LogRepeatFlood(FLog::LogRepeatLimit + 1);
    FPlatformTime::SetOverride(0.0); // a new engine loop starts its clock again
    LogRepeatFlood(1);
    EXPECT_EQ(Log.Count("repeated 1 more time"), 1);
    // The limit, the summary, and the line sent after the clock went back.
    EXPECT_EQ(Log.Count("nested too deep at node 7"), FLog::LogRepeatLimit + 2);
}
