#pragma once
// Turns the meshes that a spline multitool lays (spline meshes and instanced meshes on its actor) into oriented
// boxes, caches them relative to the actor, and hands each to the navigation build as an area modifier (the null
// area by default: no navigation there). The cache is built when the tool is authored; at run time it is only read.
#include "Core/Box.h"
#include "Navigation/NavRelevantComponent.h"
#include "Object/SubclassOf.h"

#include <vector>

class UNavArea;
class UInstancedStaticMeshComponent;
class USplineComponent;
class USplineMeshComponent;
class AOstraSplineMultitoolBase;

class UOstraNavigationDataExportComponent_SplineMesh : public UNavRelevantComponent
{
    QS_CLASS(UOstraNavigationDataExportComponent_SplineMesh, UNavRelevantComponent)
public:
    UOstraNavigationDataExportComponent_SplineMesh();

    // Rebuilds the cache from the owner's meshes; nothing while the component is not navigation-relevant.
    void UpdateCacheFromOwner();
    // Draws the cached boxes where they stand now.
    void DrawDebugCachedBoxes() const;

    // One modifier per cached box, placed by the owner; nothing when the two cache arrays differ in length.
    void GetNavigationData(FNavigationRelevantData& Data) const override;
    // Around every cached box so placed; 100 each way about the owner without any.
    FBox GetNavigationBounds() const override;
    // Each cached box's world transform now: its stored transform after the owner's.
    std::vector<FTransform> GetPlacedBoxTransforms() const;

    TSubclassOf<UNavArea> AreaClass;
    // Each from (-L, -W, -H) to (L, W, H) about its own origin.
    std::vector<FBox> CachedBoxes;
    // One per box: the box's world transform with the owner's inverse applied first, as the cache was built.
    std::vector<FTransform> CachedBoxTransforms;
    bool bHasProjectAverageWorldZ = false;
    double ProjectAverageWorldZ = 0.0;

private:
    struct FBoxSource;
    void CacheSplineMesh(const USplineMeshComponent& SplineMesh, const AOstraSplineMultitoolBase* Tool, const USplineComponent* Spline);
    void CacheInstance(const FTransform& Instance, const FBox& MeshBounds, const AOstraSplineMultitoolBase* Tool, const USplineComponent* Spline);
    void AddBox(const FBoxSource& Source, const AOstraSplineMultitoolBase* Tool, const USplineComponent* Spline);
    FTransform OwnerInverse;
};
