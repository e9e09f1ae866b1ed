/*
 * Keeps the saved inventory state in tables that refer to each other by position, and turns it
 * into bytes and back. An item handle is a position in ItemHandleEntries, whose entry gives a
 * position in ItemIds and a level, so existing entries must not move while handles are in use.
 * Lookup maps beside the tables are caught up on demand or filled while reading, and are not
 * saved. WriteInventoryRecord emits one fixed layout, and ReadInventoryRecord walks the same
 * order, leaving out the parts that the given version did not have. The loadout helpers at the end
 * read and write equipment slots, telling an unset slot from an emptied one.
 */
#include "InventoryPersistentData.h"
#include "Core/StringUtils.h"
#include "SaveGame/Archive.h"

#include <algorithm>
#include <unordered_set>

// These four counters exist from the start, so a record read from a version without pity data
// still has them at zero. Any other rarity gets an entry only when one is read or set.
FInventoryPersistentData::FInventoryPersistentData()
    : RarityPityCounters{{EItemRarityType::Master, 0.0f}, {EItemRarityType::Epic, 0.0f}, {EItemRarityType::Unique, 0.0f}, {EItemRarityType::Mythic, 0.0f}}
{
}

// Compares the fields that WriteInventoryRecord stores for a storage. StackChangeCounters and
// FreeStackIndices stay out because the reader derives them anew, so two states may differ there
// and still be equal here.
bool FInventoryStorageState::SavedFieldsEqual(const FInventoryStorageState& Other) const
{
    return StorageId == Other.StorageId && ItemHandles == Other.ItemHandles && ItemQuantities == Other.ItemQuantities &&
           ActiveLoadoutIndex == Other.ActiveLoadoutIndex && Loadouts == Other.Loadouts && StateFlags == Other.StateFlags &&
           NewItemHandles == Other.NewItemHandles;
}

// Indexes only the entries added since the last call: with 10 names of which 8 are indexed, it
// visits positions 8 and 9. That works because the tables are appended to and existing entries
// keep their places. It is const so that lookups can call it, and what it changes is the lookup
// maps and their two progress counts.
void FInventoryPersistentData::SyncIndexes() const
{
    // Fewer entries than were already indexed means the progress counts no longer describe these
    // tables.
    if (IndexedItemIds > ItemIds.size() || IndexedHandles > ItemHandleEntries.size())
    {
        // The tables were replaced (a fresh record assigned over this one): index them again from the start.
        ItemIdIndexByName.clear();
        HandleByKey.clear();
        IndexedItemIds = 0;
        IndexedHandles = 0;
    }
    for (; IndexedItemIds < ItemIds.size(); ++IndexedItemIds)
    {
        ItemIdIndexByName.emplace(ItemIds[IndexedItemIds], int32(IndexedItemIds)); // the first of equal names wins
    }
    for (; IndexedHandles < ItemHandleEntries.size(); ++IndexedHandles)
    {
        const FItemHandleEntry& Entry = ItemHandleEntries[IndexedHandles];
        // An entry without an identifier gets no key, so no lookup by item and level can find it.
        if (Entry.ItemIdIndex != -1)
        {
            // As with the names, emplace keeps the lowest handle when two entries have the same
            // identifier and level.
            HandleByKey.emplace(HandleKey(Entry.ItemIdIndex, Entry.Level), FItemHandle(IndexedHandles));
        }
    }
}

// Gives the position in ItemIds, or -1 both for the empty name and for one the table does not
// hold. The sync comes first so that names appended directly to the table are found too.
int32 FInventoryPersistentData::FindItemId(FName ItemId) const
{
    if (ItemId.IsNone())
    {
        return -1;
    }
    SyncIndexes();
    const auto Found = ItemIdIndexByName.find(ItemId);
    return Found != ItemIdIndexByName.end() ? Found->second : -1;
}

