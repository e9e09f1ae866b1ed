#pragma once
// The drawing of a navigation testing actor's last path, under the show flag "Navigation": its points joined by
// lines. Derived testing actors replace the class (ANavigationTestingActor::RenderingComponentName) with their own.
#include "Core/Color.h"
#include "Framework/DebugDrawComponent.h"

#include <memory>

class UNavTestRenderingComponent : public UDebugDrawComponent
{
    QS_CLASS(UNavTestRenderingComponent, UDebugDrawComponent)
public:
    std::shared_ptr<FPrimitiveSceneProxy> CreateSceneProxy() override;
    // The box around the path's points; a unit box at the component without a path.
    FBox CalcBounds(const FTransform& LocalToWorld) const override;

    static constexpr FColor PathColor{255, 164, 32, 255};
};
