/*
 * Checks that dates print, parse and compare consistently, and that refused text leaves zero
 * ticks. The last test replaces the platform calendar, which is shared state, and must clear it
 * before it reads the real one.
 */
#include "Core/DateTime.h"
#include "Core/PlatformTime.h"

#include <gtest/gtest.h>

TEST(DateTime, PrintsAndParsesTheSaveTimeStampForm)
{
    const FDateTime Time(2024, 2, 29, 23, 5, 9, 250);
    // The default form drops the 250 milliseconds; only text with the last part, as parsed below,
    // gives the same time back.
    EXPECT_EQ(Time.ToString(), "2024.02.29-23.05.09");
    EXPECT_EQ(Time.ToString("%Y.%m.%d-%H.%M.%S:%s %%"), "2024.02.29-23.05.09:250 %");
    FDateTime Parsed;
    ASSERT_TRUE(FDateTime::Parse("2024.02.29-23.05.09:250", Parsed));
    EXPECT_EQ(Parsed, Time);
    ASSERT_TRUE(FDateTime::Parse("0001.01.01", Parsed));
    // A date alone means midnight, and ticks count from this day, so only Parse's result tells it
    // from refused text.
    EXPECT_EQ(Parsed.GetTicks(), 0);
    ASSERT_TRUE(FDateTime::Parse("9999.12.31-23.59.59", Parsed));
    EXPECT_EQ(Parsed.GetYear(), 9999);
    EXPECT_EQ(Parsed.GetMonth(), 12);
    EXPECT_EQ(Parsed.GetDay(), 31);
}

TEST(DateTime, OrdersByTimeAcrossMonthsYearsAndLeapDays)
{
    const FDateTime Dates[] = {FDateTime(1999, 12, 31, 23, 59, 59), FDateTime(2000, 1, 1), FDateTime(2000, 2, 29, 12),
                               FDateTime(2000, 3, 1), FDateTime(2100, 3, 1)};
    for (size_t I = 1; I < std::size(Dates); ++I)
    {
        EXPECT_LT(Dates[I - 1], Dates[I]) << Dates[I].ToString();
    }
    // These dates have whole seconds, so the default form loses nothing on the way back.
    for (const FDateTime& Date : Dates)
    {
        FDateTime RoundTrip;
        ASSERT_TRUE(FDateTime::Parse(Date.ToString(), RoundTrip));
        EXPECT_EQ(RoundTrip, Date);
    }
}

TEST(DateTime, RefusesImpossibleOrMalformedDatesWithZero)
{
    for (const char* Text : {"", "2023.02.29-00.00.00", "2024.13.01-00.00.00", "2024.01.01-24.00.00", "2024.01.01-00.60.00",
                             "2024.1.01-00.00.00", "2024.01.01-00.00.00:5", "2024.01.01 00.00.00", "2024.01.01-00.00.00x", "0000.01.01"})
    {
        // Starts from a real date, so that a refusal which left the output alone would show.
        FDateTime Parsed(2020, 1, 1);
        EXPECT_FALSE(FDateTime::Parse(Text, Parsed)) << Text;
        EXPECT_EQ(Parsed.GetTicks(), 0) << Text;
    }
}

TEST(DateTime, NowReadsThePlatformCalendar)
{
    FPlatformTime::SetCalendarOverride({2031, 7, 4, 8, 30, 15, 0});
    EXPECT_EQ(FDateTime::Now().ToString(), "2031.07.04-08.30.15");
    FPlatformTime::ClearCalendarOverride();
    EXPECT_GT(FDateTime::Now().GetYear(), 2000);
}
