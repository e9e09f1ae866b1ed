#pragma once
// Quaternion helpers of the pose nodes. A x B applies B first; the inverse of a unit quaternion is its conjugate.
#include "Core/Math.h"

#include <cmath>

namespace OstraAnimNodeMath
{
// Normalised; the identity when its squared length is below 1e-8.
inline FQuat Normalized(const FQuat& Q)
{
    const double SizeSquared = Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z + Q.W * Q.W;
    if (SizeSquared < 1e-8)
    {
        return FQuat::Identity();
    }
    const double Scale = 1.0 / std::sqrt(SizeSquared);
    return FQuat(Q.X * Scale, Q.Y * Scale, Q.Z * Scale, Q.W * Scale);
}

// The shorter way round, normalised; linear when the absolute dot product is 0.9999 or more.
inline FQuat Slerp(const FQuat& A, FQuat B, double Alpha)
{
    double Dot = A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W;
    if (Dot < 0.0)
    {
        B = FQuat(-B.X, -B.Y, -B.Z, -B.W);
        Dot = -Dot;
    }
    double ScaleA = 1.0 - Alpha;
    double ScaleB = Alpha;
    if (Dot < 0.9999)
    {
        const double Omega = std::acos(Dot);
        const double InvSin = 1.0 / std::sin(Omega);
        ScaleA = std::sin((1.0 - Alpha) * Omega) * InvSin;
        ScaleB = std::sin(Alpha * Omega) * InvSin;
    }
    return Normalized(FQuat(A.X * ScaleA + B.X * ScaleB, A.Y * ScaleA + B.Y * ScaleB, A.Z * ScaleA + B.Z * ScaleB, A.W * ScaleA + B.W * ScaleB));
}

// Q = Swing x Twist, the twist about the unit Axis.
inline void SwingTwist(const FQuat& Q, const FVector& Axis, FQuat& OutSwing, FQuat& OutTwist)
{
    const FVector Projected = Axis * Axis.Dot(FVector(Q.X, Q.Y, Q.Z));
    OutTwist = Normalized(FQuat(Projected.X, Projected.Y, Projected.Z, Q.W));
    OutSwing = Q * OutTwist.Inverse();
}
} // namespace OstraAnimNodeMath
