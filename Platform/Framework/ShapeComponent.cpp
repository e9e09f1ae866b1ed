/*
 * Registers the shape classes with their properties and turns the sizes of each concrete one into
 * a single physics shape. The setters store a size and then call RecreatePhysicsState, a step that
 * writing the public fields directly leaves out. The body shapes carry unscaled sizes, while the
 * scaled getters apply the component's current scale on each call.
 */
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/ShapeComponent.h"
#include "Framework/SphereComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(UShapeComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, ShapeColor);
    QS_PROPERTY(C, LineThickness);
})
QS_IMPLEMENT_CLASS(USphereComponent, "Engine", [](auto& C) { QS_PROPERTY(C, SphereRadius); })
QS_IMPLEMENT_CLASS(UBoxComponent, "Engine", [](auto& C) { QS_PROPERTY(C, BoxExtent); })
QS_IMPLEMENT_CLASS(UCapsuleComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, CapsuleRadius);
    QS_PROPERTY(C, CapsuleHalfHeight);
})

namespace
{
// Leaves the sizes at their defaults; each caller fills in those its type needs through back(),
// right after the push.
FPhysShape OneShape(FPhysShape::EType Type, const char* Field)
{
    FPhysShape Shape;
    Shape.Type = Type;
    Shape.Field = Field;
    return Shape;
}
} // namespace

void USphereComponent::SetSphereRadius(float Radius)
{
    SphereRadius = Radius;
    RecreatePhysicsState();
}

float USphereComponent::GetScaledSphereRadius() const
{
    const FVector Scale = GetComponentScale();
    // Absolute values keep the radius from going negative under a mirroring scale: radius 32 with
    // scale (2, -0.5, 3) gives 16.
    return SphereRadius * float(std::min({std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z)}));
}

void USphereComponent::GetBodyShapes(std::vector<FPhysShape>& OutShapes) const
{
    OutShapes.push_back(OneShape(FPhysShape::EType::Sphere, "SphereRadius"));
    OutShapes.back().Radius = SphereRadius;
}

void UBoxComponent::SetBoxExtent(const FVector& Extent)
{
    BoxExtent = Extent;
    RecreatePhysicsState();
}

void UBoxComponent::GetBodyShapes(std::vector<FPhysShape>& OutShapes) const
{
    OutShapes.push_back(OneShape(FPhysShape::EType::Box, "BoxExtent"));
    OutShapes.back().HalfExtent = BoxExtent;
}

void UCapsuleComponent::SetCapsuleSize(float Radius, float HalfHeight)
{
    CapsuleRadius = Radius;
    // The half height is never stored below the radius: a radius of 50 with a half height of 30
    // stores 50 for both.
    CapsuleHalfHeight = std::max(HalfHeight, Radius);
    RecreatePhysicsState();
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
    const FVector Scale = GetComponentScale();
    // Z is left out because it stretches only the half height: radius 40 with scale (2, -0.5, 3)
    // gives 20.
    return CapsuleRadius * float(std::min(std::abs(Scale.X), std::abs(Scale.Y)));
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const { return CapsuleHalfHeight * float(std::abs(GetComponentScale().Z)); }

void UCapsuleComponent::GetBodyShapes(std::vector<FPhysShape>& OutShapes) const
{
    OutShapes.push_back(OneShape(FPhysShape::EType::Capsule, "Capsule"));
    OutShapes.back().Radius = CapsuleRadius;
    OutShapes.back().HalfHeight = CapsuleHalfHeight;
}
