#pragma once
// The road graph's primitive: its bounds are the baked graph's; it draws nothing at run time, so the graph's drawing
// switches show nothing in play.
#include "Framework/PrimitiveComponent.h"

class UOstraRoadsGraphRenderingComponent : public UPrimitiveComponent
{
    QS_CLASS(UOstraRoadsGraphRenderingComponent, UPrimitiveComponent)
public:
    UOstraRoadsGraphRenderingComponent();
    ~UOstraRoadsGraphRenderingComponent() override = default;

    // The owning graph's Bounds; the empty box when the owner is not a graph.
    FBox CalcBounds(const FTransform& LocalToWorld) const override;
};
