/*
 * Builds a mesh-based loot bag whose inventory is a proxy for a storage identified by an id.
 * BeginPlay shows the bag only if that id is set, and EndPlay hides it again. SetActive keeps
 * visibility, collision and bActive in step.
 */
#include "Interactable/LootContainer/LootBagContainer.h"
#include "Focusable/InteractableComponent.h"
#include "InventoryComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ALootBagContainer, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, StaticMeshComponent); })

ALootBagContainer::ALootBagContainer()
{
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    SetRootComponent(StaticMeshComponent);
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interaction");
    InteractableComponent->SetupAttachment(StaticMeshComponent);
    InventoryComponent = CreateDefaultSubobject<UInventoryComponent_Proxy>("Inventory_Proxy");
}

// The inherited pointer has the base inventory type, so the proxy is reached by a cast, which
// gives null for another kind of inventory.
UInventoryComponent_Proxy* ALootBagContainer::GetProxyInventory() const { return Cast<UInventoryComponent_Proxy>(InventoryComponent); }

void ALootBagContainer::SetActive(bool bInActive)
{
    // Repeated requests for the same state leave the actor's visibility and collision untouched.
    if (bInActive == bActive)
    {
        return;
    }
    SetActorHiddenInGame(!bInActive);
    SetActorEnableCollision(bInActive);
    bActive = bInActive;
}

void ALootBagContainer::BeginPlay()
{
    Super::BeginPlay();
    const UInventoryComponent_Proxy* Proxy = GetProxyInventory();
    // A storage id of 0 means no storage is assigned, so the bag stays inactive.
    SetActive(Proxy && Proxy->ProxyStorageId != 0);
}

void ALootBagContainer::EndPlay(EEndPlayReason Reason)
{
    SetActive(false);
    Super::EndPlay(Reason);
}

void ALootBagContainer::TrySpawnNecrospeakVFX()
{
    if (!SpawnedNecrospeakVFX)
    {
        SpawnedNecrospeakVFX = SpawnEffectAt(LoadedNecrospeakVFX, StaticMeshComponent);
    }
}

void ALootBagContainer::TrySpawnQuestVFX()
{
    if (!SpawnedQuestItemVFX)
    {
        SpawnedQuestItemVFX = SpawnEffectAt(LoadedQuestItemVFX, StaticMeshComponent);
    }
}
