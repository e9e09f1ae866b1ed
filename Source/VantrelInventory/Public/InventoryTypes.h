#pragma once
// Shared types of the inventory.
#include "ItemHandle.h"
#include "Object/ObjectMacros.h"

QS_ENUM(EEquipmentSlotType, uint8, None = 0, Head = 1, Chest = 2, Legs = 3, Hands = 4, Feet = 5, Weapon = 6, OffHand = 7, Amulet = 8, Ring = 9,
        Extra2 = 10, Quickslot1 = 11, Quickslot2 = 12, Quickslot3 = 13, Quickslot4 = 14, Special = 15, Amulet2 = 16, Ring2 = 17, MAX = 18)

// The slots a character's garments go into.
constexpr EEquipmentSlotType GarmentSlots[] = {EEquipmentSlotType::Head, EEquipmentSlotType::Chest, EEquipmentSlotType::Legs, EEquipmentSlotType::Hands,
                                               EEquipmentSlotType::Feet};

// The four quick slots of the player.
QS_ENUM(EQuickslot, uint8, Left = 0, Top = 1, Right = 2, Bottom = 3)

// What an inventory operation achieved.
QS_ENUM(EInventoryResult, uint8, None = 0, Success = 1, Failure = 2, ItemsNotFound = 3, NotEnoughItems = 4, NotEnoughSpace = 5, NotEnoughCurrency = 6,
        NotEnoughIngredients = 7, ItemNotCraftable = 8, NoAvailableSlots = 9, ItemUnequipped = 10, ItemNotUsable = 11, ItemQuantityLimitReached = 12,
        NotAllItemsSold = 13, EquipmentChangeLocked = 14, EquipmentChangeLockedInCombat = 15, ItemNotUpgradeable = 16)


class UItemBaseDataAsset;

// An authored item of an inventory, and an element of GetCurrentItems.
struct FInventoryItem
{
    QS_STRUCT(FInventoryItem)
    UItemBaseDataAsset* ItemDataAsset = nullptr;
    int32 Quantity = 0;
    // 0: no level assigned yet.
    uint8 Level = 0;
    bool operator==(const FInventoryItem&) const = default;
};


// The inventory screen's mode, which decides what a transfer between two inventories does.
QS_ENUM(EInventoryMode, uint8, Inventory = 0, Looting = 1, Buy = 2, Storage = 3, Crafting = 4, IngredientList = 5, Medic = 6, Sell = 7)
