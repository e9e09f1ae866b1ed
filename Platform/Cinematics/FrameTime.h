#pragma once
// Time in sequences: whole frames, a frame with its fraction, the rate that turns frames into seconds, and ranges
// of them with inclusive, exclusive or open bounds.
#include "Core/CoreTypes.h"
#include "Object/Range.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <optional>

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
    // The whole frame at or below the time, and at or above it.
    FFrameNumber FloorToFrame() const { return FrameNumber; }
    FFrameNumber CeilToFrame() const { return SubFrame > 0.0f ? FFrameNumber(FrameNumber.Value + 1) : FrameNumber; }
    // Times beyond the frame numbers stop at the first or last of them (no time: frame 0).
    static FFrameTime FromDecimal(double Frames)
    {
        constexpr double Lowest = double(std::numeric_limits<int32>::lowest());
        constexpr double Highest = double(std::numeric_limits<int32>::max());
        if (!(Frames >= Lowest))
        {
            return FFrameTime(FFrameNumber(Frames < 0.0 ? std::numeric_limits<int32>::lowest() : 0));
        }
        if (Frames >= Highest)
        {
            return FFrameTime(FFrameNumber(std::numeric_limits<int32>::max()));
        }
        const double Whole = std::floor(Frames);
        return FFrameTime(FFrameNumber(int32(Whole)), std::min(float(Frames - Whole), 0.99999994f));
    }
    constexpr bool operator==(const FFrameTime&) const = default;
    constexpr auto operator<=>(const FFrameTime& Other) const
    {
        if (FrameNumber != Other.FrameNumber)
        {
            return FrameNumber.Value < Other.FrameNumber.Value ? std::partial_ordering::less : std::partial_ordering::greater;
        }
        return SubFrame <=> Other.SubFrame;
    }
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
    // The time of these seconds in frames of this rate (0 with an invalid rate).
    FFrameTime AsFrameTime(double Seconds) const { return IsValid() ? FFrameTime::FromDecimal(Seconds * AsDecimal()) : FFrameTime(); }
    // A time counted in frames of one rate, counted in frames of another (0 when either is invalid).
    static FFrameTime TransformTime(const FFrameTime& Time, const FFrameRate& Source, const FFrameRate& Destination)
    {
        if (!Source.IsValid() || !Destination.IsValid())
        {
            return FFrameTime();
        }
        // Whole multiples (24000 ticks over 30 frames) stay exact.
        const int64 Scale = int64(Destination.Numerator) * Source.Denominator;
        const int64 Over = int64(Source.Numerator) * Destination.Denominator;
        if (Time.SubFrame == 0.0f && Scale % Over == 0)
        {
            return FFrameTime(FFrameNumber(int32(int64(Time.FrameNumber.Value) * (Scale / Over))));
        }
        return FFrameTime::FromDecimal(Time.AsDecimal() * double(Scale) / double(Over));
    }
    constexpr bool operator==(const FFrameRate&) const = default;
};

inline FFrameTime ConvertFrameTime(const FFrameTime& Time, const FFrameRate& Source, const FFrameRate& Destination)
{
    return FFrameRate::TransformTime(Time, Source, Destination);
}

// A time together with the rate it counts in.
struct FQualifiedFrameTime
{
    FFrameTime Time;
    FFrameRate Rate;

    FQualifiedFrameTime() = default;
    FQualifiedFrameTime(const FFrameTime& InTime, const FFrameRate& InRate) : Time(InTime), Rate(InRate) {}
    double AsSeconds() const { return Rate.AsSeconds(Time); }
    FFrameTime ConvertTo(const FFrameRate& Destination) const { return FFrameRate::TransformTime(Time, Rate, Destination); }
};

template <typename T>
struct TRangeBound
{
    ERangeBoundTypes Type = ERangeBoundTypes::Open;
    T Value{};

    static TRangeBound Inclusive(const T& InValue) { return {ERangeBoundTypes::Inclusive, InValue}; }
    static TRangeBound Exclusive(const T& InValue) { return {ERangeBoundTypes::Exclusive, InValue}; }
    static TRangeBound Open() { return {}; }
    bool IsOpen() const { return Type == ERangeBoundTypes::Open; }
    bool IsClosed() const { return !IsOpen(); }
    bool IsInclusive() const { return Type == ERangeBoundTypes::Inclusive; }
    bool IsExclusive() const { return Type == ERangeBoundTypes::Exclusive; }
    const T& GetValue() const { return Value; }
    bool operator==(const TRangeBound&) const = default;
};

// A span of ordered values. An open bound reaches to minus or plus infinity.
template <typename T>
struct TRange
{
    using FBound = TRangeBound<T>;
    FBound Lower;
    FBound Upper;

    // The whole line.
    TRange() = default;
    TRange(const FBound& InLower, const FBound& InUpper) : Lower(InLower), Upper(InUpper) {}
    // [Start, End): the usual span of a section or a playback range.
    TRange(const T& Start, const T& End) : Lower(FBound::Inclusive(Start)), Upper(FBound::Exclusive(End)) {}
    static TRange All() { return TRange(); }
    static TRange Empty() { return TRange(FBound::Exclusive(T{}), FBound::Exclusive(T{})); }
    static TRange Inclusive(const T& Start, const T& End) { return TRange(FBound::Inclusive(Start), FBound::Inclusive(End)); }
    static TRange Exclusive(const T& Start, const T& End) { return TRange(FBound::Exclusive(Start), FBound::Exclusive(End)); }