// The empty name is never stored; it gives -1, which FindOrAddHandle accepts as "no identifier".
int32 FInventoryPersistentData::FindOrAddItemId(FName ItemId)
{
    if (ItemId.IsNone())
    {
        return -1;
    }
    const int32 Found = FindItemId(ItemId);
    if (Found != -1)
    {
        return Found;
    }
    ItemIds.push_back(ItemId);
    SyncIndexes();
    // The new name is last, so its position is the size less one: the fourth name gets 3.
    return int32(ItemIds.size()) - 1;
}

// Gives one handle for each pair of identifier and level, so the same item at levels 1 and 2 has
// two handles. With an index of -1 the lookup is skipped and each call appends a new entry, so two
// such calls give two different handles.
FItemHandle FInventoryPersistentData::FindOrAddHandle(int32 ItemIdIndex, uint8 Level)
{
    SyncIndexes();
    if (ItemIdIndex != -1)
    {
        const auto Found = HandleByKey.find(HandleKey(ItemIdIndex, Level));
        if (Found != HandleByKey.end())
        {
            return Found->second;
        }
    }
    ItemHandleEntries.push_back({ItemIdIndex, Level});
    SyncIndexes();
    return FItemHandle(ItemHandleEntries.size()) - 1;
}

// Gives the same answer as FindOrAddItemId by scanning the table, without using the maps. A name
// added here is picked up by the next SyncIndexes.
int32 FInventoryPersistentData::FindOrAddItemIdLinear(FName ItemId)
{
    if (ItemId.IsNone())
    {
        return -1;
    }
    for (size_t Index = 0; Index < ItemIds.size(); ++Index)
    {
        if (ItemIds[Index] == ItemId)
        {
            return int32(Index);
        }
    }
    ItemIds.push_back(ItemId);
    return int32(ItemIds.size()) - 1;
}

FItemHandle FInventoryPersistentData::FindOrAddHandleLinear(int32 ItemIdIndex, uint8 Level)
{
    for (size_t Index = 0; Index < ItemHandleEntries.size(); ++Index)
    {
        const FItemHandleEntry& Entry = ItemHandleEntries[Index];
        // Testing for -1 keeps the rule of FindOrAddHandle: entries without an identifier are
        // never shared, even at equal level.
        if (Entry.ItemIdIndex == ItemIdIndex && Entry.ItemIdIndex != -1 && Entry.Level == Level)
        {
            return FItemHandle(Index);
        }
    }
    ItemHandleEntries.push_back({ItemIdIndex, Level});
    return FItemHandle(ItemHandleEntries.size()) - 1;
}

// A negative handle or one past the table gives null, so callers can pass slot marks and unchecked
// values. The pointer goes into a vector and must not be kept across a call that adds a handle.
const FItemHandleEntry* FInventoryPersistentData::FindHandleEntry(FItemHandle Handle) const
{
    return Handle >= 0 && size_t(Handle) < ItemHandleEntries.size() ? &ItemHandleEntries[size_t(Handle)] : nullptr;
}

// Checks both steps, handle to entry and entry to name. An unknown handle and an entry with index
// -1 both end in NAME_None.
FName FInventoryPersistentData::GetItemIdOfHandle(FItemHandle Handle) const
{
    const FItemHandleEntry* Entry = FindHandleEntry(Handle);
    return Entry && Entry->ItemIdIndex >= 0 && size_t(Entry->ItemIdIndex) < ItemIds.size() ? ItemIds[size_t(Entry->ItemIdIndex)] : NAME_None;
}

// The map gives a position, which is checked against the vector before use. The pointer holds
// until a storage is added, since growth may move the states.
FInventoryStorageState* FInventoryPersistentData::FindStorage(int32 StorageId)
{
    const auto Found = StorageIndexById.find(StorageId);
    return Found != StorageIndexById.end() && size_t(Found->second) < StorageStates.size() ? &StorageStates[size_t(Found->second)] : nullptr;
}

const FInventoryStorageState* FInventoryPersistentData::FindStorage(int32 StorageId) const
{
    // Casting const away is sound here because the other overload changes nothing.
    return const_cast<FInventoryPersistentData*>(this)->FindStorage(StorageId);
}

