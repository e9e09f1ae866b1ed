#pragma once
// Small geometry helpers of the camera modes.
#include "Core/Math.h"

namespace OstraCameraMath
{
// Clamps an angle into the arc from Min to Max (degrees, modulo 360); the result is normalised to (-180, 180].
inline double ClampAngle(double Angle, double Min, double Max)
{
    const double MaxDelta = FRotator::ClampAxis(Max - Min) * 0.5;
    const double RangeCenter = FRotator::ClampAxis(Min + MaxDelta);
    const double DeltaFromCenter = FRotator::NormalizeAxis(Angle - RangeCenter);
    if (DeltaFromCenter > MaxDelta)
    {
        return FRotator::NormalizeAxis(RangeCenter + MaxDelta);
    }
    if (DeltaFromCenter < -MaxDelta)
    {
        return FRotator::NormalizeAxis(RangeCenter - MaxDelta);
    }
    return FRotator::NormalizeAxis(Angle);
}

// Moves Current toward Target by clamp(DeltaTime × Speed, 0, 1) of the way; a Speed of 0 or less snaps.
inline FVector VInterpTo(const FVector& Current, const FVector& Target, double DeltaTime, double Speed)
{
    if (Speed <= 0.0)
    {
        return Target;
    }
    const FVector Dist = Target - Current;
    if (Dist.SizeSquared() < FMath::KindaSmallNumber)
    {
        return Target;
    }
    return Current + Dist * FMath::Clamp(DeltaTime * Speed, 0.0, 1.0);
}

// The shortest rotation that turns unit vector A into unit vector B.
inline FQuat FindBetweenNormals(const FVector& A, const FVector& B)
{
    const double NormAB = 1.0;
    double W = NormAB + A.Dot(B);
    FQuat Result;
    if (W >= 1e-6 * NormAB)
    {
        const FVector C = A.Cross(B);
        Result = FQuat(C.X, C.Y, C.Z, W);
    }
    else
    {
        // Opposite vectors: half a turn about any axis at right angles to A.
        W = 0.0;
        Result = std::abs(A.X) > std::abs(A.Y) ? FQuat(-A.Z, 0.0, A.X, W) : FQuat(0.0, -A.Z, A.Y, W);
    }
    return Result.GetNormalized();
}

// The point of the line through Origin along Direction closest to Point.
inline FVector ClosestPointOnLine(const FVector& Origin, const FVector& Direction, const FVector& Point)
{
    const FVector Unit = Direction.GetSafeNormal();
    return Origin + Unit * (Point - Origin).Dot(Unit);
}

// V rotated by Degrees about the unit Axis.
inline FVector RotateAngleAxis(const FVector& V, double Degrees, const FVector& Axis)
{
    return FQuat::FromAxisAngle(Axis.GetSafeNormal(), FMath::DegreesToRadians(Degrees)).RotateVector(V);
}

// V without its part along the unit Normal.
inline FVector PlaneProject(const FVector& V, const FVector& Normal) { return V - Normal * V.Dot(Normal); }
} // namespace OstraCameraMath
