// The equipment of an inventory: slots kept per loadout in the storage entry, borrowing between loadouts,
// switching, the saved copy of the loadouts and the equipment-change locks.
#include "InventoryComponent.h"
#include "InventoryLog.h"
#include "InventorySubsystem.h"
#include "InventoryTags.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemClothingDataAsset.h"
#include "ToastSubsystem.h"

#include <algorithm>

namespace
{
// Turns a loop counter into a slot type, so that the loops below can walk the slots from 0 to
// SlotCount - 1.
constexpr EEquipmentSlotType AllSlots(uint8 Index) { return EEquipmentSlotType(Index); }
constexpr uint8 SlotCount = uint8(EEquipmentSlotType::MAX);
} // namespace

// Without a storage entry the slot reads as SlotUnset. Callers test the result with < 0 or >= 0
// instead of comparing it with one marker, because a slot without an item can hold SlotUnset,
// SlotEmpty or SlotFakeItem.
FItemHandle UInventoryComponent::GetEquippedHandle(EEquipmentSlotType Slot, int32 LoadoutIndex, bool bSearchAll) const
{
    const FInventoryStorageState* State = GetStorage();
    if (!State)
    {
        return SlotUnset;
    }
    return InventoryLoadouts::GetEquippedHandle(*State, Slot, LoadoutIndex, bSearchAll);
}

FItemHandle UInventoryComponent::GetEquippedItem(EEquipmentSlotType InSlot, int32 PrimaryLoadout, bool bSearchAllLoadouts) const
{
    return GetEquippedHandle(InSlot, PrimaryLoadout, bSearchAllLoadouts);
}

// Keeps the slots that both the item and this inventory know. Failure means the item itself cannot
// be equipped; NoAvailableSlots means that this inventory has no slot for it. OutSlots is cleared
// first, so it is empty after each failure, and its order follows EquipmentSlots, not the item's
// list. TryEquipItem depends on that order when it picks a slot.
EInventoryResult UInventoryComponent::GetValidEquipmentSlots(FItemHandle Handle, std::vector<EEquipmentSlotType>& OutSlots) const
{
    OutSlots.clear();
    const UItemBaseDataAsset* Item = AssetOf(Handle);
    if (!Item || !Item->CheckItemProperty(EItemProperty::IsEquippable))
    {
        return EInventoryResult::Failure;
    }
    if (EquipmentSlots.empty())
    {
        return EInventoryResult::NoAvailableSlots;
    }
    const std::vector<EEquipmentSlotType>& Matching = Item->GetMatchingEquipmentSlots(this);
    if (Matching.empty())
    {
        return EInventoryResult::Failure;
    }
    for (const auto& [Slot, Default] : EquipmentSlots)
    {
        if (std::ranges::count(Matching, Slot) > 0)
        {
            OutSlots.push_back(Slot);
        }
    }
    return OutSlots.empty() ? EInventoryResult::NoAvailableSlots : EInventoryResult::Success;
}

// The result code is dropped: a negative handle and an item that fits nowhere both give an empty
// list.
std::vector<EEquipmentSlotType> UInventoryComponent::GetValidEquipmentSlotsForItem(FItemHandle Item) const
{
    std::vector<EEquipmentSlotType> Slots;
    if (Item >= 0)
    {
        GetValidEquipmentSlots(Item, Slots);
    }
    return Slots;
}

