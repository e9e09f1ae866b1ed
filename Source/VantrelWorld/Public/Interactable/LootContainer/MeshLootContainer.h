#pragma once
// A chest or a cupboard: a static mesh ("Mesh", the root) carrying the container's interactable, persistency and
// inventory; its effects sit on the mesh.
#include "Interactable/LootContainer/LootContainerBase.h"

class UStaticMeshComponent;

class AMeshLootContainer : public ALootContainerBase
{
    QS_CLASS(AMeshLootContainer, ALootContainerBase)
public:
    AMeshLootContainer();
    UStaticMeshComponent* StaticMeshComponent = nullptr;

    void TrySpawnNecrospeakVFX() override;
    void TrySpawnQuestVFX() override;
};
