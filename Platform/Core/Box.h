#pragma once
// An axis-aligned box; invalid until it holds a point.
#include "Core/Math.h"

struct FBox
{
    FVector Min;
    FVector Max;
    bool bIsValid = false;

    constexpr FBox() = default;
    constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}
    FVector GetCenter() const { return FVector((Min.X + Max.X) * 0.5, (Min.Y + Max.Y) * 0.5, (Min.Z + Max.Z) * 0.5); }
    FVector GetExtent() const { return FVector((Max.X - Min.X) * 0.5, (Max.Y - Min.Y) * 0.5, (Max.Z - Min.Z) * 0.5); }
    bool operator==(const FBox& Other) const { return bIsValid == Other.bIsValid && Min == Other.Min && Max == Other.Max; }
};
