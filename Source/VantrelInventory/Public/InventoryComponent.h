#pragma once
// The inventory of an actor: every character, container, merchant and chest carries one. It keeps no items of its
// own: its contents are the inventory service's storage entry of its storage id (the owner's persistent id), so
// they outlive the actor and are saved with the game. The component fills the entry once from its authored
// defaults, adds, removes and counts items with the weight limit, equips items into the slots of several loadouts,
// and raises its events inside the operation that causes them, after the state has changed. Game thread only.
#include "InventoryPersistentData.h"
#include "InventoryTypes.h"
#include "Object/ObjectPathLess.h"
#include "Interfaces/InventoryLevelProvider.h"
#include "Items/ItemTypes.h"
#include "Loot/LootTypes.h"
#include "QuestRewardTypes.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

class UAbilitySystemComponent;
class UInventorySubsystem;
class UItemBaseDataAsset;
class ULootTableDataAsset;
class UPersistencyComponent;


class UInventoryComponent : public UActorComponent
{
    QS_CLASS(UInventoryComponent, UActorComponent)
public:
    UInventoryComponent();

    // --- authored ---
    // Starting items: each key is added once with the entry's quantity at the entry's level.
    std::map<UItemBaseDataAsset*, FInventoryItem, FObjectPathLess> InventoryItems;
    // The slots this inventory has (the keys) with an optional default item each.
    std::map<EEquipmentSlotType, UItemBaseDataAsset*> EquipmentSlots;
    // Base carry limit in weight units; 0 or less: no limit.
    float WeightLimit = 0.0f;
    ULootTableDataAsset* LootTable = nullptr;
    std::vector<FLootTableItemConfig> AdditionalLoot;
    std::map<FName, bool> LootTableOptions;
    std::set<EItemRarityType> LootTableEquipmentRarityOverride;
    FGameplayTag LootRegionOverride;
    // The component may run without a storage id, on a private entry.
    bool bUseFallbackInventory = false;
    // How the focus shows the inventory as loot; a dead owner's focus state is this plus 1.
    uint8 LootState = 0;

    // --- events ---
    TMulticastDelegate<void(EEquipmentSlotType, FItemHandle)> OnItemEquippedBP;
    TMulticastDelegate<void()> OnPostGameReady;
    TMulticastDelegate<void(UObject*)> OnReadableUsed;
    TMulticastDelegate<void(UObject*)> OnCharDevItemUsed;
    TMulticastDelegate<void()> OnInventoryContentsChanged;
    TMulticastDelegate<void(FItemHandle, UInventoryComponent*)> OnInventorySold;
    TMulticastDelegate<void(UItemBaseDataAsset*, int32)> OnItemRemoved;
    TMulticastDelegate<void(bool)> OnWeightExceededChanged;
    TMulticastDelegate<void()> OnActiveLoadoutChanged;
    TMulticastDelegate<void(EEquipmentSlotType, FItemHandle)> OnItemEquippedNative;
    TMulticastDelegate<void(EEquipmentSlotType, FItemHandle)> OnItemUnequippedNative;
    TMulticastDelegate<void(EEquipmentSlotType, FItemHandle, FItemHandle)> OnEquipmentSlotChangedNative;
    TMulticastDelegate<void()> OnPostGameReadyNative;
    TMulticastDelegate<void(FItemHandle, int32)> OnItemAddedNative;
    TMulticastDelegate<void(FItemHandle, int32)> OnItemRemovedNative;
    TMulticastDelegate<void(FItemHandle)> OnItemUsedNative;

    // Set by the player character when it creates its inventory: new-item marks, removal records, lock toasts.
    bool bIsPlayerInventory = false;

    // --- life cycle ---
    void OnRegister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // Runs the start-up fill and raises the ready events.
    virtual void HandlePostGameReady();
    // The start-up fill, once: binds the storage entry, then adds the default items and equips the default slots
    // unless the entry came from a save (whose equipment is applied again instead). The owner's set-up may run it
    // before the ready event does.
    void InitializeInventoryItems();
    // The owner's persistent id: its persistency component's, else its persistent-id provider's; 0 without either.
    virtual uint32 GetStorageId() const;
    virtual bool RequiresPersistency() const { return true; }
    // Started, and bound to a storage entry.
    bool IsReady() const { return bInitialized && !bInvalidStorage; }
    bool IsWeightExceeded() const { return bWeightExceeded; }
    // The entry the item walks see: the service's entry of the id, else the fallback entry; null without either.
    FInventoryStorageState* GetStorage() const;

