// Filling an inventory with its loot once per playthrough, broken gear on corpses, what a looter receives, the
// emptiness test, and a merchant's stock during a trade with its bookkeeping.
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "QuestComponent.h"
#include "VantrelInventorySettings.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemStats.h"
#include "Items/ItemUsableDataAssets.h"
#include "Loot/LootTableDataAsset.h"
#include "Loot/StoresContainerDataAsset.h"
#include "Regions/RegionsSubsystem.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/World.h"

#include <algorithm>

namespace
{
// Quantities are added, since two handles may lead to the same replacement: 2 units of one and 3
// of the other become 5.
std::map<FItemHandle, int32> ToNewGamePlus(UInventorySubsystem& Inventories, const std::map<FItemHandle, int32>& Items)
{
    std::map<FItemHandle, int32> Replaced;
    for (const auto& [Handle, Quantity] : Items)
    {
        Replaced[Inventories.GetNewGamePlusVersionHandle(Handle)] += Quantity;
    }
    return Replaced;
}
} // namespace

// The override wins over the region the owner stands in. Without a world, regions subsystem or
// owner the tag is empty.
FGameplayTag UInventoryComponent::GetLootRegion() const
{
    if (LootRegionOverride.IsValid())
    {
        return LootRegionOverride;
    }
    const UWorld* World = GetWorld();
    const URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
    return Regions && GetOwner() ? Regions->GetRegionForActor(GetOwner()).RegionTag : FGameplayTag();
}

// The first id tag of the owner's quest component names the merchant. An empty tag means that the
// owner is none, which IsShop and AddShopItemsToInventory turn away.
FGameplayTag UInventoryComponent::GetMerchantTag() const
{
    const AActor* Owner = GetOwner();
    const UQuestComponent* Quest = Owner ? Owner->FindComponentByClass<UQuestComponent>() : nullptr;
    return Quest && !Quest->IDTags.IsEmpty() ? Quest->IDTags.First() : FGameplayTag();
}

