#pragma once
// A component showing a static mesh; here its body is the mesh's collision.
#include "Framework/PrimitiveComponent.h"

class UStaticMesh;

class UStaticMeshComponent : public UPrimitiveComponent
{
    QS_CLASS(UStaticMeshComponent, UPrimitiveComponent)
public:
    // Answers false when the mesh is the one it has already.
    bool SetStaticMesh(UStaticMesh* NewMesh);
    UStaticMesh* GetStaticMesh() const { return StaticMesh; }
    void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const override;
    FString GetBodyDocument() const override;

    UStaticMesh* StaticMesh = nullptr;
};