    // --- items ---
    // Failure for quantity <= 0 or an unusable handle, NotEnoughSpace over the weight limit, else Success.
    EInventoryResult TryAddItem(FItemHandle ItemHandle, int32 Quantity, bool bSkipNewItemCheck);
    EInventoryResult TryAddItemChecked(FItemHandle ItemHandle, int32 Quantity, bool bSkipNewItemCheck);
    // Adds every entry: Failure (nothing added) for an unusable handle or a quantity below 0, NotEnoughSpace (nothing
    // added) over the weight limit, else Success with one contents event for the batch. A quantity of 0 adds nothing.
    virtual EInventoryResult AddItems(const std::map<FItemHandle, int32>& Items, bool bSkipNewItemCheck);
    EInventoryResult RemoveItem(FItemHandle ItemHandle, int32 Quantity);
    // Success, ItemsNotFound or NotEnoughItems; nothing is removed unless every entry can be.
    virtual EInventoryResult RemoveItems(const std::map<FItemHandle, int32>& Items);
    EInventoryResult HasItem(FItemHandle ItemHandle, int32 RequiredQuantity, bool bMatchAssetOnly) const;
    int32 GetItemQuantity(FItemHandle Item, bool bMatchAssetOnly) const;
    // The first stack holding the asset at any level, or InvalidItemHandle.
    virtual FItemHandle GetHandleForAssetInInventory(const UItemBaseDataAsset* Item) const;
    // Visits every live stack in stack order with (item, quantity, level).
    void ForEachItem(const std::function<void(UItemBaseDataAsset&, int32, uint8)>& Visitor) const;
    std::vector<FInventoryItem> GetCurrentItems() const;
    void AddItemInternal(FItemHandle Handle, int32 Quantity, bool bSilent, bool bSkipNewItemCheck);
    void RemoveItemInternal(FItemHandle Handle, int32 Quantity);
    void NotifyReadableUsed(UObject* Readable);

    // Coins go as the currency's item.
    virtual void AddCurrencies(const std::map<ECurrencyType, int32>& Currencies);
    // Success or NotEnoughCurrency.
    virtual EInventoryResult RemoveCurrencies(const std::map<ECurrencyType, int32>& Currencies);
    int32 GetCurrencyAmount(ECurrencyType Currency) const;

    // --- weight ---
    // WeightLimit plus the owner's carry capacity modifier (WeightLimit itself when 0 or less).
    float GetWeightLimit() const;
    bool HasWeightLimit() const { return GetWeightLimit() > 0.0f; }
    float GetCurrentWeight() const;
    bool HasWeightlessJunk() const;
    bool CanExceedWeightLimit() const;
    bool WouldExceedWeightLimit(float ExtraWeight) const;
    int32 GetQuantityFittingInWeightLimit(FItemHandle ItemHandle, int32 Quantity) const;
    int32 GetFittingQuantityInQuantityLimit(FItemHandle ItemHandle, int32 DesiredQuantity) const { return DesiredQuantity; }
    void UpdateOverweightState();
    UAbilitySystemComponent* GetOwnerAbilitySystemComponent() const;

