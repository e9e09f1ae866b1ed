#pragma once
// A loot bag: a pooled container the loot bags service moves to a record's place and shows there. Its inventory is
// a proxy of the record's storage ("Inventory_Proxy"); a free bag is inactive: hidden, without collision, storage
// id 0. Its effects sit on the mesh.
#include "Interactable/LootContainer/LootContainerBase.h"

class UInventoryComponent_Proxy;
class UStaticMeshComponent;

class ALootBagContainer : public ALootContainerBase
{
    QS_CLASS(ALootBagContainer, ALootContainerBase)
public:
    ALootBagContainer();
    UStaticMeshComponent* StaticMeshComponent = nullptr;

    // Hides the bag and takes its collision away while inactive; nothing when unchanged.
    void SetActive(bool bInActive);
    bool IsActive() const { return bActive; }
    UInventoryComponent_Proxy* GetProxyInventory() const;

    void TrySpawnNecrospeakVFX() override;
    void TrySpawnQuestVFX() override;
    // Active only while its proxy shows a storage.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    bool bActive = true;
};
