#pragma once
// The base of the tools that lay meshes along a spline (designers derive the concrete kinds). Its export component
// turns the laid meshes into boxes of AreaClass for the navigation build, unless the legacy navigation support is
// on (the default), which leaves the navigation to the meshes themselves.
#include "Framework/Actor.h"
#include "Navigation/NavGenerationExtension.h"
#include "Object/SubclassOf.h"

class UNavArea;
class UOstraNavigationDataExportComponent_SplineMesh;
class UOstraNavigationGenerationExtension;

class AOstraSplineMultitoolBase : public AActor, public IOstraNavMeshGenerationExtensionOwnerInterface
{
    QS_CLASS(AOstraSplineMultitoolBase, AActor)
public:
    AOstraSplineMultitoolBase();
    void PostLoad() override;
    void PostInitializeComponents() override;
    // None: the build looks for an extension on the meshes themselves.
    UObject* GetNavGenerationExtension() const override { return nullptr; }
    void DrawDebugCachedBoxes() const;
    bool IsNavExportInitialized() const { return bNavExportInitialized; }

    bool bUseLegacyNavigationSupport = true;
    // Authoring data; no effect at run time.
    bool bFillCollisionUnderneathForNavMesh = false;
    UOstraNavigationGenerationExtension* NavGenerationExtension = nullptr;
    bool bCanEverAffectNavigationGeneration = false;
    // World units: above and below each box, added to its length (half at each end) and half width, sideways.
    float ExtrudeUp = 0.0f;
    float ExtrudeDown = 0.0f;
    float ExtrudeAlong = 0.0f;
    float ExtrudeAside = 0.0f;
    float SideOffset = 0.0f;
    // A spline mesh bent by more than AngleThreshold degrees gives one box per AngleThreshold of bend.
    bool bSplitOnAngleThreshold = false;
    float AngleThreshold = 30.0f;
    // Level boxes standing on the meshes' average height.
    bool bUseZProjection = false;
    TSubclassOf<UNavArea> AreaClass;
    UOstraNavigationDataExportComponent_SplineMesh* SplineMeshExportComponent = nullptr;

private:
    // Once: the spline leaves the navigation alone, the export component takes its switches and fills an empty cache.
    void InitializeNavExport();
    bool bNavExportInitialized = false;
};
