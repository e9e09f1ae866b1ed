#pragma once
// An authored segment's drawing under the show flag "OstraRoads": a white arrow at its middle from its first way
// point to its second, and, while it or a way point needs a rebuild, a red dashed line between them with the
// needs-rebuild marker above the middle.
#include "Framework/PrimitiveComponent.h"

#include <memory>

class UOstraRoadsSegmentRenderingComponent : public UPrimitiveComponent
{
    QS_CLASS(UOstraRoadsSegmentRenderingComponent, UPrimitiveComponent)
public:
    UOstraRoadsSegmentRenderingComponent();
    ~UOstraRoadsSegmentRenderingComponent() override = default;

    // Centred on the segment: half extent 100, or half the distance between its way points when it has both.
    FBox CalcBounds(const FTransform& LocalToWorld) const override;
    std::shared_ptr<FPrimitiveSceneProxy> CreateSceneProxy() override;
};
