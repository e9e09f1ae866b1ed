#pragma once
// Asset user data that designers put on a static mesh (or a static-mesh component) to say what the navigation build
// takes of it: a prism over its bounds or over the hull of its collision, or its collision mesh itself, as null-area
// modifiers or as walkable geometry. Every export computes the shape anew; the extension keeps no state.
#include "Framework/AssetUserData.h"
#include "Navigation/NavGenerationExtension.h"
#include "Object/ObjectMacros.h"

// Declared with the export geometry helpers: Box 0, SimpleMeshConvex 1, ComplexMeshConvex 2, SimpleMesh 3.
enum class EOstraNavigationGenerationExtensionGeometrySource : uint8;

QS_ENUM(EOstraNavigationGenerationExtensionMode, uint8, Modifier = 0, Geometry = 1)

class UOstraNavigationGenerationExtension : public UAssetUserData, public IOstraNavMeshGenerationExtensionInterface
{
    QS_CLASS(UOstraNavigationGenerationExtension, UAssetUserData)
public:
    bool IsNavMeshHoleForced() const override { return bForceNavMeshHole; }
    // Modifiers go into the relevant data when given; otherwise the exporter takes geometry or modifiers. False
    // without a target for the mode, without a mesh, or when the shape comes out empty.
    bool ExportGenerationData(const UStaticMeshComponent* Component, FNavGenerationExportContext& Context) const override;

    // The component gives no walkable geometry of its own.
    bool bForceNavMeshHole = false;
    // World units above the shape's top and below its bottom (not for SimpleMesh).
    float ExtrudeTop = 300.0f;
    float ExtrudeBottom = 50.0f;
    // Widen the bounds on both sides (Box only).
    float ExtrudeX = 0.0f;
    float ExtrudeY = 0.0f;
    EOstraNavigationGenerationExtensionGeometrySource GeometrySource = EOstraNavigationGenerationExtensionGeometrySource(0);
    EOstraNavigationGenerationExtensionMode Mode = EOstraNavigationGenerationExtensionMode::Modifier;
    // Shown in the authoring tools only.
    bool bDrawDebug = false;
};