// Fills the inventory once per storage entry. A shop's stock goes in first, then levels are
// rolled, the loot generators fill GeneratedLoot, and that map is added to the inventory in one
// go. The flag that prevents a second filling is kept in the storage entry, not in this component.
void UInventoryComponent::GenerateAndCommitLoot(ELootGenerationSource GenerationSource)
{
    FInventoryStorageState* Entry = GetStorage();
    if (!Entry || !InventorySystem || (Entry->StateFlags & StorageFlagLootGenerated))
    {
        return;
    }
    const FGameplayTag Merchant = GetMerchantTag();
    // A merchant who is looted after death or through the loot panel gets no shop stock here.
    if (InventorySystem->IsShop(Merchant) && GenerationSource != ELootGenerationSource::CharacterDeath && GenerationSource != ELootGenerationSource::LootPanel)
    {
        std::map<FItemHandle, int32> Stock = InventorySystem->BuildMerchantStock(*this);
        const FItemHandle Coin = InventorySystem->GetCurrencyItemHandle(ECurrencyType::Coin);
        // Coins are booked as currency and taken out of the stock, so that AddItems does not add
        // them a second time.
        if (const auto Coins = Stock.find(Coin); Coins != Stock.end())
        {
            AddCurrency(ECurrencyType::Coin, Coins->second);
            Stock.erase(Coins);
        }
        if (InventorySystem->IsNewGamePlusItemReplacementActive())
        {
            Stock = ToNewGamePlus(*InventorySystem, Stock);
        }
        AddItems(Stock, false);
        // Fetched again because adding items may have changed the storage. The same is done after
        // the other calls below that add or remove items.
        Entry = GetStorage();
    }
    RollMissingItemLevels(Entry);
    GeneratedLoot.clear();
    if (!bIsPlayerInventory)
    {
        for (size_t Stack = 0; Stack < Entry->ItemHandles.size(); ++Stack)
        {
            const FItemHandle Handle = Entry->ItemHandles[Stack];
            if (Handle >= 0 && Cast<UItemCharDevDataAsset>(AssetOf(Handle)) && RemoveItem(Handle, 1) == EInventoryResult::Success)
            {
                // The unit taken out goes into the loot map, where the generators find it, and
                // returns to the inventory with the rest when the map is added.
                GeneratedLoot[Handle] = 1;
                Entry = GetStorage();
            }
        }
    }
    // Output points at GeneratedLoot itself, so the generators write straight into the member and
    // each one sees what the earlier ones left there.
    FLootGenerationData Data;
    Data.LootTable = LootTable;
    Data.AdditionalLoot = &AdditionalLoot;
    Data.Output = &GeneratedLoot;
    Data.Options = &LootTableOptions;
    Data.RarityOverride = &LootTableEquipmentRarityOverride;
    Data.Region = GetLootRegion();
    Data.Merchant = Merchant;
    Data.StorageId = GetStorageId();
    Data.OwnerLevel = GetOwnerLevel();
    Data.LootBaseLevel = GetLootBaseLevel(EInventoryType::Regular);
    Data.StoreLootBaseLevel = GetLootBaseLevel(EInventoryType::Store);
    // Iterates over a copy of the list, so a generator that registers or unregisters another one
    // does not disturb the loop.
    for (ILootGenerationInterface* Generator : std::vector(InventorySystem->GetLootGenerators()))
    {
        Generator->GenerateItemLoot(Data);
    }
    // Done after all generators have run, so that everything in the map is replaced, whichever
    // generator it came from.
    if (InventorySystem->IsNewGamePlusItemReplacementActive())
    {
        GeneratedLoot = ToNewGamePlus(*InventorySystem, GeneratedLoot);
    }
    Entry = GetStorage();
    // Set before the add, so that a call reaching this method while the items go in returns at
    // once. A refused add clears it again.
    Entry->StateFlags |= StorageFlagLootGenerated;
    if (AddItems(GeneratedLoot, false) != EInventoryResult::Success)
    {
        // Refused (weight): roll again when next filled rather than lose the loot.
        if (FInventoryStorageState* Refused = GetStorage())
        {
            // Clears this one bit and keeps the other state flags.
            Refused->StateFlags &= uint8(~StorageFlagLootGenerated);
        }
    }
    else if (UVantrelInventorySettings::Get()->bUseNewEquipmentLootSystem)
    {
        // The worn gear leaves the inventory and does not drop as loot.
        for (int32 Slot = int32(EEquipmentSlotType::MAX) - 1; Slot >= 0; --Slot)
        {
            // Looks without searching the other loadouts, so gear that is merely borrowed is left
            // alone.
            const FItemHandle Worn = GetEquippedHandle(EEquipmentSlotType(Slot), -1, false);
            if (Worn < 0)
            {
                continue;
            }
            // When the last unit goes, the slot is set to SlotFakeItem first and no longer names
            // the removed item. The raw write passes by WriteSlot and the unequip hooks. With 2
            // units held the slot keeps its handle and one unit stays.
            if (GetItemQuantity(Worn, false) == 1)
            {
                if (FInventoryStorageState* State = GetStorage())
                {
                    InventoryLoadouts::WriteSlotRaw(InventoryLoadouts::GetOrAddLoadout(*State, State->ActiveLoadoutIndex), EEquipmentSlotType(Slot), SlotFakeItem);
                }
            }
            RemoveItem(Worn, 1);
        }
    }
    GeneratedLoot.clear();
}

