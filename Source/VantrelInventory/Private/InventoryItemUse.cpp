// Item use, upgrades at a smith, level rolls of level-less stacks, new-item marks and the owner's levels.
#include "InventoryComponent.h"
#include "InventoryLog.h"
#include "InventorySubsystem.h"
#include "VantrelInventorySettings.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemStats.h"
#include "Items/ItemUsableDataAssets.h"
#include "Core/Random.h"
#include "Framework/Actor.h"

#include <algorithm>

// Equippable items are toggled: using a worn one can take it off. Other usable items take effect,
// and may be used up. Only the second kind raises OnItemUsedNative.
EInventoryResult UInventoryComponent::UseItem(FItemHandle ItemHandle)
{
    if (const EInventoryResult Held = HasItem(ItemHandle, 1, false); Held != EInventoryResult::Success)
    {
        return Held;
    }
    const UItemBaseDataAsset* Item = AssetOf(ItemHandle);
    if (!Item || !Item->CheckItemProperty(EItemProperty::IsUsable))
    {
        return EInventoryResult::Failure;
    }
    if (Item->CanUseItem(ItemHandle, this) != EItemUsableResult::Usable)
    {
        return EInventoryResult::ItemNotUsable;
    }
    if (!Item->CheckItemProperty(EItemProperty::IsEquippable))
    {
        // Runs before the removal, so the unit is still held while its effect is carried out.
        Item->OnItemUsed(ItemHandle, this);
        if (Item->ShouldRemoveOnUse())
        {
            RemoveItemInternal(ItemHandle, 1);
        }
        OnItemUsedNative.Broadcast(ItemHandle);
        return EInventoryResult::Success;
    }
    if (CanChangeEquipment(ItemHandle))
    {
        return TryEquipItem(ItemHandle, true, false);
    }
    ShowEquipmentChangeLockedToast();
    return EInventoryResult::Failure;
}

