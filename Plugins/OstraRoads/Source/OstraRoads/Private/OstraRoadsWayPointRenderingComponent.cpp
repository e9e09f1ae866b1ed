/*
 * Draws a marker above a way point while it needs a rebuild. The component hands its owner to a
 * scene proxy, which reads the owner's flag and location at each draw, so the marker follows both
 * without a new proxy.
 */
#include "OstraRoadsWayPointRenderingComponent.h"

#include "Framework/PrimitiveSceneProxy.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsDebugMarker.h"
#include "OstraRoadsWayPoint.h"

QS_IMPLEMENT_CLASS(UOstraRoadsWayPointRenderingComponent, "OstraRoads")

namespace
{
class FOstraRoadsWayPointSceneProxy : public FPrimitiveSceneProxy
{
public:
    FOstraRoadsWayPointSceneProxy(const UPrimitiveComponent& Component, const AOstraRoadsWayPoint* InWayPoint)
        : FPrimitiveSceneProxy(Component, FName("OstraRoads")), WayPoint(InWayPoint)
    {
    }

    void DrawDynamicElements(const FSceneView& View, FPrimitiveDrawInterface& PDI) const override
    {
        const AOstraRoadsWayPoint* Owner = WayPoint.Get();
        if (Owner && Owner->bNeedsRebuild)
            OstraRoadsDebug::DrawNeedsRebuildMarker(PDI, View, Owner->GetActorLocation() + FVector(0, 0, OstraRoadsDebug::NeedsRebuildMarkerHeight));
    }

private:
    // Weak, so the proxy does not keep the actor alive; once it is gone, Get gives null and
    // nothing is drawn.
    TWeakObjectPtr<const AOstraRoadsWayPoint> WayPoint;
};
} // namespace

UOstraRoadsWayPointRenderingComponent::UOstraRoadsWayPointRenderingComponent() { MakeDebugDrawOnly(); }

// A cube reaching 100 units each way from the owner: at height 50 it spans -50 to 150. Without an
// owner the passed transform gives the centre.
FBox UOstraRoadsWayPointRenderingComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const AActor* Owner = GetOwner();
    const FVector Center = Owner ? Owner->GetActorLocation() : LocalToWorld.GetLocation();
    return FBox(Center - FVector(100, 100, 100), Center + FVector(100, 100, 100));
}

std::shared_ptr<FPrimitiveSceneProxy> UOstraRoadsWayPointRenderingComponent::CreateSceneProxy()
{
    return std::make_shared<FOstraRoadsWayPointSceneProxy>(*this, Cast<AOstraRoadsWayPoint>(GetOwner()));
}
