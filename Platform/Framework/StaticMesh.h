#pragma once
// A static mesh asset, as far as collision and looks go: simple shapes for simple queries and triangles for
// complex ones, and the material of each of its slots. A document whose shapes are broken is refused on load: the
// error names the document and the field, and the mesh keeps no collision.
//
//   { "Class": "StaticMesh", "AggGeom": { "BoxElems": [{ "Center": [0, 0, -10], "X": 1000, "Y": 1000, "Z": 20 }] },
//     "CollisionTriangles": { "Vertices": [[0, 0, 0], [100, 0, 50], [0, 100, 0]], "Indices": [0, 1, 2] } }
//   { "Class": "StaticMesh", "AggGeom": { "PlaneElems": [{ "Center": [0, 0, 0], "Normal": [0, 0, 1] }] } }
//   { "Class": "StaticMesh", "StaticMaterials": [{ "MaterialInterface": "/Game/Geo/M_Steel", "MaterialSlotName": "Blade" }] }
#include "Core/Box.h"
#include "Framework/AssetUserData.h"
#include "Framework/BodySetup.h"
#include "Object/Object.h"

class UMaterialInterface;

// One material slot of a static mesh: the material it is drawn with (none: the slot has none) and its name.
struct FStaticMaterial
{
    QS_STRUCT(FStaticMaterial)
    UMaterialInterface* MaterialInterface = nullptr;
    FName MaterialSlotName;
};

// What the navigation build may take of a mesh in place of its collision: a convex hull or a triangle mesh made
// for navigation (either may be empty).
struct FStaticMeshNavCollision
{
    QS_STRUCT(FStaticMeshNavCollision)
    std::vector<FVector> ConvexVertices;
    std::vector<int32> ConvexIndices;
    FCollisionTriangles TriMesh;

    bool HasConvexGeometry() const { return !ConvexVertices.empty(); }
};

// The positions and triangles drawn at one level of detail, with 16-bit indices or (when given) 32-bit ones.
struct FStaticMeshLODRenderData
{
    QS_STRUCT(FStaticMeshLODRenderData)
    std::vector<FVector> Positions;
    std::vector<uint16> Indices16;
    std::vector<uint32> Indices32;

    bool Uses32BitIndices() const { return !Indices32.empty(); }
};

class UStaticMesh : public UObject
{
    QS_CLASS(UStaticMesh, UObject)
public:
    // The mesh's collision shapes, unscaled; empty for a refused document.
    void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const;
    bool HasValidCollision() const { return bCollisionValid; }
    // The first problem of the document's collision; empty when it has none.
    const FString& GetCollisionError() const { return CollisionError; }

    FKAggregateGeom AggGeom;
    FCollisionTriangles CollisionTriangles;
    // The mesh's own bounds, unscaled; invalid when content gives none.
    FBox Bounds;
    const FBox& GetBoundingBox() const { return Bounds; }
    FStaticMeshNavCollision NavCollision;
    // Level 0 first; nothing is drawn from them here.
    std::vector<FStaticMeshLODRenderData> RenderLODs;
    // The lowest level of detail drawn; null when there is no such level.
    int32 MinLOD = 0;
    const FStaticMeshLODRenderData* GetMinLODRenderData() const
    {
        return MinLOD >= 0 && size_t(MinLOD) < RenderLODs.size() ? &RenderLODs[size_t(MinLOD)] : nullptr;
    }
    std::vector<UAssetUserData*> AssetUserData;
    // Whether the mesh was built with Nanite geometry that the streamer can bring in.
    bool bHasValidNaniteData = false;
    bool HasValidNaniteData() const { return bHasValidNaniteData; }
    UAssetUserData* GetAssetUserDataOfClass(const UClass* Class) const;
    // The mesh's own material slots, in slot order.
    std::vector<FStaticMaterial> StaticMaterials;
    const std::vector<FStaticMaterial>& GetStaticMaterials() const { return StaticMaterials; }
    // The slot's own material; none for a slot without one or out of range.
    UMaterialInterface* GetMaterial(int32 MaterialIndex) const;

protected:
    void PostLoad() override;

private:
    // Named for the validation's messages; the body's shapes go without names (asked every few frames).
    void AppendShapes(std::vector<FPhysShape>& OutShapes, bool bNamed) const;
    bool bCollisionValid = true;
    FString CollisionError;
};
