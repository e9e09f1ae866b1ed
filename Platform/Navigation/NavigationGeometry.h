#pragma once
// What a primitive component gives the navigation build (internal to the navigation area): its collision as
// triangles, or, for a dynamic obstacle, the boxes (and hulls) of its shapes as area modifiers. Game thread.
#include "Navigation/NavGenerationExtension.h"
#include "Navigation/NavigationOctree.h"

class UPrimitiveComponent;
class UClass;

// Whether the component's collision is part of what walking characters meet: registered, able to affect
// navigation, with query collision that blocks pawns.
bool ShapesNavigation(const UPrimitiveComponent& Component);
// A shape that is a dynamic obstacle marks its area whatever its collision: triggers and boxes without collision
// stand for what moves on the mesh (a door's swinging leaf) without being geometry.
bool MarksObstacleArea(const UPrimitiveComponent& Component);
// Its simple shapes (boxes, capsules, spheres, convex hulls), or its triangles where it has none, into Out.
void ExportComponentGeometry(const UPrimitiveComponent& Component, FNavMeshTriangles& Out);
// One modifier of the area per shape (a hull's points for a convex or triangle mesh), reaching the agent's height
// below it.
void ExportComponentObstacles(const UPrimitiveComponent& Component, const UClass* AreaClass, std::vector<FAreaNavModifier>& Out);

// The exporter the build hands to generation extensions: custom meshes join the element's geometry, modifiers its
// modifiers.
class FNavElementGeometryExport final : public FNavigableGeometryExport
{
public:
    explicit FNavElementGeometryExport(FNavigationElement& InElement) : Element(InElement) {}
    void ExportCustomMesh(const FVector* Vertices, int32 NumVertices, const int32* Indices, int32 NumIndices, const FTransform& LocalToWorld) override;
    void AddNavModifiers(const FCompositeNavModifier& Modifiers) override;

private:
    FNavigationElement& Element;
};
