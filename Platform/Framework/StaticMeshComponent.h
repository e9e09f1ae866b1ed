#pragma once
// A component showing a static mesh; here its body is the mesh's collision, and its material slots the mesh's.
#include "Framework/MeshComponent.h"

class UStaticMesh;

class UStaticMeshComponent : public UMeshComponent
{
    QS_CLASS(UStaticMeshComponent, UMeshComponent)
public:
    // Answers false when the mesh is the one it has already.
    bool SetStaticMesh(UStaticMesh* NewMesh);
    UStaticMesh* GetStaticMesh() const { return StaticMesh; }
    void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const override;
    FString GetBodyDocument() const override;
    float GetPixelProgrammableDistance() const override { return NanitePixelProgrammableDistance; }

    UStaticMesh* StaticMesh = nullptr;
    // Beyond this distance (cm) the mesh's pixel-programmable materials fall back to their plain form; 0: never.
    float NanitePixelProgrammableDistance = 0.0f;

protected:
    int32 GetNumMeshMaterials() const override;
    UMaterialInterface* GetMeshMaterial(int32 ElementIndex) const override;
};
