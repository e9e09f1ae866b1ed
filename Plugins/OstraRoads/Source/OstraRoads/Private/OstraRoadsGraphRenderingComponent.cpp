/*
 * Marks the component as debug-draw only and takes its bounds from the owning graph actor, or a
 * default box under another owner.
 */
#include "OstraRoadsGraphRenderingComponent.h"

#include "Object/ClassRegistration.h"
#include "OstraRoadsGraph.h"

QS_IMPLEMENT_CLASS(UOstraRoadsGraphRenderingComponent, "OstraRoads")

UOstraRoadsGraphRenderingComponent::UOstraRoadsGraphRenderingComponent() { MakeDebugDrawOnly(); }

FBox UOstraRoadsGraphRenderingComponent::CalcBounds(const FTransform&) const
{
    const auto* Graph = Cast<AOstraRoadsGraph>(GetOwner());
    return Graph ? Graph->Data.Bounds : FBox();
}
