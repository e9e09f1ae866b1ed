/*
 * Draws the last path of the testing actor that owns the component; the scene proxy and the bounds
 * both take a fresh drawing from that actor.
 */
#include "OstraRoadsUnifiedNavigationTestRenderingComponent.h"

#include "Object/ClassRegistration.h"
#include "OstraRoadsTestPathDrawing.h"
#include "OstraRoadsUnifiedNavigationTestingActor.h"

QS_IMPLEMENT_CLASS(UOstraRoadsUnifiedNavigationTestRenderingComponent, "OstraRoadsUnifiedNavigation")

namespace
{
// An owner of another type, or one with bDrawPath off, gives an invisible drawing.
FOstraRoadsTestPathDrawing DrawingOf(const UPrimitiveComponent& Component)
{
    const auto* Actor = Cast<AOstraRoadsUnifiedNavigationTestingActor>(Component.GetOwner());
    FOstraRoadsTestPathDrawing Drawing = FOstraRoadsTestPathDrawing::FromPath(Actor ? Actor->GetLastPath().get() : nullptr);
    Drawing.bVisible = Actor && Actor->bDrawPath;
    return Drawing;
}
} // namespace

std::shared_ptr<FPrimitiveSceneProxy> UOstraRoadsUnifiedNavigationTestRenderingComponent::CreateSceneProxy()
{
    return std::make_shared<FOstraRoadsTestPathSceneProxy>(*this, DrawingOf(*this));
}

// The path's box is returned without applying LocalToWorld. With nothing to show, a box 2 units
// wide around the component keeps the bounds valid.
FBox UOstraRoadsUnifiedNavigationTestRenderingComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const FOstraRoadsTestPathDrawing Drawing = DrawingOf(*this);
    const FBox Bounds = Drawing.bVisible ? Drawing.GetBounds() : FBox();
    return Bounds.bIsValid ? Bounds : FBox(LocalToWorld.GetLocation() - FVector(1, 1, 1), LocalToWorld.GetLocation() + FVector(1, 1, 1));
}
