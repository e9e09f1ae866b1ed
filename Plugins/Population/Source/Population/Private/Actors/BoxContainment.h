#pragma once
// Whether a location lies in a box component, in the box's own frame (rotation and scale included).
#include "Framework/BoxComponent.h"

#include <cmath>

namespace PopulationBoxes
{
// ExtentScale shrinks or grows the box about its centre; a scale of magnitude at most 1e-8 counts as 0.
// bWithHeight false ignores the box's own Z.
inline bool IsInBox(const UBoxComponent& Box, const FVector& Location, bool bWithHeight, double ExtentScale = 1.0)
{
    const FTransform Transform = Box.GetComponentTransform();
    const FVector Scale = Transform.GetScale3D();
    const FVector Local = Transform.GetRotation().UnrotateVector(Location - Transform.GetLocation());
    const FVector& Extent = Box.BoxExtent;
    const auto Within = [ExtentScale](double Value, double HalfSize, double AxisScale) {
        const double Scaled = std::abs(AxisScale) <= 1e-8 ? 0.0 : HalfSize * std::abs(AxisScale) * ExtentScale;
        return std::abs(Value) <= Scaled;
    };
    return Within(Local.X, Extent.X, Scale.X) && Within(Local.Y, Extent.Y, Scale.Y) && (!bWithHeight || Within(Local.Z, Extent.Z, Scale.Z));
}
} // namespace PopulationBoxes
