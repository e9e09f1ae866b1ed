/*
 * Checks how FText turns numbers into text and fills patterns, comparing whole output strings. The
 * number tests walk tables of a value, its options and the expected text, so a new case is one
 * more row. The pattern tests pass small patterns to Format and FormatNamed and also pin down
 * which braces must come through untouched. The tests share no state and can run in any order.
 */
#include "Core/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Grouping is off so that the rounding table reads as plain digits: 999.99 rounded up is "1000"
// here, not "1,000".
FNumberFormattingOptions Options(ERoundingMode Mode, int32 MinFrac, int32 MaxFrac)
{
    return FNumberFormattingOptions().SetUseGrouping(false).SetRoundingMode(Mode).SetMinimumFractionalDigits(MinFrac).SetMaximumFractionalDigits(MaxFrac);
}
} // namespace

// Ties, near-ties and both signs are covered because the modes differ only there. 0.135 goes to
// "0.14" under HalfToEven since the kept 3 is odd, while 0.125 stays at "0.12" since 2 is even.
// 9.96 carries through both kept digits to "10", and -0.4 loses its sign once it rounds to zero.
TEST(TextAsNumber, RoundsEachModeOnTheDecimalTheValueStandsFor)
{
    struct FCase
    {
        double Value;
        ERoundingMode Mode;
        int32 MaxFrac;
        const char* Expected;
    };
    using enum ERoundingMode;
    const FCase Cases[] = {
        {2.5, HalfToEven, 0, "2"},           {3.5, HalfToEven, 0, "4"},          {0.125, HalfToEven, 2, "0.12"},
        {0.135, HalfToEven, 2, "0.14"},      {2.5000001, HalfToEven, 0, "3"},    {2.5, HalfFromZero, 0, "3"},
        {-2.5, HalfFromZero, 0, "-3"},       {2.5, HalfToZero, 0, "2"},          {2.51, HalfToZero, 0, "3"},
        {2.1, FromZero, 0, "3"},             {-2.1, FromZero, 0, "-3"},          {2.9, ToZero, 0, "2"},
        {-2.9, ToZero, 0, "-2"},             {2.1, ToNegativeInfinity, 0, "2"},  {-2.1, ToNegativeInfinity, 0, "-3"},
        {2.1, ToPositiveInfinity, 0, "3"},   {-2.9, ToPositiveInfinity, 0, "-2"},
        // 0.1 is meant as 0.1: rounding up at one digit keeps it.
        {0.1, ToPositiveInfinity, 1, "0.1"}, {999.99, ToPositiveInfinity, 0, "1000"}, {0.0004, ToPositiveInfinity, 2, "0.01"},
        {0.0004, HalfFromZero, 2, "0"},      {9.96, HalfToEven, 1, "10"},        {-0.4, HalfToEven, 0, "0"},
    };
    for (const FCase& Case : Cases)
    {
        const FNumberFormattingOptions Opt = Options(Case.Mode, 0, Case.MaxFrac);
        // The value and mode are streamed so that a failure names its table row.
        EXPECT_EQ(FText::AsNumber(Case.Value, &Opt).ToString(), Case.Expected) << Case.Value << " mode " << int(Case.Mode);
    }
}