namespace
{
EInventoryResult EquipInSlot(UInventoryComponent& Inventory, FItemHandle Handle, EEquipmentSlotType Slot, bool bUnequip, bool bAll)
{
    std::vector<EEquipmentSlotType> Slots;
    if (const EInventoryResult Result = Inventory.GetValidEquipmentSlots(Handle, Slots); Result != EInventoryResult::Success)
    {
        return Result;
    }
    // This test has to come before the count below. With one unit held and worn, the count would
    // give 1 >= 1 and return Failure, so the item could not be taken off by equipping it again.
    if (bUnequip && Inventory.GetEquippedHandle(Slot, -1, true) == Handle)
    {
        Inventory.SetEquipmentSlot(Slot, SlotEmpty, bAll, false);
        return EInventoryResult::ItemUnequipped;
    }
    // One unit can fill one slot. With 2 held and 1 worn, 1 >= 2 is false and the second unit may
    // go into another slot. With none held, 0 >= 0 refuses the item, which is how an item that is
    // not owned is turned away here.
    const int32 Held = Inventory.GetItemQuantity(Handle, false);
    const auto Equipped = std::ranges::count_if(Slots, [&](EEquipmentSlotType Other) { return Inventory.GetEquippedHandle(Other, -1, true) == Handle; });
    if (Equipped >= Held)
    {
        return EInventoryResult::Failure; // every unit is in a slot already
    }
    Inventory.SetEquipmentSlot(Slot, Handle, bAll, false);
    return EInventoryResult::Success;
}
} // namespace

// Takes the first valid slot that holds no item, or the last valid slot when all are taken, whose
// item is then replaced. Slots has at least one element here, as GetValidEquipmentSlots returns
// Success only for a non-empty list. The equipment locks are not tested on this path: UseItem does
// that before it calls.
EInventoryResult UInventoryComponent::TryEquipItem(FItemHandle ItemHandle, bool bUnequipIfAlreadyEquipped, bool bAllLoadouts)
{
    std::vector<EEquipmentSlotType> Slots;
    if (const EInventoryResult Result = GetValidEquipmentSlots(ItemHandle, Slots); Result != EInventoryResult::Success)
    {
        return Result;
    }
    const auto Empty = std::ranges::find_if(Slots, [this](EEquipmentSlotType Slot) { return GetEquippedHandle(Slot, -1, true) < 0; });
    return EquipInSlot(*this, ItemHandle, Empty != Slots.end() ? *Empty : Slots.back(), bUnequipIfAlreadyEquipped, bAllLoadouts);
}

// The checked way to equip: the item must be held, usable by this inventory and not held back by a
// lock before EquipInSlot runs.
EInventoryResult UInventoryComponent::TryEquipItemInSlot(FItemHandle ItemHandle, EEquipmentSlotType Slot, bool bUnequipIfAlreadyEquipped, bool bAllLoadouts)
{
    if (const EInventoryResult Result = HasItem(ItemHandle, 1, false); Result != EInventoryResult::Success)
    {
        return Result;
    }
    const UItemBaseDataAsset* Item = AssetOf(ItemHandle);
    if (!Item || Item->CanUseItem(ItemHandle, this) != EItemUsableResult::Usable)
    {
        return EInventoryResult::ItemNotUsable;
    }
    // Tested last, so the toast appears only for an item that is held and usable.
    if (!CanChangeEquipment(ItemHandle))
    {
        ShowEquipmentChangeLockedToast();
        return EInventoryResult::Failure;
    }
    return EquipInSlot(*this, ItemHandle, Slot, bUnequipIfAlreadyEquipped, bAllLoadouts);
}

// When the add fails, its result is returned and nothing is equipped. When only the equip fails,
// the added unit stays in the inventory and the caller gets the equip's result.
EInventoryResult UInventoryComponent::TryAddAndEquipItem(FItemHandle ItemHandle, bool bSkipNewItemCheck, bool bAllLoadouts)
{
    const EInventoryResult Result = TryAddItemChecked(ItemHandle, 1, bSkipNewItemCheck);
    return Result == EInventoryResult::Success ? TryEquipItem(ItemHandle, false, bAllLoadouts) : Result;
}

// Success means that the slot exists here, not that something was worn in it. The locks are not
// tested; RequestItemUnequip does that. WriteSlot may store SlotFakeItem instead of SlotEmpty.
EInventoryResult UInventoryComponent::UnequipItem(EEquipmentSlotType FromSlot, bool bAllLoadouts)
{
    if (!EquipmentSlots.contains(FromSlot))
    {
        return EInventoryResult::Failure;
    }
    SetEquipmentSlot(FromSlot, SlotEmpty, bAllLoadouts, false);
    return EInventoryResult::Success;
}

