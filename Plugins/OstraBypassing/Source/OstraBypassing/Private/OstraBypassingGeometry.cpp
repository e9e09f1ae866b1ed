// The plane geometry of the bypassing records: the wedge, point and circle tests against it, and the sweep of one
// circle against another. Only x and y take part.
#include "OstraBypassingCharacter.h"

#include <algorithm>
#include <cmath>

FVector UOstraBypassingCharacter::SafeNormal2D(const FVector& V) { return V.GetSafeNormal2D(); }

// Returns the tip first, then the two base corners. From the origin along (1, 0) with length 100,
// width 50 and offset -10, the tip is (90, 0) and the corners are (-10, -25) and (-10, 25).
FBypassingWedge UOstraBypassingCharacter::MakeWedge(const FVector& Origin, const FVector& Direction, float Length, float Width, float Offset)
{
    const FVector D = Direction.SizeSquared2D() <= 1.0e-8 ? FVector() : SafeNormal2D(Direction);
    // Without a direction or a positive size all three points stay on the origin, and the circle
    // test then becomes a distance check to that point.
    FBypassingWedge Wedge{Origin, Origin, Origin};
    if (Length > 0.0f && Width > 0.0f && (std::abs(D.X) > 1.0e-4 || std::abs(D.Y) > 1.0e-4))
    {
        const FVector Base = FVector(Origin.X, Origin.Y, 0.0) + D * double(Offset);
        const FVector Side = FVector(D.Y, -D.X, 0.0) * (double(Width) * 0.5);
        Wedge = {Base + D * double(Length), Base + Side, Base - Side};
    }
    for (FVector& Point : Wedge)
    {
        Point.Z = Origin.Z;
    }
    return Wedge;
}

namespace
{
float BypassCross2D(const FVector& U, const FVector& V) { return float(U.X) * float(V.Y) - float(U.Y) * float(V.X); }
} // namespace

// Accepts either winding, since it only asks that the three signs agree. A point on an edge counts
// as inside.
bool UOstraBypassingCharacter::IsPointInTriangle(const FVector& P, const FVector& A, const FVector& B, const FVector& C)
{
    // A triangle without area (a wedge collapsed onto its point or a line) would hold every point by the sign test;
    // it holds none, and the circle test meets it through its edges alone.
    if (BypassCross2D(B - A, C - A) == 0.0f)
    {
        return false;
    }
    const float E = BypassCross2D(B - A, P - A);
    const float F = BypassCross2D(C - B, P - B);
    const float G = BypassCross2D(A - C, P - C);
    return (E >= 0.0f && F >= 0.0f && G >= 0.0f) || (E <= 0.0f && F <= 0.0f && G <= 0.0f);
}

double UOstraBypassingCharacter::SegmentDistanceSquared2D(const FVector& P, const FVector& A, const FVector& B)
{
    const double ABx = B.X - A.X;
    const double ABy = B.Y - A.Y;
    const double LengthSquared = ABx * ABx + ABy * ABy;
    const double APx = P.X - A.X;
    const double APy = P.Y - A.Y;
    // A segment no longer than 0.01 is taken as the point A, which avoids dividing by almost zero.
    if (float(LengthSquared) <= 1.0e-4f)
    {
        return APx * APx + APy * APy;
    }
    // T is clamped to the ends of the segment. From (0, 0) to (10, 0), the point (4, 3) gives T
    // 0.4 and 9, while (13, 4) gives T 1 and 25.
    const double T = std::clamp((APx * ABx + APy * ABy) / LengthSquared, 0.0, 1.0);
    const double Dx = APx - T * ABx;
    const double Dy = APy - T * ABy;
    return Dx * Dx + Dy * Dy;
}

