/*
 * Registers the spline actor's types and turns cached convex meshes into navigation modifiers. The
 * actor builds a closed spline as its root and an export component beside it. That component holds
 * its pieces in the space of the owner's root, so modifiers and navigation bounds both pass
 * through the owner's current transform.
 */
#include "OstraNavigationSpline.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavRelevantInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationHelpers.h"

QS_IMPLEMENT_STRUCT(FOstraNavigationCachedConvexMesh, "OstraNavigation", [](auto& S) { QS_PROPERTY(S, Vertices).WithinWorld(); })
QS_IMPLEMENT_STRUCT(FOstraNavigationSplineDebugElement, "OstraNavigation", [](auto& S) {
    QS_PROPERTY(S, Start);
    QS_PROPERTY(S, End);
    QS_PROPERTY(S, Color);
})
QS_IMPLEMENT_CLASS(UOstraNavigationSplineComponent, "OstraNavigation")
QS_IMPLEMENT_CLASS(UOstraNavigationSplineDebugComponent, "OstraNavigation", [](auto& C) { QS_PROPERTY(C, DebugElements); })
QS_IMPLEMENT_CLASS(UOstraNavigationSplineExportComponent, "OstraNavigation", [](auto& C) {
    QS_PROPERTY(C, CachedConvexMeshes);
    QS_PROPERTY(C, CachedExtrudeTop).WithinWorld();
    QS_PROPERTY(C, CachedExtrudeBottom).WithinWorld();
    QS_PROPERTY(C, bCachedIsFilled);
    QS_PROPERTY(C, CachedAreaClass);
    QS_PROPERTY(C, CachedAreaClassToReplace);
})
QS_IMPLEMENT_CLASS(AOstraNavigationSpline, "OstraNavigation", [](auto& C) {
    QS_PROPERTY(C, bCanEverAffectNavigationGeneration);
    QS_PROPERTY(C, ShapeMode);
    QS_PROPERTY(C, bUsePerSegmentExtrudeOverride);
    QS_PROPERTY(C, ExtrudeTop);
    QS_PROPERTY(C, ExtrudeBottom);
    QS_PROPERTY(C, ExtrudePadding);
    QS_PROPERTY(C, AreaClass);
    QS_PROPERTY(C, AreaClassToReplace);
})

namespace
{
// Half size of the export component's own bounds about its owner.
constexpr double NavigationSplineComponentReach = 100.0;
} // namespace

UOstraNavigationSplineExportComponent::UOstraNavigationSplineExportComponent()
{
    CachedAreaClass = UNavArea_Null::StaticClass();
    bCanEverAffectNavigation = true;
}

void UOstraNavigationSplineExportComponent::GetNavigationData(FNavigationRelevantData& Data) const
{
    // An empty cache leaves Data wholly untouched, the fill flag at the end included.
    if (CachedConvexMeshes.empty())
    {
        return;
    }
    const FTransform Transform = OstraNavigation::GetOwnerRootTransform(*this);
    for (const FOstraNavigationCachedConvexMesh& Piece : CachedConvexMeshes)
    {
        // Two points or fewer enclose no area, so such a piece gives no modifier. Its vertices
        // still count in GetNavigationBounds.
        if (Piece.Vertices.size() <= 2)
        {
            continue;
        }
        FAreaNavModifier Modifier(Piece.Vertices, Transform, CachedAreaClass);
        Modifier.SetAreaClassToReplace(CachedAreaClassToReplace);
        Modifier.SetIncludeAgentHeight(true);
        Data.Modifiers.Add(Modifier);
    }
    // The flag belongs to Data as a whole, not to one piece, and is set even if the loop skipped
    // each piece.
    if (bCachedIsFilled)
    {
        Data.bFillCollisionUnderneathForNavmesh = true;
    }
}

// Transforms vertex by vertex, because turning a finished local box can give a larger result than
// the points need. Without vertices the box stays invalid.
FBox UOstraNavigationSplineExportComponent::GetNavigationBounds() const
{
    const FTransform Transform = OstraNavigation::GetOwnerRootTransform(*this);
    FBox Bounds;
    for (const FOstraNavigationCachedConvexMesh& Piece : CachedConvexMeshes)
    {
        for (const FVector& Vertex : Piece.Vertices)
        {
            AddToBox(Bounds, Transform.TransformPosition(Vertex));
        }
    }
    return Bounds;
}

// Ignores the cached pieces: an owner at (500, 0, 0) gives (400, -100, -100) to (600, 100, 100),
// and a missing owner centres the box on the origin.
FBox UOstraNavigationSplineExportComponent::CalcBounds() const
{
    const AActor* Owner = GetOwner();
    const FVector Centre = Owner ? Owner->GetActorLocation() : FVector();
    return FBox(Centre - FVector(NavigationSplineComponentReach), Centre + FVector(NavigationSplineComponentReach));
}

UOstraNavigationSplineDebugComponent::UOstraNavigationSplineDebugComponent()
{
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    bCanEverAffectNavigation = false;
}

AOstraNavigationSpline::AOstraNavigationSpline()
{
    AreaClass = UNavArea_Null::StaticClass();
    SplineComponent = CreateDefaultSubobject<UOstraNavigationSplineComponent>("Spline");
    SplineComponent->bClosedLoop = true;
    SplineComponent->bLoopPositionOverride = false;
    SplineComponent->Points.clear();
    // As the root, the spline supplies the transform that the export component applies to its
    // cached vertices.
    SetRootComponent(SplineComponent);
    SplineExportComponent = CreateDefaultSubobject<UOstraNavigationSplineExportComponent>("SplineExport");
}
