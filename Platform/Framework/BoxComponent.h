#pragma once
#include "Framework/ShapeComponent.h"

class UBoxComponent : public UShapeComponent
{
    QS_CLASS(UBoxComponent, UShapeComponent)
public:
    void SetBoxExtent(const FVector& Extent);
    FVector GetUnscaledBoxExtent() const { return BoxExtent; }
    FVector GetScaledBoxExtent() const { return BoxExtent * GetComponentScale(); }
    void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const override;

    // Half the box's size along each axis, in centimetres, before scale.
    FVector BoxExtent{32.0, 32.0, 32.0};
};