bool UOstraBypassingCharacter::CircleIntersectsTriangle(const FVector& P, float Radius, const FVector& A, const FVector& B, const FVector& C)
{
    // Written as a negation so that NaN is refused along with negative radii.
    if (!(Radius >= 0.0f))
    {
        return false;
    }
    if (IsPointInTriangle(P, A, B, C))
    {
        return true;
    }
    const double RadiusSquared = double(Radius) * double(Radius);
    return SegmentDistanceSquared2D(P, A, B) <= RadiusSquared || SegmentDistanceSquared2D(P, B, C) <= RadiusSquared ||
           SegmentDistanceSquared2D(P, C, A) <= RadiusSquared;
}

// Shrinks the moving circle to a point and grows the still one to the summed radius, then solves
// for the first crossing. A move of (100, 0) towards a centre 100 ahead with radii 20 and 30 gives
// T 0.5 and the normal (-1, 0).
bool UOstraBypassingCharacter::SweepCircles(const FVector& Start, const FVector& Delta, float MovingRadius, const FVector& Centre, float StillRadius,
                                            FHitResult& OutHit)
{
    // A miss returns this state: time 1 and the location at the end of the move.
    OutHit = FHitResult();
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = Start + Delta;
    OutHit.Time = 1.0;
    OutHit.Location = OutHit.ImpactPoint = Start + Delta;
    OutHit.Distance = Delta.Size2D();

    const double R = double(MovingRadius) + double(StillRadius);
    const double Ox = Start.X - Centre.X;
    const double Oy = Start.Y - Centre.Y;
    const double OffsetSquared = Ox * Ox + Oy * Oy;
    if (R * R < OffsetSquared)
    {
        const double A = Delta.X * Delta.X + Delta.Y * Delta.Y;
        if (A <= 1.0e-4)
        {
            return false;
        }
        const double B = 2.0 * (Ox * Delta.X + Oy * Delta.Y);
        const double Discriminant = B * B - 4.0 * A * (OffsetSquared - R * R);
        if (Discriminant < 0.0)
        {
            return false;
        }
        // The smaller root is the entry point. Starting outside, a negative one means the circle
        // lies behind the move, and one above 1 that it isn't reached.
        const double T = (-B - std::sqrt(Discriminant)) / (2.0 * A);
        if (T < 0.0 || T > 1.0)
        {
            return false;
        }
        const FVector N((Ox + T * Delta.X) / R, (Oy + T * Delta.Y) / R, 0.0);
        OutHit.Time = T;
        OutHit.bBlockingHit = true;
        OutHit.bStartPenetrating = false;
        OutHit.Distance = std::sqrt(A) * T;
        OutHit.Location = FVector(Start.X + T * Delta.X, Start.Y + T * Delta.Y, Start.Z);
        OutHit.ImpactPoint = FVector(Centre.X + double(StillRadius) * N.X, Centre.Y + double(StillRadius) * N.Y, Start.Z);
        OutHit.Normal = OutHit.ImpactNormal = N;
        OutHit.PenetrationDepth = 0.0;
        return true;
    }
    // The circles overlap or just touch at the start. The normal points out from the centre; if
    // the centres coincide it opposes the move, and without a move it falls back to the X axis.
    const double Dist = std::sqrt(OffsetSquared);
    FVector N(1.0, 0.0, 0.0);
    if (Dist > 1.0e-4)
    {
        N = FVector(Ox / Dist, Oy / Dist, 0.0);
    }
    else if (Delta.SizeSquared2D() > 1.0e-4)
    {
        const double Length = Delta.Size2D();
        N = FVector(-Delta.X / Length, -Delta.Y / Length, 0.0);
    }
    OutHit.Time = 0.0;
    OutHit.Distance = 0.0;
    OutHit.bBlockingHit = true;
    OutHit.bStartPenetrating = true;
    OutHit.Location = Start;
    OutHit.ImpactPoint = FVector(Centre.X + double(StillRadius) * N.X, Centre.Y + double(StillRadius) * N.Y, Start.Z);
    OutHit.Normal = OutHit.ImpactNormal = N;
    // Radii summing to 60 at a distance of 45 give a depth of 15.
    OutHit.PenetrationDepth = R - Dist;
    return true;
}
