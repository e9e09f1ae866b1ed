/*
 * Measures a volume through its root component: each query casts the root to a primitive component
 * and treats a failed cast as having no shape.
 */
#include "Framework/Volume.h"
#include "Framework/PrimitiveComponent.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(AVolume, "Engine")
QS_IMPLEMENT_CLASS(ACameraBlockingVolume, "Engine")

bool AVolume::EncompassesPoint(const FVector& Point, float SphereRadius, float* OutDistanceToPoint) const
{
    const auto* Shape = Cast<UPrimitiveComponent>(GetRootComponent());
    float Squared = 0.0f;
    FVector Closest;
    if (!Shape || !Shape->GetSquaredDistanceToCollision(Point, Squared, Closest))
    {
        // OutDistanceToPoint is left unwritten on this path.
        return false;
    }
    const float Distance = std::sqrt(Squared);
    if (OutDistanceToPoint)
    {
        *OutDistanceToPoint = Distance;
    }
    // Touching is enough: a point 3 units outside the shape passes with a SphereRadius of 3.
    return Distance <= SphereRadius;
}

FBox AVolume::GetBrushBounds() const
{
    const auto* Shape = Cast<UPrimitiveComponent>(GetRootComponent());
    return Shape ? Shape->CalcWorldBounds() : FBox();
}

double AVolume::GetBrushHorizontalArea() const
{
    const FBox Bounds = GetBrushBounds();
    return Bounds.bIsValid ? (Bounds.Max.X - Bounds.Min.X) * (Bounds.Max.Y - Bounds.Min.Y) : 0.0;
}