// Unlike UnequipItem this writes SlotUnset, which WriteSlot stores as it is, even over the marker
// of a fake item.
EInventoryResult UInventoryComponent::CleanEquipmentSlot(EEquipmentSlotType FromSlot, bool bAllLoadouts)
{
    if (!EquipmentSlots.contains(FromSlot))
    {
        return EInventoryResult::Failure;
    }
    SetEquipmentSlot(FromSlot, SlotUnset, bAllLoadouts, false);
    return EInventoryResult::Success;
}

// Any lock refuses the request, whatever the slot. This is stricter than CanChangeEquipment, which
// lets a weapon be drawn during combat.
EInventoryResult UInventoryComponent::RequestItemUnequip(EEquipmentSlotType FromSlot, bool bAllLoadouts)
{
    if (InventorySystem && !InventorySystem->GetEquipmentLocks().empty())
    {
        ShowEquipmentChangeLockedToast();
        return EInventoryResult::Failure;
    }
    return UnequipItem(FromSlot, bAllLoadouts);
}

// Passes false for unequipping, so asking for an item that is already in the slot does not take it
// off. The result is dropped.
void UInventoryComponent::EquipItem(FItemHandle Item, EEquipmentSlotType Slot) { TryEquipItemInSlot(Item, Slot, false, false); }

// The defaults go through EquipItem and so through its checks: a default item that is not held,
// not usable or locked leaves its slot as it was. A storage id of 0 does nothing.
void UInventoryComponent::EquipDefaultItemsPerSlot()
{
    const uint32 StorageId = GetStorageId();
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    if (StorageId == 0 || !Inventories)
    {
        return;
    }
    for (uint8 Slot = 0; Slot < SlotCount; ++Slot)
    {
        const FItemHandle Item = Inventories->GetDefaultItemForSlot(StorageId, AllSlots(Slot));
        if (Item != InvalidItemHandle)
        {
            EquipItem(Item, AllSlots(Slot));
        }
    }
}

// Decides what a loadout stores for a requested handle. A usable handle is stored as it is, but a
// fake item is stored as SlotFakeItem, without its handle. SlotUnset is kept. Anything else,
// including a handle that is no longer usable, becomes SlotEmpty, unless the slot held
// SlotFakeItem before. Only the value is written: hooks and events are left to SetEquipmentSlot.
void UInventoryComponent::WriteSlot(FInventoryLoadout& Loadout, EEquipmentSlotType Slot, FItemHandle Handle) const
{
    const FItemHandle Previous = InventoryLoadouts::GetSlotValue(Loadout, Slot);
    FItemHandle Value = SlotEmpty;
    if (InventorySystem && InventorySystem->IsHandleUsable(Handle))
    {
        const UItemBaseDataAsset* Item = AssetOf(Handle);
        Value = Item && Item->CheckItemProperty(EItemProperty::IsFake) ? SlotFakeItem : Handle;
    }
    else if (Handle == SlotUnset)
    {
        Value = SlotUnset;
    }
    else if (Previous == SlotFakeItem)
    {
        Value = SlotFakeItem; // emptying a fake item's slot keeps it borrowing
    }
    InventoryLoadouts::WriteSlotRaw(Loadout, Slot, Value);
}