// Swaps one unit for the same item at a higher level. All checks come first, then the worn slots
// move to the new handle, the old unit is removed, the new one added, and the coins are paid last,
// so a refusal costs nothing. OutUpgradedHandle is valid only once the new unit is in the
// inventory.
EInventoryResult UInventoryComponent::UpgradeItem(UInventoryComponent* OtherInventoryComponent, FItemHandle ItemHandle, int32 TargetLevel,
                                                  FItemHandle& OutUpgradedHandle, bool bCapToOwnerLevel)
{
    OutUpgradedHandle = InvalidItemHandle;
    if (const EInventoryResult Held = HasItem(ItemHandle, 1, false); Held != EInventoryResult::Success)
    {
        return Held;
    }
    uint8 Current = 0;
    const UItemBaseDataAsset* Item = InventorySystem->GetAssetForItem(ItemHandle, Current);
    if (!Item)
    {
        return EInventoryResult::Failure;
    }
    if (!Item->HasItemLevel())
    {
        return EInventoryResult::ItemNotUpgradeable;
    }
    // The cap is 64 bits wide so that adding the spread to the owner's level cannot overflow. With
    // a player cap of 50, owner level 10, a spread of 5 and a target of 20, the result is 15, or
    // 20 without bCapToOwnerLevel. The clamp to 255 is there because a handle stores its level as
    // a uint8.
    int64 Cap = ItemStats::PlayerLevelCap(this);
    if (bCapToOwnerLevel)
    {
        Cap = std::min<int64>(Cap, int64(GetOwnerLevel()) + UVantrelInventorySettings::Get()->ItemUpgradeLevelSpread);
    }
    const int32 Level = int32(std::clamp<int64>(std::min<int64>(TargetLevel, Cap), 0, 255));
    const int32 Cost = Item->GetUpgradeCost(ItemHandle, this, Level);
    // ItemValueUnavailable is a marker, not a price, so it is tested before the purse. Both cases
    // report NotEnoughCurrency, and they do so even if the item is already at the level.
    if (Cost == ItemValueUnavailable || !HasEnoughCurrency(ECurrencyType::Coin, Cost))
    {
        return EInventoryResult::NotEnoughCurrency;
    }
    if (int32(Current) >= Level)
    {
        return EInventoryResult::ItemNotUpgradeable;
    }
    // The unit leaves before its upgrade comes back: check that the upgrade will be accepted, so that a refusal
    // never loses the item (the two weigh the same, but an inventory over its limit takes nothing back).
    const FItemHandleEntry* Entry = InventorySystem->GetPersistentData().FindHandleEntry(ItemHandle);
    if (!Entry)
    {
        return EInventoryResult::Failure;
    }
    // A handle combines an item id with a level, so the upgrade keeps the id index and changes
    // only the level.
    const FItemHandle Upgraded = InventorySystem->FindOrAddHandle(Entry->ItemIdIndex, uint8(Level));
    if (!InventorySystem->IsHandleUsable(Upgraded))
    {
        return EInventoryResult::Failure;
    }
    if (HasWeightLimit() && !CanExceedWeightLimit() && Item->ItemWeight != 0.0f && GetWeightLimit() < GetCurrentWeight())
    {
        return EInventoryResult::NotEnoughSpace;
    }
    // Gathered now, because after the loadouts are rewritten no slot leads to the old handle.
    std::vector<EEquipmentSlotType> WornIn;
    for (uint8 Slot = 0; Slot < uint8(EEquipmentSlotType::MAX); ++Slot)
    {
        if (GetEquippedHandle(EEquipmentSlotType(Slot), -1, true) == ItemHandle)
        {
            WornIn.push_back(EEquipmentSlotType(Slot));
        }
    }
    for (EEquipmentSlotType Slot : WornIn)
    {
        Item->OnUnequipped(ItemHandle, this);
        OnItemUnequippedNative.Broadcast(Slot, ItemHandle);
    }
    // Each loadout follows to the new handle, not just the active one. This happens before
    // RemoveItem, so that no slot names the old handle when its unit goes.
    if (FInventoryStorageState* State = GetStorage())
    {
        for (FInventoryLoadout& Loadout : State->Loadouts)
        {
            std::ranges::replace(Loadout.SlotHandles, ItemHandle, Upgraded);
        }
    }
    if (const EInventoryResult Removed = RemoveItem(ItemHandle, 1); Removed != EInventoryResult::Success)
    {
        return Removed;
    }
    if (const EInventoryResult Added = TryAddItemChecked(Upgraded, 1, true); Added != EInventoryResult::Success)
    {
        QS_LOG(LogInventory, Error, "%s: UpgradeItem: the upgraded unit was refused after its checks passed", GetName().c_str());
        return Added;
    }
    OutUpgradedHandle = Upgraded;
    for (uint8 Slot = 0; Slot < uint8(EEquipmentSlotType::MAX); ++Slot)
    {
        if (GetEquippedHandle(EEquipmentSlotType(Slot), -1, true) == Upgraded)
        {
            Item->OnEquipped(Upgraded, this);
            OnItemEquippedNative.Broadcast(EEquipmentSlotType(Slot), Upgraded);
        }
    }
    // A free upgrade moves no coins. Without a valid other inventory the coins are taken and
    // credited to nobody.
    if (Cost > 0)
    {
        RemoveCurrency(ECurrencyType::Coin, Cost);
        if (IsValid(OtherInventoryComponent))
        {
            OtherInventoryComponent->AddCurrency(ECurrencyType::Coin, Cost);
        }
    }
    return EInventoryResult::Success;
}