// A returned reference may dangle after the next call that adds a storage; look both up again when
// two are needed, as SwapStorages does.
FInventoryStorageState& FInventoryPersistentData::FindOrAddStorage(int32 StorageId)
{
    if (FInventoryStorageState* Found = FindStorage(StorageId))
    {
        return *Found;
    }
    // Taken before the state is appended, so the size is the position it will get: with 2 states
    // present, the new one is at 2.
    StorageIndexById[StorageId] = int32(StorageStates.size());
    FInventoryStorageState& State = StorageStates.emplace_back();
    State.StorageId = StorageId;
    return State;
}

// Needed when StorageStates was filled or reordered without FindOrAddStorage. If two states had
// the same id, the later one would win.
void FInventoryPersistentData::RebuildStorageIndex()
{
    StorageIndexById.clear();
    for (size_t Index = 0; Index < StorageStates.size(); ++Index)
    {
        StorageIndexById[StorageStates[Index].StorageId] = int32(Index);
    }
}

// Drops the oldest entries rather than letting the list outgrow what WriteArray accepts, since one
// list too long would make the whole save fail.
void FInventoryPersistentData::AddAcquiredItem(FItemHandle Handle)
{
    if (AcquiredItemHandles.size() >= MaxSavedArrayElements)
    {
        // Leaves one place less than the limit, which the push below fills. At exactly the limit
        // this erases one entry, the first.
        AcquiredItemHandles.erase(AcquiredItemHandles.begin(), AcquiredItemHandles.end() - (MaxSavedArrayElements - 1));
    }
    AcquiredItemHandles.push_back(Handle);
}

// --- the wire ---

namespace
{
// One function for both directions: the archive decides whether the bytes are read or written. It
// needs a reference it may change, which is why the writers below copy const fields into locals
// first. The bytes go out as they lie in memory, so changing a field's type changes the format.
template <typename T>
void Raw(FArchive& Ar, T& Value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    Ar.SerializeBytes(&Value, int64(sizeof(T)));
}

// A uint16 count, then the raw elements (4 bytes each for array32, 1 for array8).
template <typename T>
void WriteArray(FArchive& Ar, const std::vector<T>& Values, const char* What)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 1);
    if (Values.size() > MaxSavedArrayElements)
    {
        // An error instead of a shortened list: a cut count would load as a valid record with
        // items gone.
        Ar.SetError(QS::Printf("Inventory record: %s holds %zu elements, more than a save can hold (%zu)", What, Values.size(), MaxSavedArrayElements));
        return;
    }
    // Relies on MaxSavedArrayElements fitting in 16 bits; a larger limit would wrap the count.
    uint16 Count = uint16(Values.size());
    Raw(Ar, Count);
    if (Count > 0)
    {
        // The archive takes a mutable pointer because it serves reading too; when writing, the
        // elements are only read.
        Ar.SerializeBytes(const_cast<T*>(Values.data()), int64(Count) * int64(sizeof(T)));
    }
}

// A count of 0 leaves the target as it was.
template <typename T>
void ReadArray(FArchive& Ar, std::vector<T>& Values)
{
    uint16 Count = 0;
    Raw(Ar, Count);
    // The count is checked against the archive before the resize, so a damaged count does not lead
    // to a large allocation or a read past the end.
    if (Ar.IsError() || Count == 0 || !Ar.IsCountPlausible(Count, int64(sizeof(T))))
    {
        return;
    }
    Values.resize(Count);
    Ar.SerializeBytes(Values.data(), int64(Count) * int64(sizeof(T)));
}

// An int32 count before an element loop; the error state for one that cannot be in the bytes left.
int32 ReadCount(FArchive& Ar, int64 MinElementBytes)
{
    // MinElementBytes is a lower bound for one element: 1000 elements of at least 5 bytes cannot
    // come from fewer than 5000. A failed check gives 0, so the caller's loop does not run.
    int32 Count = 0;
    Raw(Ar, Count);
    return !Ar.IsError() && Ar.IsCountPlausible(Count, MinElementBytes) ? Count : 0;
}

void WriteCount(FArchive& Ar, size_t Count, const char* What)
{
    if (Count > size_t(std::numeric_limits<int32>::max()))
    {
        Ar.SetError(QS::Printf("Inventory record: too many %s", What));
        return;
    }
    int32 Value = int32(Count);
    Raw(Ar, Value);
}

