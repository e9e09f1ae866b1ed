#pragma once
// The actor a painted plant becomes near the player: its mesh (hidden and without collision while harvested) and
// the harvestable component the plant's configuration fills in.
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"

class UHarvestableComponent;
class UStaticMesh;
class UStaticMeshComponent;
struct FHarvestableConfig;

class AHarvestable : public AActor
{
    QS_CLASS(AHarvestable, AActor)
public:
    AHarvestable();
    UStaticMeshComponent* MeshComponent = nullptr;
    UHarvestableComponent* HarvestableComponent = nullptr;

    virtual void OnHarvested();
    virtual void OnRegenerated();
    // The instance's mesh and its configuration.
    void InitializeFromInstance(UStaticMesh* Mesh, const FHarvestableConfig& Config);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    // The mesh's collision, given back when the plant grows back.
    ECollisionEnabled MeshCollision = ECollisionEnabled::QueryAndPhysics;
};