TEST(TextAsNumber, PadsTrimsGroupsAndSignsAsAsked)
{
    struct FCase
    {
        double Value;
        // Held by value, so the pointer handed to AsNumber stays valid for the whole call.
        FNumberFormattingOptions Options;
        const char* Expected;
    };
    // The two extremes, 1.e20 and 1.e-20, exercise zeros appended after the only digit and a digit
    // far below the last shown place.
    const FCase Cases[] = {
        {1234567.891, FNumberFormattingOptions(), "1,234,567.891"},
        {1234567.891, FNumberFormattingOptions().SetUseGrouping(false), "1234567.891"},
        {1.5, FNumberFormattingOptions().SetMinimumFractionalDigits(3), "1.500"},
        {1.25, FNumberFormattingOptions().SetMaximumFractionalDigits(0), "1"},
        {7.0, FNumberFormattingOptions().SetMinimumIntegralDigits(3), "007"},
        {12345.0, FNumberFormattingOptions().SetMaximumIntegralDigits(3).SetUseGrouping(false), "345"},
        {0.5, FNumberFormattingOptions().SetMinimumIntegralDigits(0), ".5"},
        {3.0, FNumberFormattingOptions().SetAlwaysSign(true), "+3"},
        {0.0, FNumberFormattingOptions().SetAlwaysSign(true), "+0"},
        {-3.0, FNumberFormattingOptions().SetAlwaysSign(true), "-3"},
        {-1000.0, FNumberFormattingOptions(), "-1,000"},
        {1.e20, FNumberFormattingOptions(), "100,000,000,000,000,000,000"},
        {1.e-20, FNumberFormattingOptions(), "0"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FText::AsNumber(Case.Value, &Case.Options).ToString(), Case.Expected) << Case.Value;
    }
    // The lowest int64 is written as a subtraction because 9223372036854775808 does not fit a
    // signed 64-bit literal. Its magnitude has no positive int64 either, so this covers the
    // negation in AsNumber.
    EXPECT_EQ(FText::AsNumber(int64(-9223372036854775807 - 1)).ToString(), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FText::AsNumber(42).ToString(), "42");
    EXPECT_EQ(FText::AsNumber(std::nan("")).ToString(), "NaN");
    // A float rounds as the decimal it stands for, not as the double it widens to (1.2f is 1.20000005 as a double).
    const FNumberFormattingOptions Up = FNumberFormattingOptions().SetRoundingMode(ERoundingMode::ToPositiveInfinity).SetMaximumFractionalDigits(1);
    EXPECT_EQ(FText::AsNumber(1.2f, &Up).ToString(), "1.2");
    EXPECT_EQ(FText::AsNumber(double(1.2f), &Up).ToString(), "1.3");
}

TEST(TextFormat, FillsOrderedArgumentsAndLeavesOtherBracesAlone)
{
    const FText Pattern = QS_LOCTEXT("Test", "Pattern", "{0} of {1}, {0} again");
    EXPECT_EQ(FText::Format(Pattern, FText::AsNumber(3), FText::FromString("five")).ToString(), "3 of five, 3 again");
    // Index 2 has no argument, so its placeholder stays in the output as written.
    EXPECT_EQ(FText::Format(FText::FromString("{1} and {2}"), FText::FromString("a"), FText::FromString("b")).ToString(), "b and {2}");
    // The backquote before the first brace escapes it and disappears; the second one precedes a
    // space and is kept as a plain character.
    EXPECT_EQ(FText::Format(FText::FromString("`{0}` is {0}, {name} and {}"), {FText::FromString("x")}).ToString(), "{0}` is x, {name} and {}");
    EXPECT_EQ(FText::Format(FText::FromString("unclosed {0"), {FText::FromString("x")}).ToString(), "unclosed {0");
}

TEST(TextFormat, FillsNamedArgumentsThePatternUses)
{
    const FFormatNamedArguments Arguments = {{"Value", FText::AsNumber(250)}, {"Max", FText::AsNumber(12345)}, {"Min", FText::FromString("0")}};
    EXPECT_EQ(FText::FormatNamed(FText::FromString("{Value} / {Max}"), Arguments).ToString(), "250 / 12,345");
    // Names match by exact case, so {value} stays while {Value} would be filled. {0} has no
    // special meaning for named arguments.
    EXPECT_EQ(FText::FormatNamed(FText::FromString("{Min}-{Max} {value} `{Value} {0}"), Arguments).ToString(), "0-12,345 {value} {Value} {0}");
    // With a duplicate name the first entry wins.
    EXPECT_EQ(FText::FormatNamed(FText::FromString("{Value}"), {{"Value", FText::FromString("a")}, {"Value", FText::FromString("b")}}).ToString(), "a");
}
