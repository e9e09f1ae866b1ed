#pragma once
// The inventory service. Declared with the operations the game's framework uses; the service itself is
// built with the inventory.
#include "InventoryTypes.h"
#include "QuestRewardTypes.h"
#include "Framework/Subsystems.h"

class UItemBaseDataAsset;

class UInventorySubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UInventorySubsystem, UGameInstanceSubsystem)
public:
    // The inventories stored for NPC stubs while they are not spawned, by stub identifier.
    virtual bool HasStoredInventory(uint32 StubId) const = 0;
    virtual int32 GetNumLoadouts(uint32 StubId) const = 0;
    virtual int32 GetCurrentLoadoutIndex(uint32 StubId) const = 0;
    virtual bool IsSlotOccupied(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot) const = 0;
    // Writes an item index into a slot of a loadout: -1 empty, -2 cleaned for an appearance.
    virtual void SetSlotItemIndex(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot, int32 ItemIndex) = 0;
    // The default item of the slot in the stored inventory (InvalidItemHandle for none).
    virtual FItemHandle GetDefaultItemForSlot(uint32 StorageId, EEquipmentSlotType Slot) const = 0;

    // The handle of the item at the level (InvalidItemHandle for no item).
    virtual FItemHandle GetItemHandle(const UItemBaseDataAsset* Item, uint8 Level) const = 0;
    // The New Game+ replacement of an item (the same item when it has none), by handle and by asset.
    virtual FItemHandle GetNewGamePlusItemHandle(FItemHandle Handle) const = 0;
    virtual const UItemBaseDataAsset* GetNewGamePlusItemAsset(const UItemBaseDataAsset* Item) const = 0;
    // Coins paid for a quest transaction of that size (0 when the table has no entry).
    virtual int32 GetQuestCurrencyAmount(EQuestCurrencyTransactionType Size) const = 0;
    // The handle of the item that stands for the currency.
    virtual FItemHandle GetCurrencyItemHandle(ECurrencyType Currency) const = 0;
    // The run's seed of loot rolls.
    virtual uint32 GetLootSeed() const = 0;
};
