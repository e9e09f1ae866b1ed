/*
 * Builds a loot container with a static mesh as its root and the interaction and persistency parts
 * attached to it. The base class supplies the behaviour, and the spawn overrides pass it the mesh
 * as the place for effects.
 */
#include "Interactable/LootContainer/MeshLootContainer.h"
#include "Focusable/InteractableComponent.h"
#include "InventoryComponent.h"
#include "PersistencyComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AMeshLootContainer, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, StaticMeshComponent); })

AMeshLootContainer::AMeshLootContainer()
{
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    SetRootComponent(StaticMeshComponent);
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interaction");
    InteractableComponent->SetupAttachment(StaticMeshComponent);
    PersistencyComponent = UPersistencyComponent::CreateDefaultPersistencyComponent(this, "Persistency");
    PersistencyComponent->SetupAttachment(StaticMeshComponent);
    InventoryComponent = CreateDefaultSubobject<UInventoryComponent>("Inventory");
}

void AMeshLootContainer::TrySpawnNecrospeakVFX()
{
    // The pointer is the only guard: once the base class removes an effect and nulls it, the next
    // call can spawn again.
    if (!SpawnedNecrospeakVFX)
    {
        SpawnedNecrospeakVFX = SpawnEffectAt(LoadedNecrospeakVFX, StaticMeshComponent);
    }
}

void AMeshLootContainer::TrySpawnQuestVFX()
{
    // SpawnEffectAt can return null, in which case the slot stays empty and a later call tries
    // again.
    if (!SpawnedQuestItemVFX)
    {
        SpawnedQuestItemVFX = SpawnEffectAt(LoadedQuestItemVFX, StaticMeshComponent);
    }
}
