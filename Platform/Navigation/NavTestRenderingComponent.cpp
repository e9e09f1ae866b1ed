/*
 * Draws the last path of a navigation testing actor as a chain of lines. CreateSceneProxy copies
 * the path's points into a proxy, which draws from that copy, and CalcBounds boxes the same
 * points. A new path therefore shows only once a new proxy is made.
 */
#include "Navigation/NavTestRenderingComponent.h"

#include "Framework/PrimitiveDrawInterface.h"
#include "Framework/PrimitiveSceneProxy.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationTestingActor.h"
#include "Object/ClassRegistration.h"

#include <vector>

QS_IMPLEMENT_CLASS(UNavTestRenderingComponent, "NavigationSystem")

namespace
{
class FNavTestSceneProxy : public FPrimitiveSceneProxy
{
public:
    FNavTestSceneProxy(const UPrimitiveComponent& Component, std::vector<FVector> InPoints)
        : FPrimitiveSceneProxy(Component, FName("Navigation")), Points(std::move(InPoints))
    {
    }
    void DrawDynamicElements(const FSceneView&, FPrimitiveDrawInterface& PDI) const override
    {
        // Starts at the second point, so a path of none or one draws nothing; three points give
        // two lines.
        for (size_t Index = 1; Index < Points.size(); ++Index)
        {
            PDI.DrawLine(Points[Index - 1], Points[Index], UNavTestRenderingComponent::PathColor, 0, 2.0f);
        }
    }

private:
    std::vector<FVector> Points;
};

// The pointer is borrowed and meant for use within the call; null when the owner is no testing
// actor or has no path.
const FNavigationPath* PathOf(const UPrimitiveComponent& Component)
{
    const auto* Actor = Cast<ANavigationTestingActor>(Component.GetOwner());
    return Actor ? Actor->GetLastPath().get() : nullptr;
}
} // namespace

std::shared_ptr<FPrimitiveSceneProxy> UNavTestRenderingComponent::CreateSceneProxy()
{
    std::vector<FVector> Points;
    if (const FNavigationPath* Path = PathOf(*this))
    {
        for (const FNavPathPoint& Point : Path->PathPoints)
        {
            Points.push_back(Point.Location);
        }
    }
    return std::make_shared<FNavTestSceneProxy>(*this, std::move(Points));
}

FBox UNavTestRenderingComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    FBox Bounds;
    if (const FNavigationPath* Path = PathOf(*this))
    {
        for (const FNavPathPoint& Point : Path->PathPoints)
        {
            Bounds += Point.Location;
        }
    }
    // The points are boxed as they are, so LocalToWorld serves only the fallback, a box 2 units on
    // a side that also stands in for a path without points.
    return Bounds.bIsValid ? Bounds : FBox(LocalToWorld.GetLocation() - FVector(1, 1, 1), LocalToWorld.GetLocation() + FVector(1, 1, 1));
}