// Keeps the first error, which is nearest to the cause; later checks often fail only because of
// it.
void Refuse(FArchive& Ar, const char* Why)
{
    if (!Ar.IsError())
    {
        Ar.SetError(QS::Printf("Inventory record: %s", Why));
    }
}

// Makes the same two checks as ReadLoadout. A refusal is left in the archive's error state, which
// WriteInventoryRecord turns into its result at the end.
void WriteLoadouts(FArchive& Ar, const std::vector<FInventoryLoadout>& Loadouts)
{
    WriteCount(Ar, Loadouts.size(), "loadouts");
    for (const FInventoryLoadout& Loadout : Loadouts)
    {
        if (Loadout.SlotTypes.size() != Loadout.SlotHandles.size())
        {
            Refuse(Ar, "a loadout's slot types and values differ in length");
            return;
        }
        if (std::ranges::any_of(Loadout.SlotTypes, [](EEquipmentSlotType Slot) { return uint8(Slot) >= uint8(EEquipmentSlotType::MAX); }))
        {
            Refuse(Ar, "a loadout names an unknown slot");
            return;
        }
        WriteArray(Ar, Loadout.SlotTypes, "a loadout's slots");
        WriteArray(Ar, Loadout.SlotHandles, "a loadout's slot values");
    }
}

// Expects an empty loadout, because ReadArray leaves its target alone at a count of 0. Slot types
// arrive as raw bytes and can hold any value, so each is checked against the enum's range.
void ReadLoadout(FArchive& Ar, FInventoryLoadout& Loadout)
{
    ReadArray(Ar, Loadout.SlotTypes);
    ReadArray(Ar, Loadout.SlotHandles);
    if (Loadout.SlotTypes.size() != Loadout.SlotHandles.size())
    {
        Refuse(Ar, "a loadout's slot types and values differ in length");
    }
    for (EEquipmentSlotType Slot : Loadout.SlotTypes)
    {
        if (uint8(Slot) >= uint8(EEquipmentSlotType::MAX))
        {
            Refuse(Ar, "a loadout names an unknown slot");
        }
    }
}

// Smallest bytes of one loadout on the wire: two empty arrays.
constexpr int64 MinLoadoutBytes = 4;

void ReadLoadouts(FArchive& Ar, std::vector<FInventoryLoadout>& Loadouts)
{
    const int32 Count = ReadCount(Ar, MinLoadoutBytes);
    // Unlike ReadArray, a count of 0 empties the target here.
    Loadouts.resize(size_t(Count));
    for (FInventoryLoadout& Loadout : Loadouts)
    {
        ReadLoadout(Ar, Loadout);
        if (Ar.IsError())
        {
            return;
        }
    }
}

// Keeps the front of the list and never lengthens it: 12 entries with a length of 10 keep the
// first 10, and a negative length keeps none.
void CutHistory(std::vector<FItemHandle>& History, int32 Length)
{
    History.resize(std::min(History.size(), size_t(std::max(Length, 0))));
}

// Versions of the data that added parts of the record.
namespace V
{
// Each value is the first version whose records hold that part. Existing saves depend on these
// numbers, so a new part needs a new constant and not a changed one.
constexpr uint16 First = 14;
// Versions 24 to 74 hold two lists that the reader has to step over.
constexpr uint16 ObsoleteListsFrom = 24;
constexpr uint16 ExtraQuestItems = 28;
constexpr uint16 SuppressedItems = 33;
constexpr uint16 HandleTable = 72;
constexpr uint16 SeedAndFlags = 74;
constexpr uint16 Shops = 75; // also the end of the obsolete lists
constexpr uint16 NewItems = 77;
constexpr uint16 AcquiredItems = 78;
constexpr uint16 Histories = 81;
constexpr uint16 Loadouts = 86;
constexpr uint16 Pity = 89;
constexpr uint16 UpgradePity = 91;
constexpr uint16 ShopCurrencyDelta = 105;
constexpr uint16 LoadoutCache = 118;
} // namespace V
} // namespace

