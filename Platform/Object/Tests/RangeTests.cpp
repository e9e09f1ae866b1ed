/*
 * Checks which elements a float range and an int32 range contain under inclusive, exclusive and
 * open bounds, the float cases as a labelled table run through one loop and the int32 ones written
 * out singly.
 */
#include "Object/Range.h"

#include <gtest/gtest.h>

TEST(FloatRange, ContainsHonoursEachBoundsKind)
{
    using B = FFloatRangeBound;
    struct FCase
    {
        const char* What;
        FFloatRange Range;
        float Element;
        bool bContains;
    };
    const FCase Cases[] = {
        {"inclusive lower takes its value", {B::Inclusive(0), B::Exclusive(300)}, 0.0f, true},
        {"exclusive upper refuses its value", {B::Inclusive(0), B::Exclusive(300)}, 300.0f, false},
        {"inclusive upper takes its value", {B::Inclusive(300), B::Inclusive(600)}, 600.0f, true},
        {"exclusive lower refuses its value", {B::Exclusive(300), B::Open()}, 300.0f, false},
        {"open lower takes anything below", {B::Open(), B::Exclusive(0)}, -1.0e6f, true},
        {"below an inclusive lower", {B::Inclusive(0), B::Open()}, -0.5f, false},
        {"open on both sides", {B::Open(), B::Open()}, 12345.0f, true},
    };
    for (const FCase& Case : Cases)
    {
        // The label names the failing row, since every row fails on this same line.
        EXPECT_EQ(Case.Range.Contains(Case.Element), Case.bContains) << Case.What;
    }
}

TEST(Int32Range, ContainsHonoursEachBoundsKind)
{
    using B = FInt32RangeBound;
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    // A value equal to both inclusive bounds is still inside.
    EXPECT_TRUE((FInt32Range{B::Inclusive(2), B::Inclusive(2)}.Contains(2)));
    EXPECT_FALSE((FInt32Range{B::Inclusive(2), B::Inclusive(2)}.Contains(1)));
    EXPECT_FALSE((FInt32Range{B::Exclusive(2), B::Open()}.Contains(2)));
    EXPECT_FALSE((FInt32Range{B::Open(), B::Exclusive(2)}.Contains(2)));
    EXPECT_TRUE(FInt32Range{}.Contains(-7)) << "open on both sides";
}
