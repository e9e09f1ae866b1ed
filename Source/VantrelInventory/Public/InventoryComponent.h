#pragma once
// The inventory of a character or container. Declared with the operations the game's framework uses; the
// component itself is built with the inventory.
#include "InventoryTypes.h"
#include "QuestRewardTypes.h"
#include "Framework/ActorComponent.h"

#include <map>

class UItemBaseDataAsset;

class UInventoryComponent : public UActorComponent
{
    QS_CLASS(UInventoryComponent, UActorComponent)
public:
    // Empties the slot (bNotify: tell the listeners of equipment changes).
    virtual void CleanEquipmentSlot(EEquipmentSlotType Slot, bool bNotify) = 0;
    // Takes off what the slot holds, telling the listeners.
    virtual void UnequipSlot(EEquipmentSlotType Slot) = 0;
    // Puts the item into the slot.
    virtual void EquipItem(FItemHandle Item, EEquipmentSlotType Slot) = 0;
    // Equips, slot by slot, the default item that the inventory service keeps for the slot in this inventory's
    // stored inventory. Nothing without a storage identifier.
    void EquipDefaultItemsPerSlot();

    // Adds every entry: Failure (nothing added) when a handle is invalid, NotEnoughSpace (nothing added) over the
    // weight limit, else Success. bSkipNewItemCheck: the items are not marked as new.
    virtual EInventoryResult AddItems(const std::map<FItemHandle, int32>& Items, bool bSkipNewItemCheck) = 0;
    // Success, ItemsNotFound or NotEnoughItems.
    virtual EInventoryResult RemoveItems(const std::map<FItemHandle, int32>& Items) = 0;
    virtual void AddCurrencies(const std::map<ECurrencyType, int32>& Currencies) = 0;
    // Success or NotEnoughCurrency.
    virtual EInventoryResult RemoveCurrencies(const std::map<ECurrencyType, int32>& Currencies) = 0;
    // The handle under which this inventory holds the item, or InvalidItemHandle.
    virtual FItemHandle GetHandleForAssetInInventory(const UItemBaseDataAsset* Item) const = 0;
    virtual uint32 GetStorageId() const = 0;
    // The seed of loot rolled for this inventory: the subsystem's loot seed, combined with the storage id, then with
    // the salt (quest rewards use 0).
    uint32 GetLootSeed(uint32 Salt) const;
};
