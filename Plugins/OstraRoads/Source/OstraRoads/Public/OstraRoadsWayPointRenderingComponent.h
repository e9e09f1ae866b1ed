#pragma once
// An authored way point's drawing under the show flag "OstraRoads": the needs-rebuild marker above it while it
// needs a rebuild.
#include "Framework/PrimitiveComponent.h"

#include <memory>

class UOstraRoadsWayPointRenderingComponent : public UPrimitiveComponent
{
    QS_CLASS(UOstraRoadsWayPointRenderingComponent, UPrimitiveComponent)
public:
    UOstraRoadsWayPointRenderingComponent();
    ~UOstraRoadsWayPointRenderingComponent() override = default;

    // Centred on the way point, half extent 100.
    FBox CalcBounds(const FTransform& LocalToWorld) const override;
    std::shared_ptr<FPrimitiveSceneProxy> CreateSceneProxy() override;
};
