#pragma once
// The actor of a placed pick-up: a mesh that stays, a mesh that is hidden (and stops colliding) while the lootable is
// taken, the lootable component and the persistency component that gives it its id.
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"

class ULootableComponent;
class UPersistencyComponent;
class UStaticMeshComponent;

class ALootable : public AActor
{
    QS_CLASS(ALootable, AActor)
public:
    ALootable();

    UStaticMeshComponent* PersistentMesh = nullptr;
    UStaticMeshComponent* HideableMesh = nullptr;
    ULootableComponent* LootableComponent = nullptr;
    UPersistencyComponent* PersistencyComponent = nullptr;

    virtual void OnLootableRegenerated();
    virtual void OnLootablePickedUp();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    // The hideable mesh's collision, given back when the lootable grows back.
    ECollisionEnabled HideableMeshCollision = ECollisionEnabled::QueryAndPhysics;
};
