#pragma once
// An area that designers draw on the ground as a closed spline: the navigation mesh takes another area class there
// (the null area by default, which cuts a hole), over the whole inside (filled) or a band along the spline
// (outline). The shape is cut into convex pieces when it is authored; at run time the export component hands those
// cached pieces to the navigation build as area modifiers.
#include "Core/Color.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/SplineComponent.h"
#include "Navigation/NavRelevantComponent.h"
#include "Object/ObjectMacros.h"
#include "Object/SubclassOf.h"

#include <vector>

class UNavArea;

QS_ENUM(EOstraNavigationSplineShapeMode, uint8, Filled = 0, Outline = 1)

// One convex piece of the area, in the actor's local space.
struct FOstraNavigationCachedConvexMesh
{
    QS_STRUCT(FOstraNavigationCachedConvexMesh)

    std::vector<FVector> Vertices;
};

class UOstraNavigationSplineComponent : public USplineComponent
{
    QS_CLASS(UOstraNavigationSplineComponent, USplineComponent)
};

// Hands the cached pieces to the navigation build. The caches are written when the spline is authored and only
// read at run time.
class UOstraNavigationSplineExportComponent : public UNavRelevantComponent
{
    QS_CLASS(UOstraNavigationSplineExportComponent, UNavRelevantComponent)
public:
    UOstraNavigationSplineExportComponent();

    std::vector<FOstraNavigationCachedConvexMesh> CachedConvexMeshes;
    // World units above and below the pieces.
    float CachedExtrudeTop = 0.0f;
    float CachedExtrudeBottom = 0.0f;
    bool bCachedIsFilled = false;
    TSubclassOf<UNavArea> CachedAreaClass;
    // Only ground of this area is marked; none marks all.
    TSubclassOf<UNavArea> CachedAreaClassToReplace;

    // One modifier per piece of three or more vertices; the fill flag only with pieces.
    void GetNavigationData(FNavigationRelevantData& Data) const override;
    // Around every vertex of every piece, placed by the owner's root; invalid without pieces.
    FBox GetNavigationBounds() const override;
    // The component's own bounds: 100 each way about the owner, whatever the size of the area.
    FBox CalcBounds() const;
};

// One line of the shape as the authoring tools show it, in the actor's local space.
struct FOstraNavigationSplineDebugElement
{
    QS_STRUCT(FOstraNavigationSplineDebugElement)

    FVector Start;
    FVector End;
    FColor Color;
};

// Shows the area in the authoring tools; it neither collides nor shapes the navigation.
class UOstraNavigationSplineDebugComponent : public UPrimitiveComponent
{
    QS_CLASS(UOstraNavigationSplineDebugComponent, UPrimitiveComponent)
public:
    UOstraNavigationSplineDebugComponent();

    std::vector<FOstraNavigationSplineDebugElement> DebugElements;
};

class AOstraNavigationSpline : public AActor
{
    QS_CLASS(AOstraNavigationSpline, AActor)
public:
    AOstraNavigationSpline();

    bool bCanEverAffectNavigationGeneration = true;
    EOstraNavigationSplineShapeMode ShapeMode = EOstraNavigationSplineShapeMode::Filled;
    bool bUsePerSegmentExtrudeOverride = false;
    // World units.
    float ExtrudeTop = 10.0f;
    float ExtrudeBottom = 10.0f;
    float ExtrudePadding = 0.0f;
    TSubclassOf<UNavArea> AreaClass;
    TSubclassOf<UNavArea> AreaClassToReplace;
    // The root, closed.
    UOstraNavigationSplineComponent* SplineComponent = nullptr;
    UOstraNavigationSplineExportComponent* SplineExportComponent = nullptr;
};