    // --- equipment ---
    EInventoryResult TryEquipItem(FItemHandle ItemHandle, bool bUnequipIfAlreadyEquipped, bool bAllLoadouts);
    EInventoryResult TryEquipItemInSlot(FItemHandle ItemHandle, EEquipmentSlotType Slot, bool bUnequipIfAlreadyEquipped, bool bAllLoadouts);
    EInventoryResult TryAddAndEquipItem(FItemHandle ItemHandle, bool bSkipNewItemCheck, bool bAllLoadouts);
    // Failure for a slot the inventory does not have; the slot becomes explicitly empty.
    virtual EInventoryResult UnequipItem(EEquipmentSlotType FromSlot, bool bAllLoadouts);
    // UnequipItem unless equipment is locked (then the lock toast and Failure).
    EInventoryResult RequestItemUnequip(EEquipmentSlotType FromSlot, bool bAllLoadouts);
    // The slot becomes unset and borrows from the other loadouts again.
    virtual EInventoryResult CleanEquipmentSlot(EEquipmentSlotType FromSlot, bool bAllLoadouts);
    // Puts a held item into the slot (TryEquipItemInSlot without taking it off).
    virtual void EquipItem(FItemHandle Item, EEquipmentSlotType Slot);
    // Equips, slot by slot, the item the inventory service shows in the slot of this inventory's stored inventory.
    void EquipDefaultItemsPerSlot();
    FItemHandle GetEquippedItem(EEquipmentSlotType InSlot, int32 PrimaryLoadout, bool bSearchAllLoadouts) const;
    FItemHandle GetEquippedHandle(EEquipmentSlotType Slot, int32 LoadoutIndex, bool bSearchAll) const;
    bool IsItemEquipped(FItemHandle ItemHandle, int32 LoadoutIndex) const;
    bool IsItemEquippedAtAnyLevel(FItemHandle ItemHandle, int32 LoadoutIndex) const;
    std::vector<EEquipmentSlotType> GetValidEquipmentSlotsForItem(FItemHandle Item) const;
    EInventoryResult GetValidEquipmentSlots(FItemHandle Handle, std::vector<EEquipmentSlotType>& OutSlots) const;
    int32 GetNumLoadouts() const;
    int32 GetActiveLoadoutIndex() const;
    // Refused (with a log line) below 0 or above 255.
    void SetActiveLoadout(int32 LoadoutIndex);
    void SwitchLoadout(int32 NewIndex, uint32 FromStorageId, uint32 ToStorageId);
    void SetEquipmentSlot(EEquipmentSlotType Slot, FItemHandle Handle, bool bAllLoadouts, bool bSkipOld);
    void CacheLoadouts();
    void RestoreLoadoutsFromCache();
    bool CanChangeEquipment(FItemHandle Item) const;
    void ShowEquipmentChangeLockedToast() const;

    // The seed of loot rolled for this inventory: the service's loot seed, combined with the storage id, then with
    // the salt (quest rewards, level rolls, broken loot and shops use 0).
    uint32 GetLootSeed(uint32 Salt) const;

    // --- item use, upgrades, levels ---
    // Uses a held item: equippable items are equipped or taken off, others applied and (when single-use) consumed.
    EInventoryResult UseItem(FItemHandle ItemHandle);
    // Raises one unit to min(TargetLevel, the cap) at the smith OtherInventoryComponent, who is paid; every check
    // (coins, the unit's removal and re-adding) runs before anything changes, so a refusal changes nothing.
    EInventoryResult UpgradeItem(UInventoryComponent* OtherInventoryComponent, FItemHandle ItemHandle, int32 TargetLevel, FItemHandle& OutUpgradedHandle,
                                 bool bCapToOwnerLevel);
    // Gives every level-0 stack of a levelled item its rolled level, replacing the handle in the stacks and loadouts.
    void RollMissingItemLevels(FInventoryStorageState* Entry);
    void MarkItemAsNew(FItemHandle Handle);
    bool IsItemConsideredNew(FItemHandle ItemHandle) const;
    void NotifyNewItemViewed(FItemHandle InHandle);
    int32 GetSkillBookItemCount() const;
    // The owner's levels through its level-provider interface; 0 when it has none.
    int32 GetOwnerLevel() const;
    int32 GetLootBaseLevel(EInventoryType InventoryType) const;
    int32 GetRegionLevel() const;

    // --- currency ---
    // Adds the quantity as the currency's item (no weight check); Success.
    EInventoryResult AddCurrency(ECurrencyType Currency, int32 Quantity);
    int32 GetCurrencyQuantity(ECurrencyType Type) const { return GetCurrencyAmount(Type); }
    bool HasEnoughCurrency(ECurrencyType Type, int64 Amount) const { return GetCurrencyAmount(Type) >= Amount; }
    // Success, or NotEnoughCurrency with nothing removed.
    EInventoryResult RemoveCurrency(ECurrencyType Type, int32 Amount);
    // Whether AddItems would accept the batch, and RemoveItems would (Success or the refusal), changing nothing.
    EInventoryResult CanAddItems(const std::map<FItemHandle, int32>& Items, float ExtraFreedWeight = 0.0f) const;
    EInventoryResult CanRemoveItems(const std::map<FItemHandle, int32>& Items) const;

