#pragma once
// A primitive that only draws debug lines: it never collides, raises no overlaps and leaves navigation alone.
// Derived components give it its proxy (CreateSceneProxy) and bounds (CalcBounds).
#include "Framework/PrimitiveComponent.h"

class UDebugDrawComponent : public UPrimitiveComponent
{
    QS_CLASS(UDebugDrawComponent, UPrimitiveComponent)
public:
    UDebugDrawComponent();
};