// Changes a slot and tells the items and listeners: the old item is unequipped, the value written,
// the slot read again, and the item found there equipped. Setting the handle that is already worn
// still runs both hooks.
void UInventoryComponent::SetEquipmentSlot(EEquipmentSlotType Slot, FItemHandle Handle, bool bAllLoadouts, bool bSkipOld)
{
    FInventoryStorageState* State = IsReady() ? GetStorage() : nullptr;
    if (!State)
    {
        return;
    }
    // With bSkipOld no unequip hook runs, and the change event reports SlotEmpty as the old value.
    const FItemHandle Old = bSkipOld ? SlotEmpty : GetEquippedHandle(Slot, -1, true);
    if (const UItemBaseDataAsset* OldItem = Old >= 0 ? AssetOf(Old) : nullptr)
    {
        OldItem->OnUnequipped(Old, this);
        OnItemUnequippedNative.Broadcast(Slot, Old);
    }
    State = GetStorage(); // the listeners may have changed the record
    if (!State)
    {
        return;
    }
    // Only loadouts that exist are written. With an empty list the other branch creates the active
    // one, so the value is not lost.
    if (bAllLoadouts && !State->Loadouts.empty())
    {
        for (FInventoryLoadout& Loadout : State->Loadouts)
        {
            WriteSlot(Loadout, Slot, Handle);
        }
    }
    else
    {
        WriteSlot(InventoryLoadouts::GetOrAddLoadout(*State, State->ActiveLoadoutIndex), Slot, Handle);
    }
    // Read back instead of using Handle, since WriteSlot may have stored a marker and the slot may
    // resolve to an item borrowed from another loadout.
    const FItemHandle New = GetEquippedHandle(Slot, -1, true);
    if (const UItemBaseDataAsset* NewItem = New >= 0 ? AssetOf(New) : nullptr)
    {
        NewItem->OnEquipped(New, this);
        OnItemEquippedNative.Broadcast(Slot, New);
    }
    // These two events also fire when the slot ends up without an item, so listeners must accept a
    // negative New.
    OnEquipmentSlotChangedNative.Broadcast(Slot, Old, New);
    OnItemEquippedBP.Broadcast(Slot, New);
}

bool UInventoryComponent::IsItemEquipped(FItemHandle ItemHandle, int32 LoadoutIndex) const
{
    // Slots without an item read as negative values too, so a marker passed in would otherwise
    // match one of them.
    if (ItemHandle < 0)
    {
        return false;
    }
    for (uint8 Slot = 0; Slot < SlotCount; ++Slot)
    {
        if (GetEquippedHandle(AllSlots(Slot), LoadoutIndex, true) == ItemHandle)
        {
            return true;
        }
    }
    return false;
}

// Compares assets, not handles. A handle stands for an item at one level, so holding the level 3
// handle still finds the same item worn at level 7.
bool UInventoryComponent::IsItemEquippedAtAnyLevel(FItemHandle ItemHandle, int32 LoadoutIndex) const
{
    const UItemBaseDataAsset* Item = ItemHandle >= 0 ? AssetOf(ItemHandle) : nullptr;
    if (!Item)
    {
        return false;
    }
    for (uint8 Slot = 0; Slot < SlotCount; ++Slot)
    {
        const FItemHandle Equipped = GetEquippedHandle(AllSlots(Slot), LoadoutIndex, true);
        if (Equipped >= 0 && AssetOf(Equipped) == Item)
        {
            return true;
        }
    }
    return false;
}

int32 UInventoryComponent::GetNumLoadouts() const
{
    const FInventoryStorageState* State = GetStorage();
    return State ? int32(State->Loadouts.size()) : 0;
}

// 0 can mean the first loadout or no storage entry.
int32 UInventoryComponent::GetActiveLoadoutIndex() const
{
    const FInventoryStorageState* State = GetStorage();
    return State ? State->ActiveLoadoutIndex : 0;
}

// The index is stored as a uint8, so 256 would turn into 0 and select the wrong loadout. Both
// storage ids are the same here: only the index changes.
void UInventoryComponent::SetActiveLoadout(int32 LoadoutIndex)
{
    if (LoadoutIndex < 0 || LoadoutIndex > 255)
    {
        QS_LOG(LogInventory, Warning, "%s: SetActiveLoadout: loadout %d is outside 0 to 255; refused", GetName().c_str(), LoadoutIndex);
        return;
    }
    SwitchLoadout(LoadoutIndex, GetStorageId(), GetStorageId());
}