// Gives stacks whose handle has level 0 a rolled level, if their item has levels at all. Other
// inventories than the player's are skipped once their loot is generated, so GenerateAndCommitLoot
// has to call this before it sets the flag.
void UInventoryComponent::RollMissingItemLevels(FInventoryStorageState* Entry)
{
    if (!Entry || !InventorySystem || (!bIsPlayerInventory && (Entry->StateFlags & StorageFlagLootGenerated)))
    {
        return;
    }
    // One stream from the loot seed serves all stacks in order, so the same seed and stacks draw
    // the same numbers.
    FRandomStream Stream(int32(GetLootSeed(0)));
    const int32 BaseLevel = GetLootBaseLevel(EInventoryType::Regular);
    // The new handles are collected first and written afterwards, so the loop reads the stacks
    // unchanged.
    std::vector<std::pair<FItemHandle, FItemHandle>> Replaced;
    for (size_t Stack = 0; Stack < Entry->ItemHandles.size(); ++Stack)
    {
        const FItemHandle Handle = Entry->ItemHandles[Stack];
        const FItemHandleEntry* HandleEntry = InventorySystem->IsHandleUsable(Handle) ? InventorySystem->GetPersistentData().FindHandleEntry(Handle) : nullptr;
        const UItemBaseDataAsset* Item = HandleEntry && HandleEntry->Level == 0 ? InventorySystem->GetAssetForItem(Handle) : nullptr;
        if (!Item || !Item->HasItemLevel())
        {
            continue;
        }
        int32 Level = InventorySystem->RollItemLevel(this, Item, BaseLevel, Stream);
        // A limit of 0 means no limit. With a minimum of 10 and a maximum of 20, a roll of 5
        // becomes 10 and a roll of 25 becomes 20. The maximum is applied last and wins if the two
        // conflict.
        if (Item->MinItemLevel > 0)
        {
            Level = std::max(Level, Item->MinItemLevel);
        }
        if (Item->MaxItemLevel > 0)
        {
            Level = std::min(Level, Item->MaxItemLevel);
        }
        const int32 IdIndex = HandleEntry->ItemIdIndex;
        Replaced.emplace_back(Handle, InventorySystem->FindOrAddHandle(IdIndex, uint8(std::clamp(Level, 0, 255))));
    }
    for (const auto& [Old, New] : Replaced)
    {
        // A worn item's effects were applied for its old handle: they go with it and come back for the new one.
        const bool bWorn = Entry == GetStorage() && IsItemEquipped(Old, -1);
        // Null unless the item is worn from this component's own storage, so the two hooks run as
        // a pair or not at all.
        const UItemBaseDataAsset* Item = bWorn ? AssetOf(Old) : nullptr;
        if (Item)
        {
            Item->OnUnequipped(Old, this);
        }
        std::ranges::replace(Entry->ItemHandles, Old, New);
        for (FInventoryLoadout& Loadout : Entry->Loadouts)
        {
            std::ranges::replace(Loadout.SlotHandles, Old, New);
        }
        if (Item)
        {
            Item->OnEquipped(New, this);
        }
    }
}

// A handle is listed once, however often it is marked.
void UInventoryComponent::MarkItemAsNew(FItemHandle Handle)
{
    FInventoryStorageState* State = GetStorage();
    if (State && std::ranges::count(State->NewItemHandles, Handle) == 0)
    {
        State->NewItemHandles.push_back(Handle);
    }
}

// Only the player's inventory reports new items, although MarkItemAsNew records them for any
// storage.
bool UInventoryComponent::IsItemConsideredNew(FItemHandle ItemHandle) const
{
    const FInventoryStorageState* State = bIsPlayerInventory ? GetStorage() : nullptr;
    return State && std::ranges::count(State->NewItemHandles, ItemHandle) > 0;
}

void UInventoryComponent::NotifyNewItemViewed(FItemHandle InHandle)
{
    if (FInventoryStorageState* State = GetStorage())
    {
        std::erase(State->NewItemHandles, InHandle);
    }
}

// Adds up units, not stacks: a stack of 3 and one of 2 with different handles give 5. Without
// storage the loop does not start and the result is 0.
int32 UInventoryComponent::GetSkillBookItemCount() const
{
    const FInventoryStorageState* State = IsReady() ? GetStorage() : nullptr;
    int32 Count = 0;
    for (size_t Stack = 0; State && Stack < State->ItemHandles.size(); ++Stack)
    {
        const FItemHandle Handle = State->ItemHandles[Stack];
        if (Handle >= 0 && Cast<UItemCharDevDataAsset>(AssetOf(Handle)))
        {
            Count += GetItemQuantity(Handle, false);
        }
    }
    return Count;
}

// An owner that provides no level counts as level 0. UpgradeItem with bCapToOwnerLevel then caps
// the level at the spread alone.
int32 UInventoryComponent::GetOwnerLevel() const
{
    const auto* Provider = Cast<IInventoryLevelProvider>(GetOwner());
    return Provider ? Provider->GetInventoryLevel() : 0;
}

int32 UInventoryComponent::GetLootBaseLevel(EInventoryType InventoryType) const
{
    const auto* Provider = Cast<IInventoryLevelProvider>(GetOwner());
    return Provider ? Provider->GetLootBaseLevel(InventoryType) : 0;
}

int32 UInventoryComponent::GetRegionLevel() const
{
    const auto* Provider = Cast<IInventoryLevelProvider>(GetOwner());
    return Provider ? Provider->GetRegionLevel() : 0;
}