// Field order here has to match ReadInventoryRecord exactly, as nothing on the wire names the
// fields. On false, part of the record may already be in the archive, so the output must be
// dropped.
bool WriteInventoryRecord(FArchive& Ar, const FInventoryPersistentData& Data)
{
    int32 Seed = Data.LootSeed;
    Raw(Ar, Seed);
    WriteCount(Ar, Data.ItemIds.size(), "item identifiers");
    for (FName Id : Data.ItemIds)
    {
        Ar << Id;
    }
    // What the reader refuses is refused here too, so that no save is written that cannot be loaded.
    WriteCount(Ar, Data.ItemHandleEntries.size(), "item handles");
    for (FItemHandleEntry Entry : Data.ItemHandleEntries)
    {
        // An index of -1 passes, as it stands for an entry without an identifier. With 3 names, 2
        // is the highest index allowed.
        if (Entry.ItemIdIndex < -1 || Entry.ItemIdIndex >= int32(Data.ItemIds.size()))
        {
            Refuse(Ar, "a handle names an identifier beyond the table");
            return false;
        }
        Raw(Ar, Entry.ItemIdIndex);
        Raw(Ar, Entry.Level);
    }
    WriteCount(Ar, Data.StorageStates.size(), "inventories");
    std::unordered_set<int32> StorageIds;
    for (const FInventoryStorageState& State : Data.StorageStates)
    {
        if (State.ItemHandles.size() != State.ItemQuantities.size())
        {
            Refuse(Ar, "an inventory's handles and quantities differ in length");
            return false;
        }
        // Index 0 is allowed even with no loadouts, the state of a new storage. With 2 loadouts,
        // index 2 is refused.
        if (State.ActiveLoadoutIndex > 0 && State.ActiveLoadoutIndex >= State.Loadouts.size())
        {
            Refuse(Ar, "an inventory's active loadout is beyond its loadouts");
            return false;
        }
        // A repeated id would make one of the two storages unreachable, since the lookup holds one
        // position for each id.
        if (!StorageIds.insert(State.StorageId).second)
        {
            Refuse(Ar, "two inventories share a storage id");
            return false;
        }
        int32 Id = State.StorageId;
        uint8 Flags = State.StateFlags;
        uint8 Active = State.ActiveLoadoutIndex;
        Raw(Ar, Id);
        Raw(Ar, Flags);
        WriteArray(Ar, State.ItemHandles, "an inventory's stacks");
        WriteArray(Ar, State.ItemQuantities, "an inventory's quantities");
        Raw(Ar, Active);
        WriteLoadouts(Ar, State.Loadouts);
        WriteArray(Ar, State.NewItemHandles, "an inventory's new items");
    }
    WriteArray(Ar, Data.ExtraQuestItemHandles, "the extra quest items");
    WriteArray(Ar, Data.SuppressedItemHandles, "the suppressed items");
    // Keys and states are matched by position, and the loop below indexes both by the count of
    // states.
    if (Data.ShopKeys.size() != Data.ShopStates.size())
    {
        Refuse(Ar, "the shop keys and shop records differ in length");
        return false;
    }
    WriteCount(Ar, Data.ShopStates.size(), "shops");
    for (size_t Index = 0; Index < Data.ShopStates.size(); ++Index)
    {
        FName Key = Data.ShopKeys[Index];
        FShopState Shop = Data.ShopStates[Index];
        Ar << Key;
        Raw(Ar, Shop.ShopIndex);
        Raw(Ar, Shop.LastStockDay);
        Raw(Ar, Shop.LastStockHour);
        Raw(Ar, Shop.CurrencyDelta);
        WriteArray(Ar, Shop.SoldItemHandles, "a shop's sold items");
        WriteArray(Ar, Shop.SoldItemCounts, "a shop's sold counts");
        WriteArray(Ar, Shop.BoughtItemIds, "a shop's bought items");
        WriteArray(Ar, Shop.BoughtItemCounts, "a shop's bought counts");
    }
    WriteArray(Ar, Data.AcquiredItemHandles, "the acquired items");
    WriteArray(Ar, Data.LastSpawnedItems, "the spawn history");
    WriteArray(Ar, Data.LastSpawnedEquippableItems, "the equippable spawn history");
    // The map goes out as two arrays in the same order, so that WriteArray can store it; the
    // reader pairs them again by position.
    std::vector<EItemRarityType> PityKeys;
    std::vector<float> PityValues;
    for (const auto& [Rarity, Value] : Data.RarityPityCounters)
    {
        if (uint8(Rarity) >= uint8(EItemRarityType::MAX))
        {
            Refuse(Ar, "a pity counter names an unknown rarity");
            return false;
        }
        PityKeys.push_back(Rarity);
        PityValues.push_back(Value);
    }
    WriteArray(Ar, PityKeys, "the pity rarities");
    WriteArray(Ar, PityValues, "the pity counters");
    float UpgradePity = Data.UpgradePityCounter;
    int32 Cooldown = Data.DifferentLevelCooldown;
    Raw(Ar, UpgradePity);
    Raw(Ar, Cooldown);
    WriteCount(Ar, Data.LoadoutCache.size(), "cached loadouts");
    for (const auto& [StorageId, Loadouts] : Data.LoadoutCache)
    {
        int32 Id = StorageId;
        Raw(Ar, Id);
        WriteLoadouts(Ar, Loadouts);
    }
    // Array and loadout errors are not tested where they occur, so this is where they turn into a
    // failure.
    return !Ar.IsError();
}