// Moves from what is worn in one storage entry to a loadout of another, or of the same one, and
// runs hooks and events just for the slots whose item differs.
void UInventoryComponent::SwitchLoadout(int32 NewIndex, uint32 FromStorageId, uint32 ToStorageId)
{
    if (!InventorySystem || NewIndex < 0 || NewIndex > 255)
    {
        return;
    }
    FInventoryPersistentData& Data = InventorySystem->GetPersistentData();
    // Id 0 stands for the fallback storage, and only when this inventory uses it; otherwise it
    // gives null and the switch is dropped.
    const auto Entry = [&](uint32 Id) { return Id != 0 ? Data.FindStorage(int32(Id)) : (bUseFallbackInventory ? FallbackStorage.get() : nullptr); };
    FInventoryStorageState* From = Entry(FromStorageId);
    FInventoryStorageState* To = Entry(ToStorageId);
    if (!From || !To || (To->ActiveLoadoutIndex == NewIndex && FromStorageId == ToStorageId))
    {
        return;
    }
    struct FChange
    {
        EEquipmentSlotType Slot;
        FItemHandle Old;
        FItemHandle New;
    };
    // Collected before anything is written: From and To can be the same entry, and once its active
    // index changes the old items can no longer be read from it.
    std::vector<FChange> Changes;
    for (uint8 Slot = 0; Slot < SlotCount; ++Slot)
    {
        FItemHandle Old = InventoryLoadouts::GetEquippedHandle(*From, AllSlots(Slot), -1, true);
        FItemHandle New = InventoryLoadouts::GetEquippedHandle(*To, AllSlots(Slot), NewIndex, true);
        // All markers become one value, so that going from SlotEmpty to SlotUnset does not count
        // as a change.
        Old = Old >= 0 ? Old : InvalidItemHandle;
        New = New >= 0 ? New : InvalidItemHandle;
        if (Old != New)
        {
            Changes.push_back({AllSlots(Slot), Old, New});
        }
    }
    // The active loadout always exists, so a saved entry never names one beyond its list.
    InventoryLoadouts::GetOrAddLoadout(*To, NewIndex);
    // Set before the hooks run, so that an item or listener that reads the slots sees the new
    // loadout.
    To->ActiveLoadoutIndex = uint8(NewIndex);
    // All old items come off before any new one goes on. An item that moves from one slot to
    // another appears in two changes, and in a single loop its removal could follow its equipping.
    for (const FChange& Change : Changes)
    {
        if (const UItemBaseDataAsset* Item = Change.Old >= 0 ? AssetOf(Change.Old) : nullptr)
        {
            Item->OnUnequipped(Change.Old, this);
            OnItemUnequippedNative.Broadcast(Change.Slot, Change.Old);
        }
    }
    for (const FChange& Change : Changes)
    {
        if (const UItemBaseDataAsset* Item = Change.New >= 0 ? AssetOf(Change.New) : nullptr)
        {
            Item->OnEquipped(Change.New, this);
            OnItemEquippedNative.Broadcast(Change.Slot, Change.New);
        }
    }
    for (const FChange& Change : Changes)
    {
        OnEquipmentSlotChangedNative.Broadcast(Change.Slot, Change.Old, Change.New);
        OnItemEquippedBP.Broadcast(Change.Slot, Change.New);
    }
    OnActiveLoadoutChanged.Broadcast();
}

// Keeps a copy of the loadouts under the storage id and replaces an earlier one.
void UInventoryComponent::CacheLoadouts()
{
    const FInventoryStorageState* State = GetStorage();
    if (State && InventorySystem)
    {
        InventorySystem->GetPersistentData().LoadoutCache[int32(GetStorageId())] = State->Loadouts;
    }
}