// Decides once per component which item types drop broken, and swaps the weapon at once. Clothing
// is only noted in BrokenLootItemTypes; GetItemToLoot applies it when asked for an item.
void UInventoryComponent::GenerateBrokenLoot()
{
    if (bBrokenLootGenerated)
    {
        return;
    }
    if (!UVantrelInventorySettings::Get()->bUseNewEquipmentLootSystem && LootTable)
    {
        bool bFound = false;
        const FLootTableLevelSetConfig LevelSet = LootTable->GetLevelSet(GetOwnerLevel(), bFound);
        if (bFound)
        {
            // Both numbers are drawn up front, armor first, so the weapon's result depends on the
            // seed and not on how the armor's turned out.
            FRandomStream Stream(int32(GetLootSeed(0)));
            const float ArmorDraw = Stream.GetFraction();
            const float WeaponDraw = Stream.GetFraction();
            // The chance is that of staying whole. With 0.3, a draw of 0.2 leaves the armor
            // intact, while 0.3 or 0.8 breaks it. The weapon test is the same with its sides
            // swapped.
            if (LevelSet.ArmorChance <= ArmorDraw)
            {
                BrokenLootItemTypes.insert(EItemType::Clothing);
            }
            if (WeaponDraw >= LevelSet.WeaponChance)
            {
                BrokenLootItemTypes.insert(EItemType::Weapon);
            }
        }
        else
        {
            // Without a set for the owner's level both types drop broken.
            BrokenLootItemTypes.insert(EItemType::Clothing);
            BrokenLootItemTypes.insert(EItemType::Weapon);
        }
        if (BrokenLootItemTypes.contains(EItemType::Weapon))
        {
            const FItemHandle Weapon = GetEquippedHandle(EEquipmentSlotType::Weapon, -1, true);
            // Needs the weapon type to be in the set still, which is why it is erased only after
            // the swap.
            const FItemHandle Broken = Weapon >= 0 ? GetItemToLoot(Weapon) : Weapon;
            // The same handle back means that the weapon does not break, and it stays. A negative
            // one means that it has no broken version: the weapon is removed and nothing takes its
            // place.
            if (Weapon >= 0 && Broken != Weapon)
            {
                RemoveItem(Weapon, 1);
                if (Broken >= 0)
                {
                    TryAddItemChecked(Broken, 1, false);
                }
            }
            // From here on GetItemToLoot returns weapons unchanged, so the result of the swap is
            // not broken again.
            BrokenLootItemTypes.erase(EItemType::Weapon);
        }
    }
    // Also set when the branch above was skipped, so a later change of the setting or the table
    // has no effect on this component.
    bBrokenLootGenerated = true;
}

// Returns the item itself, its broken version at level 0, or InvalidItemHandle if its type breaks
// but it has no broken version. Jewellery does not break.
FItemHandle UInventoryComponent::GetItemToLoot(FItemHandle ItemHandle) const
{
    const UItemBaseDataAsset* Item = ItemHandle >= 0 ? AssetOf(ItemHandle) : nullptr;
    if (Item && BrokenLootItemTypes.contains(Item->ItemType) && Item->IsNotJewellery())
    {
        return Item->BrokenItem ? InventorySystem->GetItemHandle(Item->BrokenItem, 0) : InvalidItemHandle;
    }
    return ItemHandle;
}

// Tells whether a looter would find anything. Suppressed handles and fake items do not count.
bool UInventoryComponent::IsEmpty() const
{
    const FInventoryStorageState* Entry = IsReady() ? GetStorage() : nullptr;
    if (!Entry)
    {
        return true;
    }
    const auto& Suppressed = InventorySystem->GetPersistentData().SuppressedItemHandles;
    for (FItemHandle Handle : Entry->ItemHandles)
    {
        const UItemBaseDataAsset* Item = Handle >= 0 && std::ranges::count(Suppressed, Handle) == 0 ? AssetOf(Handle) : nullptr;
        if (!Item || Item->CheckItemProperty(EItemProperty::IsFake))
        {
            continue;
        }
        // An item is passed over only if GetItemToLoot would give nothing for it: its type breaks,
        // it is not jewellery and it has no broken version.
        if (BrokenLootItemTypes.empty() || !BrokenLootItemTypes.contains(Item->ItemType) || !Item->IsNotJewellery() || Item->BrokenItem)
        {
            return false;
        }
    }
    // Nothing was found, but an inventory other than the player's is called empty only after its
    // loot was generated, since it may still be filled before that.
    return bIsPlayerInventory || (Entry->StateFlags & StorageFlagLootGenerated);
}

bool UInventoryComponent::CanBeLooted() const { return ItemStats::IsLootingEnabled(this); }

