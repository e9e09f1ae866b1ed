#pragma once
// A range of floats whose bounds are each inclusive, exclusive or open (unbounded), as content writes it:
// {"LowerBound": {"Type": "Inclusive", "Value": 0}, "UpperBound": {"Type": "Exclusive", "Value": 300}}.
#include "Object/ObjectMacros.h"

QS_ENUM(ERangeBoundTypes, uint8, Exclusive, Inclusive, Open)

struct FFloatRangeBound
{
    QS_STRUCT(FFloatRangeBound)
    ERangeBoundTypes Type = ERangeBoundTypes::Open;
    float Value = 0.0f;

    static FFloatRangeBound Inclusive(float Value) { return {ERangeBoundTypes::Inclusive, Value}; }
    static FFloatRangeBound Exclusive(float Value) { return {ERangeBoundTypes::Exclusive, Value}; }
    static FFloatRangeBound Open() { return {}; }
};

struct FFloatRange
{
    QS_STRUCT(FFloatRange)
    FFloatRangeBound LowerBound;
    FFloatRangeBound UpperBound;

    // Open on both sides contains everything.
    bool Contains(float Element) const;
    // Nothing lies between the bounds (a lower bound above the upper, or equal bounds not both inclusive).
    bool IsEmpty() const
    {
        if (LowerBound.Type == ERangeBoundTypes::Open || UpperBound.Type == ERangeBoundTypes::Open)
        {
            return false;
        }
        const bool bBothInclusive = LowerBound.Type == ERangeBoundTypes::Inclusive && UpperBound.Type == ERangeBoundTypes::Inclusive;
        return LowerBound.Value > UpperBound.Value || (LowerBound.Value == UpperBound.Value && !bBothInclusive);
    }
    bool HasUpperBound() const { return UpperBound.Type != ERangeBoundTypes::Open; }
};

// A range of 32-bit integers with the same bound kinds (a count to react to, say).
struct FInt32RangeBound
{
    QS_STRUCT(FInt32RangeBound)
    ERangeBoundTypes Type = ERangeBoundTypes::Open;
    int32 Value = 0;

    static FInt32RangeBound Inclusive(int32 Value) { return {ERangeBoundTypes::Inclusive, Value}; }
    static FInt32RangeBound Exclusive(int32 Value) { return {ERangeBoundTypes::Exclusive, Value}; }
    static FInt32RangeBound Open() { return {}; }
};

struct FInt32Range
{
    QS_STRUCT(FInt32Range)
    FInt32RangeBound LowerBound;
    FInt32RangeBound UpperBound;

    bool Contains(int32 Element) const;
};

// A closed interval of floats, Min to Max.
struct FFloatInterval
{
    QS_STRUCT(FFloatInterval)
    float Min = 0.0f;
    float Max = 0.0f;
};
