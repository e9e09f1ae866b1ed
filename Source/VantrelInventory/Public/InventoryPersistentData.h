#pragma once
// The whole inventory state of a playthrough as the save holds it: the loot seed, the item identifier and
// handle tables behind every item handle, every inventory's stacks and loadouts, the shops, the loot histories
// and pity counters. Plain data, written and read field by field (see WriteInventoryRecord).
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "Core/Name.h"

#include <map>
#include <unordered_map>
#include <vector>

class FArchive;

// One handle: an item identifier (index into ItemIds, -1 none) at a level.
struct FItemHandleEntry
{
    int32 ItemIdIndex = -1;
    uint8 Level = 0;
    bool operator==(const FItemHandleEntry&) const = default;
};

// One loadout: the slots ever written, in first-write order, with their values (a handle, -1 empty, -2 unset and
// borrowing from other loadouts, -10 a fake item).
struct FInventoryLoadout
{
    std::vector<EEquipmentSlotType> SlotTypes;
    std::vector<FItemHandle> SlotHandles;
    bool operator==(const FInventoryLoadout&) const = default;
};

constexpr FItemHandle SlotEmpty = -1;
constexpr FItemHandle SlotUnset = -2;
constexpr FItemHandle SlotFakeItem = -10;

// Bits of FInventoryStorageState::StateFlags.
constexpr uint8 StorageFlagLootGenerated = 1;

// One inventory's contents, by the inventory's storage id.
struct FInventoryStorageState
{
    int32 StorageId = 0;
    // One element per stack; a freed stack keeps its place with handle -1 and quantity 0.
    std::vector<FItemHandle> ItemHandles;
    std::vector<int32> ItemQuantities;
    uint8 ActiveLoadoutIndex = 0;
    std::vector<FInventoryLoadout> Loadouts;
    uint8 StateFlags = 0;
    // Handles the screens show as new.
    std::vector<FItemHandle> NewItemHandles;
    // Not saved: bumped when a stack is freed (zeros after a load).
    std::vector<int32> StackChangeCounters;
    // Not saved: stacks that can be reused (rebuilt on load).
    std::vector<int32> FreeStackIndices;

    bool SavedFieldsEqual(const FInventoryStorageState& Other) const;
};

// A merchant's shop record.
struct FShopState
{
    int32 ShopIndex = 0;
    uint8 LastStockHour = 0;
    uint8 LastStockDay = 0;
    int32 CurrencyDelta = 0;
    std::vector<int32> SoldItemHandles;
    std::vector<int32> SoldItemCounts;
    std::vector<int32> BoughtItemIds;
    std::vector<int32> BoughtItemCounts;
    bool operator==(const FShopState&) const = default;
};

// The most elements a saved list can hold.
constexpr size_t MaxSavedArrayElements = 65535;

struct FInventoryPersistentData
{
    FInventoryPersistentData();

    int32 LootSeed = 0;
    // Append-only: an index stays valid for the playthrough.
    std::vector<FName> ItemIds;
    // Append-only: the handle is the index.
    std::vector<FItemHandleEntry> ItemHandleEntries;
    std::vector<FInventoryStorageState> StorageStates;
    // Not saved: storage id to index in StorageStates.
    std::map<int32, int32> StorageIndexById;
    // Loadouts kept aside per storage id.
    std::map<int32, std::vector<FInventoryLoadout>> LoadoutCache;
    // Merchant tag names, parallel to ShopStates.
    std::vector<FName> ShopKeys;
    std::vector<FShopState> ShopStates;
    // Not saved.
    std::map<FItemHandle, int32> BuybackCounts;
    std::vector<FItemHandle> LastSpawnedItems;
    std::vector<FItemHandle> LastSpawnedEquippableItems;
    // Handles that count as quest items besides the item rules.
    std::vector<FItemHandle> ExtraQuestItemHandles;
    // Handles every inventory treats as absent.
    std::vector<FItemHandle> SuppressedItemHandles;
    // Every handle added to an inventory, newest last; holds at most MaxSavedArrayElements (the oldest go first).
    std::vector<FItemHandle> AcquiredItemHandles;
    std::map<EItemRarityType, float> RarityPityCounters;
    float UpgradePityCounter = 0.0f;
    int32 DifferentLevelCooldown = 0;

