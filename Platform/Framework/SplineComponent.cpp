/*
 * Treats the points as a chain of straight segments and converts between input keys, distances,
 * positions and directions along it. An input key is a point index plus the fraction of the way to
 * the next point, so 2.25 lies a quarter of the way from point 2 to point 3. Queries by distance
 * or nearest location first find a key and then use the key functions. Lengths are measured
 * between transformed points, so distances include the component's scale, and they are summed anew
 * on each query.
 */
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_IMPLEMENT_CLASS(USplineComponent, "Engine", [](auto& C) { QS_PROPERTY(C, Points); })

float USplineComponent::FindInputKeyClosestToWorldLocation(const FVector& WorldLocation) const
{
    if (Points.empty())
    {
        return 0.0f;
    }
    const FTransform& Transform = GetComponentTransform();
    if (Points.size() == 1)
    {
        return 0.0f;
    }
    double BestDistanceSq = std::numeric_limits<double>::max();
    float BestKey = 0.0f;
    for (size_t I = 0; I + 1 < Points.size(); ++I)
    {
        const FVector A = Transform.TransformPosition(Points[I]);
        const FVector B = Transform.TransformPosition(Points[I + 1]);
        const FVector AB = B - A;
        const double LengthSq = AB.SizeSquared();
        // Projects the location onto the segment and clamps to its ends. From (0,0,0) to (10,0,0),
        // the location (4,3,0) gives 40 / 100 = 0.4 at a squared distance of 9. A zero-length
        // segment takes 0, which avoids dividing by zero.
        const double T = LengthSq > 0.0 ? std::clamp((WorldLocation - A).Dot(AB) / LengthSq, 0.0, 1.0) : 0.0;
        const double DistanceSq = FVector::DistSquared(A + AB * T, WorldLocation);
        // The strict comparison keeps the earliest segment on a tie, so where a path crosses
        // itself the lower key wins.
        if (DistanceSq < BestDistanceSq)
        {
            BestDistanceSq = DistanceSq;
            BestKey = float(double(I) + T);
        }
    }
    return BestKey;
}

FVector USplineComponent::GetLocationAtSplinePoint(int32 Index, ESplineCoordinateSpace Space) const
{
    // An index out of range yields the local origin, which in world space is the component's own
    // location.
    const FVector Local = Index >= 0 && Index < int32(Points.size()) ? Points[size_t(Index)] : FVector();
    return Space == ESplineCoordinateSpace::World ? GetComponentTransform().TransformPosition(Local) : Local;
}

FVector USplineComponent::GetLocationAtSplineInputKey(float InputKey) const
{
    const FTransform& Transform = GetComponentTransform();
    if (Points.empty())
    {
        return Transform.GetLocation();
    }
    const double Key = std::clamp(double(InputKey), 0.0, double(Points.size() - 1));
    const size_t Index = std::min(size_t(Key), Points.size() - 1);
    // The last key has no next point to blend towards; a spline of one point also ends here.
    if (Index + 1 >= Points.size())
    {
        return Transform.TransformPosition(Points.back());
    }
    const double T = Key - double(Index);
    return Transform.TransformPosition(Points[Index] + (Points[Index + 1] - Points[Index]) * T);
}

float USplineComponent::GetDistanceAlongSplineAtSplineInputKey(float InputKey) const
{
    if (Points.size() < 2)
    {
        return 0.0f;
    }
    const FTransform& Transform = GetComponentTransform();
    const double Key = std::clamp(double(InputKey), 0.0, double(Points.size() - 1));
    double Distance = 0.0;
    for (size_t I = 0; I + 1 < Points.size() && double(I) < Key; ++I)
    {
        const double Segment = FVector::Dist(Transform.TransformPosition(Points[I]), Transform.TransformPosition(Points[I + 1]));
        // Whole segments before the key count in full and the one holding it in part: key 1.5 over
        // lengths 10 and 20 gives 10 + 20 * 0.5 = 20.
        Distance += Segment * std::min(1.0, Key - double(I));
    }
    return float(Distance);
}

float USplineComponent::GetDistanceAlongSplineClosestToWorldLocation(const FVector& WorldLocation) const
{
    return GetDistanceAlongSplineAtSplineInputKey(FindInputKeyClosestToWorldLocation(WorldLocation));
}

float USplineComponent::GetSplineLength() const
{
    // The point count is one past the last key; the callee clamps it, so every segment is summed.
    return GetDistanceAlongSplineAtSplineInputKey(float(Points.size()));
}

FVector USplineComponent::GetDirectionAtSplineInputKey(float InputKey) const
{
    const FTransform& Transform = GetComponentTransform();
    if (Points.size() >= 2)
    {
        const double Key = std::clamp(double(InputKey), 0.0, double(Points.size() - 1));
        // Capped at the start of the last segment, so the final key still has a segment to take
        // its direction from.
        const size_t Index = std::min(size_t(Key), Points.size() - 2);
        // A zero-length segment takes the next one with a length.
        for (size_t I = Index; I + 1 < Points.size(); ++I)
        {
            const FVector Direction = Transform.TransformPosition(Points[I + 1]) - Transform.TransformPosition(Points[I]);
            if (!Direction.IsNearlyZero())
            {
                return Direction.GetSafeNormal();
            }
        }
    }
    // Reached with fewer than two points, or when no segment from the key onwards has a usable
    // length.
    return GetForwardVector();
}

float USplineComponent::GetInputKeyAtDistanceAlongSpline(float Distance) const
{
    if (Points.size() < 2)
    {
        return 0.0f;
    }
    const FTransform& Transform = GetComponentTransform();
    double Left = std::max(0.0, double(Distance));
    for (size_t I = 0; I + 1 < Points.size(); ++I)
    {
        const double Segment = FVector::Dist(Transform.TransformPosition(Points[I]), Transform.TransformPosition(Points[I + 1]));
        // Over lengths 10 and 20, distance 15 leaves 5 after the first segment and gives key 1 + 5
        // / 20 = 1.25. The check on Segment covers distance 0 on a zero-length segment.
        if (Left <= Segment)
        {
            return float(double(I) + (Segment > 0.0 ? Left / Segment : 0.0));
        }
        Left -= Segment;
    }
    // A distance beyond the end stops at the last point, just as a negative one is raised to 0
    // above.
    return float(Points.size() - 1);
}

FVector USplineComponent::GetLocationAtDistanceAlongSpline(float Distance, ESplineCoordinateSpace Space) const
{
    // Found in world space first because the distance is a world length, then taken back to local
    // space if asked.
    const FVector World = GetLocationAtSplineInputKey(GetInputKeyAtDistanceAlongSpline(Distance));
    return Space == ESplineCoordinateSpace::World ? World : GetComponentTransform().InverseTransformPosition(World);
}

FVector USplineComponent::GetDirectionAtDistanceAlongSpline(float Distance, ESplineCoordinateSpace Space) const
{
    const FVector World = GetDirectionAtSplineInputKey(GetInputKeyAtDistanceAlongSpline(Distance));
    return Space == ESplineCoordinateSpace::World ? World : GetComponentTransform().GetRotation().UnrotateVector(World).GetSafeNormal();
}
