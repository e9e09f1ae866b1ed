/*
 * Draws a road segment in the viewport: an arrow from the middle towards the second way point and,
 * while a rebuild is pending, a red dashed line with a marker above it. The component supplies the
 * bounds and creates the proxy. The proxy keeps only a weak pointer to the segment and reads its
 * way points afresh at each draw, so changes to them show without a new proxy.
 */
#include "OstraRoadsSegmentRenderingComponent.h"

#include "Framework/PrimitiveDrawInterface.h"
#include "Framework/PrimitiveSceneProxy.h"
#include "Framework/SceneView.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsDebugMarker.h"
#include "OstraRoadsSegment.h"
#include "OstraRoadsWayPoint.h"

QS_IMPLEMENT_CLASS(UOstraRoadsSegmentRenderingComponent, "OstraRoads")

namespace
{
class FOstraRoadsSegmentSceneProxy : public FPrimitiveSceneProxy
{
public:
    FOstraRoadsSegmentSceneProxy(const UPrimitiveComponent& Component, const AOstraRoadsSegment* InSegment)
        : FPrimitiveSceneProxy(Component, FName("OstraRoads")), Segment(InSegment)
    {
    }

    void DrawDynamicElements(const FSceneView& View, FPrimitiveDrawInterface& PDI) const override
    {
        const AOstraRoadsSegment* Owner = Segment.Get();
        // A destroyed segment, or one with an end not yet set, draws nothing.
        if (!Owner || !Owner->WayPoint1 || !Owner->WayPoint2)
            return;
        const FVector Start = Owner->WayPoint1->GetActorLocation();
        const FVector End = Owner->WayPoint2->GetActorLocation();
        if (!View.ViewFrustum.IntersectLineSegment(Start, End))
            return;
        const FVector Middle = (Start + End) * 0.5;
        // A pending rebuild on either way point marks the segment too, since its shape depends on
        // both ends.
        if (Owner->bNeedsRebuild || Owner->WayPoint1->bNeedsRebuild || Owner->WayPoint2->bNeedsRebuild)
        {
            DrawDashedLine(PDI, Start, End, FColor{255, 0, 0, 255}, 5.0, 0);
            OstraRoadsDebug::DrawNeedsRebuildMarker(PDI, View, Middle + FVector(0, 0, OstraRoadsDebug::NeedsRebuildMarkerHeight));
        }
        // The arrow's shaft is twice its head.
        DrawDirectionalArrow(PDI, Middle, (End - Start).GetSafeNormal(), 2.0 * ArrowSize, FColor{255, 255, 255, 255}, ArrowSize, 0, 2.0f);
    }

private:
    static constexpr double ArrowSize = 20.0;
    TWeakObjectPtr<const AOstraRoadsSegment> Segment;
};
} // namespace

UOstraRoadsSegmentRenderingComponent::UOstraRoadsSegmentRenderingComponent() { MakeDebugDrawOnly(); }

// The box is a cube around the actor, half as wide each way as the way points are apart: 600 units
// between them gives a half extent of 300. Without both way points it stays at 100.
FBox UOstraRoadsSegmentRenderingComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const auto* Segment = Cast<AOstraRoadsSegment>(GetOwner());
    const FVector Center = Segment ? Segment->GetActorLocation() : LocalToWorld.GetLocation();
    float HalfExtent = 100.0f;
    if (Segment && Segment->WayPoint1 && Segment->WayPoint2)
        HalfExtent = float(FVector::Dist(Segment->WayPoint1->GetActorLocation(), Segment->WayPoint2->GetActorLocation())) * 0.5f;
    const FVector Extent(HalfExtent, HalfExtent, HalfExtent);
    return FBox(Center - Extent, Center + Extent);
}

std::shared_ptr<FPrimitiveSceneProxy> UOstraRoadsSegmentRenderingComponent::CreateSceneProxy()
{
    return std::make_shared<FOstraRoadsSegmentSceneProxy>(*this, Cast<AOstraRoadsSegment>(GetOwner()));
}
