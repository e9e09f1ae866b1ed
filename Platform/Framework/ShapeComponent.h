#pragma once
// A primitive component whose body is one simple shape of its own sizes (sphere, box, capsule).
#include "Framework/PrimitiveComponent.h"

class UShapeComponent : public UPrimitiveComponent
{
    QS_CLASS(UShapeComponent, UPrimitiveComponent)
public:
    void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const override = 0;
};