    // --- loot ---
    // Rolls the loot once per playthrough (the flag is saved with the entry) and commits it.
    void GenerateAndCommitLoot(ELootGenerationSource GenerationSource);
    // A corpse's worn gear breaks: decides which item types are turned into their broken versions.
    void GenerateBrokenLoot();
    // What a looter receives for the handle: its broken version (level 0), nothing (-1) for a type turned away
    // without one, else the handle itself.
    FItemHandle GetItemToLoot(FItemHandle ItemHandle) const;
    bool IsEmpty() const;
    bool CanBeLooted() const;
    // LootRegionOverride, else the region the owner stands in.
    FGameplayTag GetLootRegion() const;
    // The first tag of the owner's quest component; no tag without one.
    FGameplayTag GetMerchantTag() const;
    // Puts the merchant's stock in for a trade, and takes it out again.
    void AddShopItemsToInventory();
    void RemoveShopItemsFromInventory();
    bool AreShopItemsAdded() const { return bShopItemsAdded; }
    const std::map<FItemHandle, int32>& GetShopItems() const { return ShopItems; }
    const std::map<FItemHandle, int32>& GetGeneratedLoot() const { return GeneratedLoot; }
    std::set<EItemType> BrokenLootItemTypes;

    // Not reflected: the effects each equipped item applied, by item handle (removed exactly on unequip).
    std::multimap<FItemHandle, FActiveGameplayEffectHandle> ItemEffectHandles;
    // Not reflected: above 0 while a garment puts its effects on or takes them off. A proficiency those effects
    // grant is not answered by putting the garments on again, which would start the same change over.
    int32 GarmentEffectChanges = 0;

protected:
    void ResolveStorage();
    void WriteSlot(FInventoryLoadout& Loadout, EEquipmentSlotType Slot, FItemHandle Handle) const;
    FInventoryStorageState* GetEntry() const;
    UItemBaseDataAsset* AssetOf(FItemHandle Handle) const;
    void FreeStack(FInventoryStorageState& State, size_t Stack);
    void ReapplyEquippedItems();
    // Takes each worn garment's clothing effect off and puts it on again, so that its penalty follows the owner's
    // proficiencies.
    void OnProficiencyChanged();
    // The merchant's bookkeeping of units entering (selling) or leaving (buying); answers the units it did not absorb.
    int32 BookTradeIn(FItemHandle Handle, int32 Quantity);
    int32 BookTradeOut(FItemHandle Handle, int32 Quantity);

    std::map<FItemHandle, int32> GeneratedLoot;
    std::map<FItemHandle, int32> ShopItems;
    bool bBrokenLootGenerated = false;
    bool bShopItemsAdded = false;

    UPersistencyComponent* PersistencyComponent = nullptr;
    UInventorySubsystem* InventorySystem = nullptr;
    bool bWeightExceeded = false;
    bool bGameReady = false;
    std::unique_ptr<FInventoryStorageState> FallbackStorage;
    FDelegateHandle SaveReadyHandle;
    FDelegateHandle CarryWeightHandle;
    FDelegateHandle WeightlessJunkHandle;
    FDelegateHandle ProficiencyHandle;
    TWeakObjectPtr<UAbilitySystemComponent> SubscribedAbilities;
    bool bStorageResolved = false;
    bool bStorageRestored = false;
    bool bDefaultItemsAdded = false;
    bool bInitialized = false;
    bool bInvalidStorage = false;
};

// Shows another inventory's entry: the storage id its owner hands it.
class UInventoryComponent_Proxy : public UInventoryComponent
{
    QS_CLASS(UInventoryComponent_Proxy, UInventoryComponent)
public:
    UInventoryComponent_Proxy() { bUseFallbackInventory = true; }
    uint32 GetStorageId() const override { return uint32(ProxyStorageId); }
    bool RequiresPersistency() const override { return false; }
    int32 ProxyStorageId = 0;
};
