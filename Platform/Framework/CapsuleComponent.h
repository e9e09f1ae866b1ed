#pragma once
#include "Framework/ShapeComponent.h"

// A capsule standing along the component's Z.
class UCapsuleComponent : public UShapeComponent
{
    QS_CLASS(UCapsuleComponent, UShapeComponent)
public:
    // The half height is kept at least the radius.
    void SetCapsuleSize(float Radius, float HalfHeight);
    void SetCapsuleRadius(float Radius) { SetCapsuleSize(Radius, CapsuleHalfHeight); }
    void SetCapsuleHalfHeight(float HalfHeight) { SetCapsuleSize(CapsuleRadius, HalfHeight); }
    float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
    float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    // The radius times the smaller horizontal scale; the half height times the vertical one.
    float GetScaledCapsuleRadius() const;
    float GetScaledCapsuleHalfHeight() const;
    void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const override;

    // In centimetres, before scale; the half height includes the cap.
    float CapsuleRadius = 22.0f;
    float CapsuleHalfHeight = 44.0f;
};
