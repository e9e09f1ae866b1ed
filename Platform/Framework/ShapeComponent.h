#pragma once
// A primitive component whose body is one simple shape of its own sizes (sphere, box, capsule).
#include "Core/Color.h"
#include "Framework/PrimitiveComponent.h"

class UShapeComponent : public UPrimitiveComponent
{
    QS_CLASS(UShapeComponent, UPrimitiveComponent)
public:
    void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const override = 0;

    // How the editor draws the shape; nothing headless reads them.
    FColor ShapeColor{223, 149, 157, 255};
    float LineThickness = 0.0f;
};
