#pragma once
// An axis-aligned box in the horizontal plane; invalid until it holds a point.
#include "Core/Math.h"

#include <algorithm>

struct FBox2D
{
    FVector2D Min;
    FVector2D Max;
    bool bIsValid = false;

    constexpr FBox2D() = default;
    constexpr FBox2D(const FVector2D& InMin, const FVector2D& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}
    bool operator==(const FBox2D& Other) const { return bIsValid == Other.bIsValid && Min == Other.Min && Max == Other.Max; }
    FVector2D GetCenter() const { return FVector2D((Min.X + Max.X) * 0.5, (Min.Y + Max.Y) * 0.5); }
    // Grows to hold the point (an invalid box becomes the point).
    FBox2D& operator+=(const FVector2D& Point)
    {
        if (!bIsValid)
        {
            Min = Max = Point;
            bIsValid = true;
            return *this;
        }
        Min = FVector2D(std::min(Min.X, Point.X), std::min(Min.Y, Point.Y));
        Max = FVector2D(std::max(Max.X, Point.X), std::max(Max.Y, Point.Y));
        return *this;
    }
    // Touching counts as overlapping.
    bool Intersect(const FBox2D& Other) const
    {
        return Min.X <= Other.Max.X && Other.Min.X <= Max.X && Min.Y <= Other.Max.Y && Other.Min.Y <= Max.Y;
    }
    bool IsInside(const FBox2D& Other) const
    {
        return Other.Min.X >= Min.X && Other.Max.X <= Max.X && Other.Min.Y >= Min.Y && Other.Max.Y <= Max.Y;
    }
};