// Puts the merchant's stock into the inventory for a trade and remembers it in ShopItems. The
// trade bookings keep that map up to date, and RemoveShopItemsFromInventory uses it to take the
// stock out again. The flag keeps a second call from adding the stock twice.
void UInventoryComponent::AddShopItemsToInventory()
{
    const FGameplayTag Merchant = GetMerchantTag();
    if (bShopItemsAdded || !Merchant.IsValid() || !InventorySystem)
    {
        return;
    }
    ShopItems = InventorySystem->BuildMerchantStock(*this);
    if (InventorySystem->IsNewGamePlusItemReplacementActive())
    {
        FShopState& Shop = InventorySystem->FindOrAddShop(Merchant);
        std::map<FItemHandle, int32> Rebuilt;
        for (const auto& [Handle, Quantity] : ShopItems)
        {
            // Splits each stock entry. With 5 units in stock and 2 recorded as sold by the player,
            // 2 keep their handle and 3 take the replacement handle, while the recorded count
            // drops to 0.
            int32 Kept = 0;
            for (size_t Index = 0; Index < Shop.SoldItemHandles.size() && Index < Shop.SoldItemCounts.size(); ++Index)
            {
                if (Shop.SoldItemHandles[Index] == Handle)
                {
                    // The player's own sold units keep their handle, up to the recorded count (used up here).
                    Kept = std::clamp(Shop.SoldItemCounts[Index], 0, Quantity);
                    Shop.SoldItemCounts[Index] -= Kept;
                    break;
                }
            }
            if (Kept > 0)
            {
                Rebuilt[Handle] += Kept;
            }
            if (Quantity - Kept > 0)
            {
                Rebuilt[InventorySystem->GetNewGamePlusVersionHandle(Handle)] += Quantity - Kept;
            }
        }
        ShopItems = std::move(Rebuilt);
    }
    // Set before the items go in, so that it is already in place for anything that reads it during
    // the add.
    InventorySystem->SetCurrentMerchantTag(Merchant);
    AddItems(ShopItems, false);
    bShopItemsAdded = true;
}

void UInventoryComponent::RemoveShopItemsFromInventory()
{
    if (!bShopItemsAdded)
    {
        return;
    }
    // Cleared first, so that a call made while the units are being removed returns at once.
    bShopItemsAdded = false;
    // Each entry's units still held go, at most its stock count: a partial removal never leaves the stock behind for
    // the next trade to add again.
    for (const auto& [Handle, Quantity] : ShopItems)
    {
        // With 5 in stock and 3 held, 3 go. With 3 in stock and 7 held, 3 go and the other 4
        // remain, as they were not part of the stock.
        const int32 Held = std::min(Quantity, GetItemQuantity(Handle, false));
        if (Held > 0)
        {
            RemoveItem(Handle, Held);
        }
    }
    if (InventorySystem)
    {
        InventorySystem->SetCurrentMerchantTag(FGameplayTag());
    }
    ShopItems.clear();
}

// Books units that come to the merchant. They first cancel earlier purchases of the same item, and
// only the rest is recorded as sold and returned. With 3 bought before and 5 brought in, the
// bought count drops to 0, 2 are recorded as sold and 2 is returned. Quantity must not be
// negative, or the bounds of the clamp would cross.
int32 UInventoryComponent::BookTradeIn(FItemHandle Handle, int32 Quantity)
{
    // The units join the stock record, so that they leave the inventory with the stock when the
    // trade ends.
    ShopItems[Handle] += Quantity;
    FShopState& Shop = InventorySystem->FindOrAddShop(GetMerchantTag());
    const UItemBaseDataAsset* Item = AssetOf(Handle);
    if (!Item)
    {
        return Quantity;
    }
    if (Item->ItemType == EItemType::Currency)
    {
        Shop.CurrencyDelta += Quantity;
        return Quantity;
    }
    int32 Rest = Quantity;
    const int32 IdIndex = InventorySystem->GetPersistentData().FindItemId(Item->ItemID);
    for (size_t Index = 0; Index < Shop.BoughtItemIds.size() && Index < Shop.BoughtItemCounts.size(); ++Index)
    {
        // Purchases are matched by item id, so a unit of another level cancels them too. Sold
        // units are recorded by handle and keep their level.
        if (Shop.BoughtItemIds[Index] == IdIndex)
        {
            const int32 Absorbed = std::clamp(Shop.BoughtItemCounts[Index], 0, Rest);
            Shop.BoughtItemCounts[Index] -= Absorbed;
            Rest -= Absorbed;
            break;
        }
    }
    if (Rest > 0)
    {
        auto Sold = std::ranges::find(Shop.SoldItemHandles, Handle);
        if (Sold == Shop.SoldItemHandles.end())
        {
            Shop.SoldItemHandles.push_back(Handle);
            // Handles and counts are parallel lists, so the counts grow with the handles and the
            // new one starts at 0. Sold is taken anew afterwards, because the push may have moved
            // the elements.
            Shop.SoldItemCounts.resize(Shop.SoldItemHandles.size(), 0);
            Sold = Shop.SoldItemHandles.end() - 1;
        }
        Shop.SoldItemCounts[size_t(Sold - Shop.SoldItemHandles.begin())] += Rest;
    }
    return Rest;
}

