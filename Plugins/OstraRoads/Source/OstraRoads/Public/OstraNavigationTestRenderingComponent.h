#pragma once
// The road testing actor's drawing of its path (FOstraRoadsTestPathDrawing), made again after every search.
#include "Framework/DebugDrawComponent.h"

#include <memory>

class UOstraNavigationTestRenderingComponent : public UDebugDrawComponent
{
    QS_CLASS(UOstraNavigationTestRenderingComponent, UDebugDrawComponent)
public:
    std::shared_ptr<FPrimitiveSceneProxy> CreateSceneProxy() override;
    // The drawn path's box grown by 40; a unit box at the component without a path.
    FBox CalcBounds(const FTransform& LocalToWorld) const override;
};