// Out should be freshly constructed: tables are appended to, and parts the version lacks keep
// their defaults. On false, Out may be partly filled, so read into a temporary as
// UInventorySubsystem::Load does. A version below 14 reads nothing and succeeds unless the archive
// already has an error.
bool ReadInventoryRecord(FArchive& Ar, uint16 Version, FInventoryPersistentData& Out, const FInventoryRecordLimits& Limits)
{
    if (Version < V::First)
    {
        return !Ar.IsError();
    }
    if (Version >= V::SeedAndFlags)
    {
        Raw(Ar, Out.LootSeed);
    }
    const int32 IdCount = ReadCount(Ar, 1);
    for (int32 Index = 0; Index < IdCount && !Ar.IsError(); ++Index)
    {
        FName Id;
        Ar << Id;
        Out.ItemIds.push_back(Id);
    }
    if (Version >= V::HandleTable)
    {
        // Five bytes for each entry: four for the identifier index and one for the level.
        const int32 HandleCount = ReadCount(Ar, 5);
        Out.ItemHandleEntries.resize(size_t(HandleCount));
        for (FItemHandleEntry& Entry : Out.ItemHandleEntries)
        {
            Raw(Ar, Entry.ItemIdIndex);
            Raw(Ar, Entry.Level);
            if (Entry.ItemIdIndex < -1 || Entry.ItemIdIndex >= int32(Out.ItemIds.size()))
            {
                Refuse(Ar, "a handle names an identifier beyond the table");
                break;
            }
        }
    }
    else
    {
        // Before version 72 a stored handle was itself a position in the name table. One entry for
        // each name at level 0 keeps those numbers valid: handle 3 still means ItemIds[3].
        for (size_t Index = 0; Index < Out.ItemIds.size(); ++Index)
        {
            Out.ItemHandleEntries.push_back({int32(Index), 0});
        }
    }
    const int32 StateCount = ReadCount(Ar, 4);
    for (int32 Index = 0; Index < StateCount && !Ar.IsError(); ++Index)
    {
        FInventoryStorageState& State = Out.StorageStates.emplace_back();
        Raw(Ar, State.StorageId);
        if (Version >= V::SeedAndFlags)
        {
            Raw(Ar, State.StateFlags);
        }
        ReadArray(Ar, State.ItemHandles);
        ReadArray(Ar, State.ItemQuantities);
        if (State.ItemHandles.size() != State.ItemQuantities.size())
        {
            Refuse(Ar, "an inventory's handles and quantities differ in length");
        }
        if (Version < V::Loadouts)
        {
            // Older records hold a single loadout without a count or active index; it becomes
            // loadout 0.
            ReadLoadout(Ar, State.Loadouts.emplace_back());
            State.ActiveLoadoutIndex = 0;
        }
        else
        {
            Raw(Ar, State.ActiveLoadoutIndex);
            ReadLoadouts(Ar, State.Loadouts);
            if (State.ActiveLoadoutIndex > 0 && State.ActiveLoadoutIndex >= State.Loadouts.size())
            {
                Refuse(Ar, "an inventory's active loadout is beyond its loadouts");
            }
        }
        if (Version >= V::NewItems)
        {
            ReadArray(Ar, State.NewItemHandles);
        }
        if (Out.StorageIndexById.contains(State.StorageId))
        {
            Refuse(Ar, "two inventories share a storage id");
        }
        // Index equals the state's position only because StorageStates was empty when reading
        // began.
        Out.StorageIndexById[State.StorageId] = Index;
        // Counters and free positions are not on the wire. They start anew: quantities 2, 0 and 4
        // with valid handles leave position 1 free.
        State.StackChangeCounters.assign(State.ItemHandles.size(), 0);
        for (size_t Stack = 0; Stack < State.ItemHandles.size() && Stack < State.ItemQuantities.size(); ++Stack)
        {
            if (State.ItemHandles[Stack] == InvalidItemHandle || State.ItemQuantities[Stack] < 1)
            {
                State.FreeStackIndices.push_back(int32(Stack));
            }
        }
    }
    if (Version >= V::ObsoleteListsFrom && Version < V::Shops)
    {
        // Both lists are read into the same throwaway vector; skipping them without reading would
        // shift every later field.
        std::vector<int32> Dropped;
        ReadArray(Ar, Dropped);
        ReadArray(Ar, Dropped);
    }
    if (Version >= V::ExtraQuestItems)
    {
        ReadArray(Ar, Out.ExtraQuestItemHandles);
    }
    if (Version >= V::SuppressedItems)
    {
        ReadArray(Ar, Out.SuppressedItemHandles);
    }
    if (Version >= V::Shops)
    {
        const int32 ShopCount = ReadCount(Ar, 14);
        for (int32 Index = 0; Index < ShopCount && !Ar.IsError(); ++Index)
        {
            // Key and state are added together so that they share a position even if reading stops
            // midway.
            FName& Key = Out.ShopKeys.emplace_back();
            FShopState& Shop = Out.ShopStates.emplace_back();
            Ar << Key;
            Raw(Ar, Shop.ShopIndex);
            Raw(Ar, Shop.LastStockDay);
            Raw(Ar, Shop.LastStockHour);
            if (Version >= V::ShopCurrencyDelta)
            {
                Raw(Ar, Shop.CurrencyDelta);
            }
            ReadArray(Ar, Shop.SoldItemHandles);
            ReadArray(Ar, Shop.SoldItemCounts);
            ReadArray(Ar, Shop.BoughtItemIds);
            ReadArray(Ar, Shop.BoughtItemCounts);
            if (Shop.SoldItemHandles.size() != Shop.SoldItemCounts.size() || Shop.BoughtItemIds.size() != Shop.BoughtItemCounts.size())
            {
                Refuse(Ar, "a shop's item and count lists differ in length");
            }
        }
    }
    if (Version >= V::AcquiredItems)
    {
        ReadArray(Ar, Out.AcquiredItemHandles);
    }
    if (Version >= V::Histories)
    {
        ReadArray(Ar, Out.LastSpawnedItems);
        ReadArray(Ar, Out.LastSpawnedEquippableItems);
        // The limits come from the present settings, so a record saved with longer histories is
        // cut to fit.
        CutHistory(Out.LastSpawnedItems, Limits.LastSpawnedItemsHistoryLength);
        CutHistory(Out.LastSpawnedEquippableItems, Limits.LastSpawnedEquippableItemsHistoryLength);
    }
    if (Version >= V::Pity)
    {
        std::vector<EItemRarityType> Keys;
        std::vector<float> Values;
        ReadArray(Ar, Keys);
        ReadArray(Ar, Values);
        if (Keys.size() != Values.size())
        {
            Refuse(Ar, "the pity rarities and counters differ in length");
        }
        for (size_t Index = 0; Index < Keys.size() && Index < Values.size(); ++Index)
        {
            if (uint8(Keys[Index]) >= uint8(EItemRarityType::MAX))
            {
                Refuse(Ar, "a pity counter names an unknown rarity");
                break;
            }
            // Replaces the constructor's zero or adds an entry; rarities that the record does not
            // name keep what they had.
            Out.RarityPityCounters[Keys[Index]] = Values[Index];
        }
    }
    if (Version >= V::UpgradePity)
    {
        Raw(Ar, Out.UpgradePityCounter);
        Raw(Ar, Out.DifferentLevelCooldown);
    }
    if (Version >= V::LoadoutCache)
    {
        // Eight bytes at least: the storage id and the loadout count, four each.
        const int32 CacheCount = ReadCount(Ar, 8);
        for (int32 Index = 0; Index < CacheCount && !Ar.IsError(); ++Index)
        {
            int32 StorageId = 0;
            Raw(Ar, StorageId);
            ReadLoadouts(Ar, Out.LoadoutCache[StorageId]);
        }
    }
    return !Ar.IsError();
}