// The reverse of BookTradeIn: units that leave the merchant first use up those sold to him under
// the same handle, and the rest counts as bought. With 2 sold before and 5 taken, the sold count
// drops to 0, 3 are recorded as bought and 3 is returned.
int32 UInventoryComponent::BookTradeOut(FItemHandle Handle, int32 Quantity)
{
    // Units that were not part of the stock have no entry, and none is created for them.
    if (const auto Stock = ShopItems.find(Handle); Stock != ShopItems.end())
    {
        Stock->second -= Quantity;
    }
    FShopState& Shop = InventorySystem->FindOrAddShop(GetMerchantTag());
    const UItemBaseDataAsset* Item = AssetOf(Handle);
    if (!Item)
    {
        return Quantity;
    }
    if (Item->ItemType == EItemType::Currency)
    {
        Shop.CurrencyDelta -= Quantity;
        return Quantity;
    }
    int32 Excess = Quantity;
    const auto Sold = std::ranges::find(Shop.SoldItemHandles, Handle);
    // The counts may be shorter than the handles. A handle without a count covers nothing.
    if (Sold != Shop.SoldItemHandles.end() && size_t(Sold - Shop.SoldItemHandles.begin()) < Shop.SoldItemCounts.size())
    {
        int32& Count = Shop.SoldItemCounts[size_t(Sold - Shop.SoldItemHandles.begin())];
        const int32 Covered = std::clamp(Count, 0, Excess);
        Count -= Covered;
        Excess -= Covered;
    }
    if (Excess > 0)
    {
        // Recorded by item id without the level, the way BookTradeIn looks purchases up.
        const int32 IdIndex = InventorySystem->GetPersistentData().FindItemId(Item->ItemID);
        auto Bought = std::ranges::find(Shop.BoughtItemIds, IdIndex);
        if (Bought == Shop.BoughtItemIds.end())
        {
            Shop.BoughtItemIds.push_back(IdIndex);
            Shop.BoughtItemCounts.resize(Shop.BoughtItemIds.size(), 0);
            Bought = Shop.BoughtItemIds.end() - 1;
        }
        Shop.BoughtItemCounts[size_t(Bought - Shop.BoughtItemIds.begin())] += Excess;
    }
    return Excess;
}

bool UInventorySubsystem::IsShop(FGameplayTag MerchantTag) const { return MerchantTag.IsValid() && LoadedShops && LoadedShops->StoresMap.contains(MerchantTag); }

// Keys and states are parallel lists. A merchant without a state is appended to both, with its
// position as ShopIndex: the first gets 0, the third 2. The returned reference points into the
// list, and a later call that adds a shop may move its elements, so it should not be kept.
FShopState& UInventorySubsystem::FindOrAddShop(FGameplayTag MerchantTag)
{
    const FName Key = MerchantTag.GetTagName();
    const auto Found = std::ranges::find(PersistentData.ShopKeys, Key);
    if (Found != PersistentData.ShopKeys.end() && size_t(Found - PersistentData.ShopKeys.begin()) < PersistentData.ShopStates.size())
    {
        return PersistentData.ShopStates[size_t(Found - PersistentData.ShopKeys.begin())];
    }
    PersistentData.ShopKeys.push_back(Key);
    PersistentData.ShopStates.resize(PersistentData.ShopKeys.size());
    PersistentData.ShopStates.back().ShopIndex = int32(PersistentData.ShopStates.size()) - 1;
    return PersistentData.ShopStates.back();
}
