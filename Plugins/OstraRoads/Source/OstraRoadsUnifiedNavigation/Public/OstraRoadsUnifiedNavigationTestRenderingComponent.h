#pragma once
// The unified testing actor's drawing of its path while bDrawPath is on (FOstraRoadsTestPathDrawing).
#include "Framework/DebugDrawComponent.h"

#include <memory>

class UOstraRoadsUnifiedNavigationTestRenderingComponent : public UDebugDrawComponent
{
    QS_CLASS(UOstraRoadsUnifiedNavigationTestRenderingComponent, UDebugDrawComponent)
public:
    std::shared_ptr<FPrimitiveSceneProxy> CreateSceneProxy() override;
    // With bDrawPath, the drawn path's box grown by 40; else, or without a path, a unit box at the component.
    FBox CalcBounds(const FTransform& LocalToWorld) const override;
};
