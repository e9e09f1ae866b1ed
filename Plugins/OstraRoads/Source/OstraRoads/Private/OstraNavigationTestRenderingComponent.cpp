/*
 * Draws the last path of the navigation testing actor that owns the component. The scene proxy and
 * the bounds each build their drawing from that path, and another kind of owner gives a drawing
 * made from a null path.
 */
#include "OstraNavigationTestRenderingComponent.h"

#include "Navigation/NavigationTestingActor.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsTestPathDrawing.h"

QS_IMPLEMENT_CLASS(UOstraNavigationTestRenderingComponent, "OstraRoads")

namespace
{
FOstraRoadsTestPathDrawing DrawingOf(const UPrimitiveComponent& Component)
{
    const auto* Actor = Cast<ANavigationTestingActor>(Component.GetOwner());
    return FOstraRoadsTestPathDrawing::FromPath(Actor ? Actor->GetLastPath().get() : nullptr);
}
} // namespace

std::shared_ptr<FPrimitiveSceneProxy> UOstraNavigationTestRenderingComponent::CreateSceneProxy()
{
    return std::make_shared<FOstraRoadsTestPathSceneProxy>(*this, DrawingOf(*this));
}

FBox UOstraNavigationTestRenderingComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const FBox Bounds = DrawingOf(*this).GetBounds();
    // Without a valid drawing the bounds are a two-unit cube around the component.
    return Bounds.bIsValid ? Bounds : FBox(LocalToWorld.GetLocation() - FVector(1, 1, 1), LocalToWorld.GetLocation() + FVector(1, 1, 1));
}
