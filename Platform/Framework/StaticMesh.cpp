/*
 * Turns a mesh asset's authored collision into physics shapes and judges them on load. PostLoad
 * builds the shapes with field names for the error message and keeps only the verdict and that
 * message. GetBodyShapes builds them again without names, and adds nothing when the verdict was
 * bad. Both go through AppendShapes, so what is checked is what a body receives; a new kind of
 * shape belongs there.
 */
#include "Framework/StaticMesh.h"
#include "Framework/CollisionProfile.h"
#include "Framework/MaterialInterface.h"
#include "Object/BoxProperty.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FStaticMaterial, "Engine", [](auto& S) {
    QS_PROPERTY(S, MaterialInterface);
    QS_PROPERTY(S, MaterialSlotName);
})
QS_IMPLEMENT_STRUCT(FStaticMeshNavCollision, "Engine", [](auto& S) {
    QS_PROPERTY(S, ConvexVertices).WithinWorld();
    QS_PROPERTY(S, ConvexIndices);
    QS_PROPERTY(S, TriMesh);
})
QS_IMPLEMENT_STRUCT(FStaticMeshLODRenderData, "Engine", [](auto& S) {
    QS_PROPERTY(S, Positions).WithinWorld();
    QS_PROPERTY(S, Indices16);
    QS_PROPERTY(S, Indices32);
})
QS_IMPLEMENT_CLASS(UStaticMesh, "Engine", [](auto& C) {
    QS_PROPERTY(C, AggGeom);
    QS_PROPERTY(C, CollisionTriangles);
    QS_PROPERTY(C, Bounds);
    QS_PROPERTY(C, NavCollision);
    QS_PROPERTY(C, RenderLODs);
    QS_PROPERTY(C, MinLOD);
    QS_PROPERTY(C, AssetUserData);
    QS_PROPERTY(C, bHasValidNaniteData);
    QS_PROPERTY(C, StaticMaterials);
})

UMaterialInterface* UStaticMesh::GetMaterial(int32 MaterialIndex) const
{
    return MaterialIndex >= 0 && size_t(MaterialIndex) < StaticMaterials.size() ? StaticMaterials[size_t(MaterialIndex)].MaterialInterface : nullptr;
}

UAssetUserData* UStaticMesh::GetAssetUserDataOfClass(const UClass* Class) const { return FindAssetUserDataOfClass(AssetUserData, Class); }

void UStaticMesh::AppendShapes(std::vector<FPhysShape>& OutShapes, bool bNamed) const
{
    AggGeom.GetShapes(OutShapes, bNamed ? "AggGeom" : FString());
    // Vertices alone are enough to make a shape, so that validation gets to see them instead of
    // their being dropped silently.
    if (!CollisionTriangles.IsEmpty() || !CollisionTriangles.Vertices.empty())
    {
        FPhysShape Mesh;
        Mesh.Type = FPhysShape::EType::TriangleMesh;
        Mesh.Vertices = CollisionTriangles.Vertices;
        Mesh.Indices = CollisionTriangles.Indices;
        if (bNamed)
        {
            Mesh.Field = "CollisionTriangles";
        }
        OutShapes.push_back(std::move(Mesh));
    }
}

void UStaticMesh::GetBodyShapes(std::vector<FPhysShape>& OutShapes) const
{
    if (bCollisionValid)
    {
        AppendShapes(OutShapes, false);
    }
}

void UStaticMesh::PostLoad()
{
    UObject::PostLoad();
    std::vector<FPhysShape> Shapes;
    AppendShapes(Shapes, true);
    // Cleared first, so that no message from an earlier load outlives a good one.
    CollisionError.clear();
    // One verdict covers the whole list: a single broken shape costs the mesh its good shapes too.
    bCollisionValid = ValidatePhysShapes(Shapes, CollisionError);
    if (!bCollisionValid)
    {
        QS_LOG(LogCollision, Error, "%s: %s; the mesh has no collision", GetPathName().c_str(), CollisionError.c_str());
    }
}