    const FBound& GetLowerBound() const { return Lower; }
    const FBound& GetUpperBound() const { return Upper; }
    bool HasLowerBound() const { return Lower.IsClosed(); }
    bool HasUpperBound() const { return Upper.IsClosed(); }
    const T& GetLowerBoundValue() const { return Lower.Value; }
    const T& GetUpperBoundValue() const { return Upper.Value; }
    void SetLowerBound(const FBound& Bound) { Lower = Bound; }
    void SetUpperBound(const FBound& Bound) { Upper = Bound; }
    void SetLowerBoundValue(const T& InValue) { Lower.Value = InValue; }
    void SetUpperBoundValue(const T& InValue) { Upper.Value = InValue; }

    bool Contains(const T& Element) const { return AboveLower(Element) && BelowUpper(Element); }
    // No value lies inside: a closed lower bound above the upper one, or equal values not both inclusive.
    bool IsEmpty() const
    {
        if (Lower.IsOpen() || Upper.IsOpen())
        {
            return false;
        }
        if (Upper.Value < Lower.Value)
        {
            return true;
        }
        return !(Lower.Value < Upper.Value) && !(Lower.IsInclusive() && Upper.IsInclusive());
    }
    bool Overlaps(const TRange& Other) const { return !Intersection(*this, Other).IsEmpty(); }
    bool operator==(const TRange&) const = default;

    static TRange Intersection(const TRange& A, const TRange& B)
    {
        if (A.IsEmpty() || B.IsEmpty())
        {
            return Empty();
        }
        return TRange(MaxLower(A.Lower, B.Lower), MinUpper(A.Upper, B.Upper));
    }

private:
    bool AboveLower(const T& Element) const
    {
        return Lower.IsOpen() || (Lower.IsInclusive() ? !(Element < Lower.Value) : Lower.Value < Element);
    }
    bool BelowUpper(const T& Element) const
    {
        return Upper.IsOpen() || (Upper.IsInclusive() ? !(Upper.Value < Element) : Element < Upper.Value);
    }
    // The tighter of two lower bounds; at equal values the exclusive one.
    static FBound MaxLower(const FBound& A, const FBound& B)
    {
        if (A.IsOpen())
        {
            return B;
        }
        if (B.IsOpen())
        {
            return A;
        }
        if (A.Value < B.Value)
        {
            return B;
        }
        if (B.Value < A.Value)
        {
            return A;
        }
        return A.IsExclusive() ? A : B;
    }
    static FBound MinUpper(const FBound& A, const FBound& B)
    {
        if (A.IsOpen())
        {
            return B;
        }
        if (B.IsOpen())
        {
            return A;
        }
        if (A.Value < B.Value)
        {
            return A;
        }
        if (B.Value < A.Value)
        {
            return B;
        }
        return A.IsExclusive() ? A : B;
    }
};

// Discrete frame ranges: the first frame inside and the first past the end, with open bounds answered as the
// lowest and highest frame.
inline FFrameNumber DiscreteInclusiveLower(const TRange<FFrameNumber>& Range)
{
    const TRangeBound<FFrameNumber>& Bound = Range.GetLowerBound();
    if (Bound.IsOpen())
    {
        return FFrameNumber(std::numeric_limits<int32>::lowest());
    }
    return Bound.IsInclusive() ? Bound.Value : FFrameNumber(Bound.Value.Value + 1);
}

inline FFrameNumber DiscreteExclusiveUpper(const TRange<FFrameNumber>& Range)
{
    const TRangeBound<FFrameNumber>& Bound = Range.GetUpperBound();
    if (Bound.IsOpen())
    {
        return FFrameNumber(std::numeric_limits<int32>::max());
    }
    return Bound.IsExclusive() ? Bound.Value : FFrameNumber(Bound.Value.Value + 1);
}

// How many whole frames lie inside (0 for an empty range; a range open at either end counts as the widest).
inline int64 DiscreteSize(const TRange<FFrameNumber>& Range)
{
    if (Range.IsEmpty())
    {
        return 0;
    }
    return std::max<int64>(0, int64(DiscreteExclusiveUpper(Range).Value) - int64(DiscreteInclusiveLower(Range).Value));
}

// Whether a time (with its fraction) lies inside a range of whole frames.
inline bool RangeContainsTime(const TRange<FFrameNumber>& Range, const FFrameTime& Time)
{
    const TRangeBound<FFrameNumber>& Low = Range.GetLowerBound();
    const TRangeBound<FFrameNumber>& High = Range.GetUpperBound();
    const double At = Time.AsDecimal();
    const bool bAboveLow = Low.IsOpen() || (Low.IsInclusive() ? At >= double(Low.Value.Value) : At > double(Low.Value.Value));
    const bool bBelowHigh = High.IsOpen() || (High.IsInclusive() ? At <= double(High.Value.Value) : At < double(High.Value.Value));
    return bAboveLow && bBelowHigh;
}
