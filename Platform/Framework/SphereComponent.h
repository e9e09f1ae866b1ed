#pragma once
#include "Framework/ShapeComponent.h"

class USphereComponent : public UShapeComponent
{
    QS_CLASS(USphereComponent, UShapeComponent)
public:
    void SetSphereRadius(float Radius);
    float GetUnscaledSphereRadius() const { return SphereRadius; }
    // The radius times the smallest of the component's scales.
    float GetScaledSphereRadius() const;
    void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const override;

    // In centimetres, before scale.
    float SphereRadius = 32.0f;
};
