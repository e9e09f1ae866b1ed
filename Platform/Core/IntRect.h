#pragma once
// Integer rectangles and triples (pixels, thread-group counts).
#include "Core/Math.h"

struct FIntVector
{
    int32 X = 0;
    int32 Y = 0;
    int32 Z = 0;
    constexpr bool operator==(const FIntVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
};

// Min included, Max excluded.

struct FIntRect
{
    FIntPoint Min;
    FIntPoint Max;
    constexpr int32 Width() const { return Max.X - Min.X; }
    constexpr int32 Height() const { return Max.Y - Min.Y; }
    constexpr FIntPoint Size() const { return {Width(), Height()}; }
    // No pixel inside (a zero or negative width or height).
    constexpr bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    constexpr bool operator==(const FIntRect& R) const { return Min == R.Min && Max == R.Max; }
};