// Equips the cached items again, loadout by loadout, instead of copying the slots back, so that
// each item passes the checks of TryEquipItemInSlot and gets its hooks. Items refused there are
// left out.
void UInventoryComponent::RestoreLoadoutsFromCache()
{
    if (!InventorySystem)
    {
        return;
    }
    auto& Cache = InventorySystem->GetPersistentData().LoadoutCache;
    const auto Found = Cache.find(int32(GetStorageId()));
    if (Found == Cache.end())
    {
        return;
    }
    // A copy, because the hooks and listeners called in the loop could change the cache while it
    // is being read.
    const std::vector<FInventoryLoadout> Cached = Found->second;
    const int32 Active = GetActiveLoadoutIndex();
    for (size_t Index = 0; Index < Cached.size() && Index <= 255; ++Index)
    {
        // TryEquipItemInSlot without bAllLoadouts writes to the active loadout, so each one is
        // made active in turn and the remembered one is set again at the end.
        SetActiveLoadout(int32(Index));
        // Types and handles are parallel lists; the shorter one ends the loop.
        for (size_t Slot = 0; Slot < Cached[Index].SlotTypes.size() && Slot < Cached[Index].SlotHandles.size(); ++Slot)
        {
            TryEquipItemInSlot(Cached[Index].SlotHandles[Slot], Cached[Index].SlotTypes[Slot], false, false);
        }
    }
    SetActiveLoadout(Active);
    // Erased even if items were refused, so a cached copy is restored once. The id is looked up
    // again instead of using Found, which the calls above may have made invalid.
    InventorySystem->GetPersistentData().LoadoutCache.erase(int32(GetStorageId()));
}

// No locks allow any change. Locks that are all of type Combat still allow an item that fits the
// weapon slot, provided that slot is empty; one lock of another type among them refuses it.
bool UInventoryComponent::CanChangeEquipment(FItemHandle Item) const
{
    // Stands in for the lock list when there is no subsystem, which then counts as unlocked.
    const std::vector<EEquipmentLockType> NoLocks;
    const std::vector<EEquipmentLockType>& Locks = InventorySystem ? InventorySystem->GetEquipmentLocks() : NoLocks;
    if (Locks.empty())
    {
        return true;
    }
    const bool bCombatOnly = std::ranges::all_of(Locks, [](EEquipmentLockType Lock) { return Lock == EEquipmentLockType::Combat; });
    const UItemBaseDataAsset* Asset = AssetOf(Item);
    if (bCombatOnly && Asset && std::ranges::count(Asset->GetMatchingEquipmentSlots(this), EEquipmentSlotType::Weapon) > 0)
    {
        return GetEquippedHandle(EEquipmentSlotType::Weapon, -1, true) < 0; // drawing into an empty hand
    }
    return false;
}

void UInventoryComponent::ShowEquipmentChangeLockedToast() const
{
    if (!bIsPlayerInventory || !InventorySystem || InventorySystem->GetEquipmentLocks().empty())
    {
        return;
    }
    // The first lock picks the message. The test above guarantees that there is one.
    const bool bCombat = InventorySystem->GetEquipmentLocks().front() == EEquipmentLockType::Combat;
    UToastSubsystem::PushMessageForContext(this, bCombat ? TAG_UI_Toast_EquipmentChangeLocked_Combat : TAG_UI_Toast_EquipmentChangeLocked_Generic);
}

void UInventoryComponent::OnProficiencyChanged()
{
    if (!IsReady() || GarmentEffectChanges > 0)
    {
        return;
    }
    // Every slot, not only those the active loadout wrote: a garment it borrows is worn and carries its effect too.
    for (uint8 Index = 0; Index < SlotCount; ++Index)
    {
        const FItemHandle Handle = GetEquippedHandle(AllSlots(Index), -1, true);
        if (const auto* Garment = Handle >= 0 ? Cast<UItemClothingDataAsset>(AssetOf(Handle)) : nullptr)
        {
            // Removed before it is applied again, so that the effect is renewed and does not add
            // up.
            Garment->RemoveClothingEffect(Handle, this);
            Garment->ApplyClothingEffect(Handle, this);
        }
    }
}
