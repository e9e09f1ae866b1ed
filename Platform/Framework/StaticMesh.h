#pragma once
// A static mesh asset, as far as collision and looks go: simple shapes for simple queries and triangles for
// complex ones, and the material of each of its slots. A document whose shapes are broken is refused on load: the
// error names the document and the field, and the mesh keeps no collision.
//
//   { "Class": "StaticMesh", "AggGeom": { "BoxElems": [{ "Center": [0, 0, -10], "X": 1000, "Y": 1000, "Z": 20 }] },
//     "CollisionTriangles": { "Vertices": [[0, 0, 0], [100, 0, 50], [0, 100, 0]], "Indices": [0, 1, 2] } }
//   { "Class": "StaticMesh", "AggGeom": { "PlaneElems": [{ "Center": [0, 0, 0], "Normal": [0, 0, 1] }] } }
//   { "Class": "StaticMesh", "StaticMaterials": [{ "MaterialInterface": "/Game/Geo/M_Steel", "MaterialSlotName": "Blade" }] }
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
    void AppendShapes(std::vector<FPhysShape>& OutShapes) const;
    bool bCollisionValid = true;
    FString CollisionError;
};
