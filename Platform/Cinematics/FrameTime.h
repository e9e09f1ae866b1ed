#pragma once
// Time in sequences: whole frames, a frame with its fraction, and the rate that turns frames into seconds.
#include "Core/CoreTypes.h"

#include <compare>

struct FFrameNumber
{
    int32 Value = 0;

    constexpr FFrameNumber() = default;
    constexpr explicit FFrameNumber(int32 InValue) : Value(InValue) {}
    constexpr auto operator<=>(const FFrameNumber&) const = default;
};

// A frame and how far into it (0 inclusive to 1 exclusive).
struct FFrameTime
{
    FFrameNumber FrameNumber;
    float SubFrame = 0.0f;

    constexpr FFrameTime() = default;
    constexpr FFrameTime(FFrameNumber InFrame, float InSubFrame = 0.0f) : FrameNumber(InFrame), SubFrame(InSubFrame) {}
    constexpr explicit FFrameTime(int32 InFrame) : FrameNumber(InFrame) {}

    FFrameNumber GetFrame() const { return FrameNumber; }
    float GetSubFrame() const { return SubFrame; }
    constexpr double AsDecimal() const { return double(FrameNumber.Value) + double(SubFrame); }
};

// Frames per second as a fraction: 30/1, 24000/1, 30000/1001.
struct FFrameRate
{
    int32 Numerator = 60;
    int32 Denominator = 1;

    constexpr FFrameRate() = default;
    constexpr FFrameRate(int32 InNumerator, int32 InDenominator) : Numerator(InNumerator), Denominator(InDenominator) {}

    // A rate without frames per second (a zero part) turns every time into 0 seconds.
    constexpr bool IsValid() const { return Numerator > 0 && Denominator > 0; }
    constexpr double AsDecimal() const { return IsValid() ? double(Numerator) / double(Denominator) : 0.0; }
    constexpr double AsSeconds(const FFrameTime& Time) const { return IsValid() ? Time.AsDecimal() * Denominator / Numerator : 0.0; }
    constexpr bool operator==(const FFrameRate&) const = default;
};