    // The identifier's index, appended when absent; -1 for None.
    int32 FindOrAddItemId(FName ItemId);
    // The identifier's index, or -1.
    int32 FindItemId(FName ItemId) const;
    // The handle of (identifier index, level), appended when absent.
    FItemHandle FindOrAddHandle(int32 ItemIdIndex, uint8 Level);
    // The same lookups by plain linear search, as the tables were searched before they had indexes.
    int32 FindOrAddItemIdLinear(FName ItemId);
    FItemHandle FindOrAddHandleLinear(int32 ItemIdIndex, uint8 Level);
    // The entry of a handle; null when out of range.
    const FItemHandleEntry* FindHandleEntry(FItemHandle Handle) const;
    // The identifier a handle names; None when the handle or its index is out of range.
    FName GetItemIdOfHandle(FItemHandle Handle) const;

    FInventoryStorageState* FindStorage(int32 StorageId);
    const FInventoryStorageState* FindStorage(int32 StorageId) const;
    // The entry of the id, made empty when absent.
    FInventoryStorageState& FindOrAddStorage(int32 StorageId);
    void RebuildStorageIndex();

    void AddAcquiredItem(FItemHandle Handle);

private:
    void SyncIndexes() const;
    static uint64 HandleKey(int32 ItemIdIndex, uint8 Level) { return (uint64(uint32(ItemIdIndex)) << 8) | Level; }
    // Beside the tables, never saved: rebuilt whenever the tables grew behind their back (a load, a direct append).
    mutable std::unordered_map<FName, int32> ItemIdIndexByName;
    mutable std::unordered_map<uint64, FItemHandle> HandleByKey;
    mutable size_t IndexedItemIds = 0;
    mutable size_t IndexedHandles = 0;
};

// How much of the loot histories a loaded record keeps.
struct FInventoryRecordLimits
{
    int32 LastSpawnedItemsHistoryLength = 2;
    int32 LastSpawnedEquippableItemsHistoryLength = 2;
};

// Writes the record in the current layout; false (and the archive's error) when a list cannot be represented.
bool WriteInventoryRecord(FArchive& Ar, const FInventoryPersistentData& Data);
// Reads a record of the data version into Out, which should be fresh; false (and the archive's error) on a
// corrupt record, in which case Out must be dropped.
bool ReadInventoryRecord(FArchive& Ar, uint16 DataVersion, FInventoryPersistentData& Out, const FInventoryRecordLimits& Limits);

// The slot rules of loadouts on a storage entry, shared by the inventory component and the stored inventories of
// stubs.
namespace InventoryLoadouts
{
// The stored value of the slot in the loadout; SlotUnset when the loadout lacks it.
FItemHandle GetSlotValue(const FInventoryLoadout& Loadout, EEquipmentSlotType Slot);
// The handle the slot shows in a loadout (negative: the active one): -1 explicitly empty; with bSearchAll an unset
// or fake value borrows the first handle another loadout holds; else the value (a handle, -2 or -10).
FItemHandle GetEquippedHandle(const FInventoryStorageState& State, EEquipmentSlotType Slot, int32 LoadoutIndex, bool bSearchAll);
// The loadout of the index, made (with those before it) when absent. The index is at most 255.
FInventoryLoadout& GetOrAddLoadout(FInventoryStorageState& State, int32 LoadoutIndex);
// Stores the value as it is, appending the slot when the loadout lacks it.
void WriteSlotRaw(FInventoryLoadout& Loadout, EEquipmentSlotType Slot, FItemHandle Value);
} // namespace InventoryLoadouts