namespace InventoryLoadouts
{
// SlotUnset means that the loadout says nothing about the slot, which differs from a stored
// SlotEmpty. The first match counts.
FItemHandle GetSlotValue(const FInventoryLoadout& Loadout, EEquipmentSlotType Slot)
{
    for (size_t Index = 0; Index < Loadout.SlotTypes.size() && Index < Loadout.SlotHandles.size(); ++Index)
    {
        if (Loadout.SlotTypes[Index] == Slot)
        {
            return Loadout.SlotHandles[Index];
        }
    }
    return SlotUnset;
}

// A negative LoadoutIndex means the active loadout. With bSearchAll, a slot unset there takes the
// first real handle any loadout has for it: if loadout 1 is active and unset while loadout 0 holds
// handle 7, the result is 7. If loadout 1 holds SlotEmpty, the search is not made and the slot
// stays empty.
FItemHandle GetEquippedHandle(const FInventoryStorageState& State, EEquipmentSlotType Slot, int32 LoadoutIndex, bool bSearchAll)
{
    const size_t Index = LoadoutIndex < 0 ? State.ActiveLoadoutIndex : size_t(LoadoutIndex);
    const FItemHandle Value = Index < State.Loadouts.size() ? GetSlotValue(State.Loadouts[Index], Slot) : SlotUnset;
    if (Value == SlotEmpty || Value >= 0 || !bSearchAll)
    {
        return Value;
    }
    for (const FInventoryLoadout& Other : State.Loadouts)
    {
        if (const FItemHandle Borrowed = GetSlotValue(Other, Slot); Borrowed >= 0)
        {
            return Borrowed;
        }
    }
    return Value;
}

// Fills gaps with empty loadouts: asking for index 2 when there is one adds 1 and 2. The index is
// clamped to 0 to 255, as the active index is stored in one byte. Growing may move the loadouts,
// so earlier references become invalid.
FInventoryLoadout& GetOrAddLoadout(FInventoryStorageState& State, int32 LoadoutIndex)
{
    const size_t Index = size_t(std::clamp(LoadoutIndex, 0, 255));
    if (State.Loadouts.size() <= Index)
    {
        State.Loadouts.resize(Index + 1);
    }
    return State.Loadouts[Index];
}

// Stores the value without judging it, so slot marks can be written as well as handles. A missing
// slot is appended to both lists, whose equal length the writer and the reader insist on.
void WriteSlotRaw(FInventoryLoadout& Loadout, EEquipmentSlotType Slot, FItemHandle Value)
{
    for (size_t Index = 0; Index < Loadout.SlotTypes.size() && Index < Loadout.SlotHandles.size(); ++Index)
    {
        if (Loadout.SlotTypes[Index] == Slot)
        {
            Loadout.SlotHandles[Index] = Value;
            return;
        }
    }
    Loadout.SlotTypes.push_back(Slot);
    Loadout.SlotHandles.push_back(Value);
}
} // namespace InventoryLoadouts
