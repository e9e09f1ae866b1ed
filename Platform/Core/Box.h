#pragma once
// An axis-aligned box; invalid until it holds a point.
#include "Core/Math.h"

#include <algorithm>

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
    // Grows to hold the point (an invalid box becomes the point).
    FBox& operator+=(const FVector& Point)
    {
        if (!bIsValid)
        {
            Min = Max = Point;
            bIsValid = true;
            return *this;
        }
        Min = FVector(std::min(Min.X, Point.X), std::min(Min.Y, Point.Y), std::min(Min.Z, Point.Z));
        Max = FVector(std::max(Max.X, Point.X), std::max(Max.Y, Point.Y), std::max(Max.Z, Point.Z));
        return *this;
    }
    // Grows to hold the other box; an invalid one adds nothing.
    FBox& operator+=(const FBox& Other)
    {
        if (Other.bIsValid)
        {
            *this += Other.Min;
            *this += Other.Max;
        }
        return *this;
    }
    // Per axis the distance to the nearer face when the point lies outside, 0 inside; summed squared.
    double ComputeSquaredDistanceToPoint(const FVector& Point) const
    {
        auto Axis = [](double P, double Lo, double Hi) {
            const double D = P < Lo ? Lo - P : (P > Hi ? P - Hi : 0.0);
            return D * D;
        };
        return Axis(Point.X, Min.X, Max.X) + Axis(Point.Y, Min.Y, Max.Y) + Axis(Point.Z, Min.Z, Max.Z);
    }
    // The point lies inside or on the box.
    bool IsInsideOrOn(const FVector& Point) const
    {
        return Point.X >= Min.X && Point.X <= Max.X && Point.Y >= Min.Y && Point.Y <= Max.Y && Point.Z >= Min.Z && Point.Z <= Max.Z;
    }
};
