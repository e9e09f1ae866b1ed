/*
 * Pins down the arithmetic of frame ranges, frame rates and frame times. The range cases cover
 * open, inclusive and exclusive bounds, their sizes, overlaps and intersections. The rate cases
 * convert times between tick and display rates, and the last test checks that values too large for
 * a 32-bit frame number stop at its ends instead of wrapping.
 */
#include "Cinematics/FrameTime.h"

#include <gtest/gtest.h>

namespace
{
using FRange = TRange<FFrameNumber>;
using FBound = TRangeBound<FFrameNumber>;
FFrameNumber F(int32 Value) { return FFrameNumber(Value); }
} // namespace

TEST(FrameRange, BoundsDecideMembershipSizeAndOverlap)
{
    struct FCase
    {
        const char* Name;
        FRange Range;
        std::vector<int32> Inside;
        std::vector<int32> Outside;
        int64 Size;
    };
    // Sizes count whole frames: [10, 20) has 10, both ends inclusive 11, both exclusive 9. An open
    // end reaches to the lowest or highest int32, so the range open below has 20 + 2147483648 =
    // 2147483668 frames, which needs the int64.
    const std::vector<FCase> Cases = {
        {"closed-open", FRange(F(10), F(20)), {10, 19}, {9, 20}, 10},
        {"inclusive both", FRange::Inclusive(F(10), F(20)), {10, 20}, {9, 21}, 11},
        {"exclusive both", FRange::Exclusive(F(10), F(20)), {11, 19}, {10, 20}, 9},
        {"open below", FRange(FBound::Open(), FBound::Exclusive(F(20))), {-2000000000, 19}, {20}, int64(20) - std::numeric_limits<int32>::lowest()},
        {"open above", FRange(FBound::Inclusive(F(10)), FBound::Open()), {10, 2000000000}, {9}, int64(std::numeric_limits<int32>::max()) - 10},
        {"empty: equal exclusive", FRange(F(10), F(10)), {}, {10}, 0},
        {"empty: reversed", FRange(F(20), F(10)), {}, {10, 15, 20}, 0},
        {"single frame", FRange::Inclusive(F(5), F(5)), {5}, {4, 6}, 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        for (const int32 In : Case.Inside)
        {
            EXPECT_TRUE(Case.Range.Contains(F(In))) << In;
        }
        for (const int32 Out : Case.Outside)
        {
            EXPECT_FALSE(Case.Range.Contains(F(Out))) << Out;
        }
        // Being empty and having size 0 must agree, also for a reversed range, whose size is 0 and
        // not negative.
        EXPECT_EQ(Case.Range.IsEmpty(), Case.Size == 0);
        EXPECT_EQ(DiscreteSize(Case.Range), Case.Size);
    }

    // Touching closed-open ranges do not overlap; an inclusive end meeting an inclusive start does.
    EXPECT_FALSE(FRange(F(0), F(10)).Overlaps(FRange(F(10), F(20))));
    // Frame 10 belongs to both ranges here.
    EXPECT_TRUE(FRange::Inclusive(F(0), F(10)).Overlaps(FRange(F(10), F(20))));
    EXPECT_TRUE(FRange::All().Overlaps(FRange(F(3), F(4))));
    // The tighter bound wins on each side: the start of 10 beats the open one, and the end of 15
    // beats 20.
    const FRange Cut = FRange::Intersection(FRange(FBound::Open(), FBound::Exclusive(F(15))), FRange(F(10), F(20)));
    EXPECT_EQ(Cut, FRange(F(10), F(15)));
    EXPECT_TRUE(FRange::Intersection(FRange(F(0), F(5)), FRange(F(6), F(9))).IsEmpty());
    // Sub-frame times inside whole-frame ranges.
    EXPECT_TRUE(RangeContainsTime(FRange(F(10), F(20)), FFrameTime(F(19), 0.99f)));
    // Time 9.99 is not rounded up to frame 10, so it lies before the range.
    EXPECT_FALSE(RangeContainsTime(FRange(F(10), F(20)), FFrameTime(F(9), 0.99f)));
}

TEST(FrameRate, TimesConvertBetweenRates)
{
    const FFrameRate Ticks(24000, 1);
    const FFrameRate Display(30, 1);
    // 15 frames at 30 per second are 0.5 s, which is 12000 ticks at 24000 per second.
    EXPECT_EQ(FFrameRate::TransformTime(FFrameTime(15), Display, Ticks), FFrameTime(12000));
    // One display frame is 800 ticks, so 12400 / 800 = 15.5: frame 15 and a sub-frame of 0.5.
    EXPECT_EQ(ConvertFrameTime(FFrameTime(12400), Ticks, Display), FFrameTime(F(15), 0.5f));
    EXPECT_EQ(ConvertFrameTime(FFrameTime(7), FFrameRate(0, 1), Display), FFrameTime()) << "an invalid rate gives 0";
    // A fractional rate: one frame lasts 1001 / 30000 s, times 24000 ticks gives 800.8.
    EXPECT_NEAR(ConvertFrameTime(FFrameTime(1), FFrameRate(30000, 1001), Ticks).AsDecimal(), 800.8, 1e-3);
    EXPECT_DOUBLE_EQ(FQualifiedFrameTime(FFrameTime(45), Display).AsSeconds(), 1.5);
    EXPECT_LT(FFrameTime(F(3), 0.5f), FFrameTime(4));
    EXPECT_GT(FFrameTime(F(3), 0.5f), FFrameTime(3));
}

TEST(FrameRate, TimesBeyondTheFrameNumbersStopAtTheirEnds)
{
    constexpr int32 Highest = std::numeric_limits<int32>::max();
    constexpr int32 Lowest = std::numeric_limits<int32>::lowest();
    EXPECT_EQ(FFrameTime::FromDecimal(1e30), FFrameTime(Highest));
    // Half a frame past the highest frame gives that frame with no sub-frame left over.
    EXPECT_EQ(FFrameTime::FromDecimal(double(Highest) + 0.5), FFrameTime(Highest));
    EXPECT_EQ(FFrameTime::FromDecimal(-1e30), FFrameTime(Lowest));
    EXPECT_EQ(FFrameTime::FromDecimal(-std::numeric_limits<double>::infinity()), FFrameTime(Lowest));
    // Not a number has no nearer end, so it gives frame 0.
    EXPECT_EQ(FFrameTime::FromDecimal(std::numeric_limits<double>::quiet_NaN()), FFrameTime());
    EXPECT_EQ(FFrameTime::FromDecimal(double(Lowest)), FFrameTime(Lowest));
    // The exact result is about 1.4e18, far beyond an int32, so the conversion stops at the
    // highest frame as well.
    EXPECT_EQ(ConvertFrameTime(FFrameTime(Highest), FFrameRate(1, 1), FFrameRate(2000000000, 3)), FFrameTime(Highest));
}
