#include "Actors/PopulationArea.h"
#include "Framework/BoxComponent.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(APopulationArea, "Population", [](auto& C) { QS_PROPERTY(C, InnerCollisionComponent); })

bool APopulationArea::IsInside(const FVector& Location) const
{
    if (!InnerCollisionComponent)
    {
        return false;
    }
    const FTransform Transform = InnerCollisionComponent->GetComponentTransform();
    const FVector Scale = Transform.GetScale3D();
    const FVector Local = Transform.GetRotation().UnrotateVector(Location - Transform.GetLocation());
    const FVector& Extent = InnerCollisionComponent->BoxExtent;
    const auto Within = [](double Value, double HalfSize, double AxisScale) {
        const double Scaled = std::abs(AxisScale) <= 1e-8 ? 0.0 : HalfSize * std::abs(AxisScale);
        return std::abs(Value) <= Scaled;
    };
    return Within(Local.X, Extent.X, Scale.X) && Within(Local.Y, Extent.Y, Scale.Y);
}
