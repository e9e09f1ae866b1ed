#pragma once
// The game-wide inventory service (one per game instance): the catalogue of item records by identifier, the
// item handles that stand for an item at a level, the game-wide tables every inventory needs, and the persistent
// record in which every inventory's contents live. Game thread only.
#include "InventoryPersistentData.h"
#include "InventoryTypes.h"
#include "Interfaces/LootGenerationInterface.h"
#include "Interfaces/NotificationItemSource.h"
#include "QuestRewardTypes.h"
#include "SaveGameInterface.h"
#include "Content/DataTable.h"
#include "Core/Color.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

class UAnimInstance;
class UCurveFloat;
class UCurveTable;
class UInventoryComponent;
class UItemBaseDataAsset;
class UItemScalingCostDataAsset;
class UItemUpgradeCostDataAsset;
class ULootRarityPoolsDataAsset;
class UStoresContainerDataAsset;
class FRandomStream;
struct FRandomizedItemSet;
struct FRandomizedItemGroup;
struct FRandomizedItem;
struct FRandomizedItemFactsConfig;

QS_ENUM(EEquipmentLockType, uint8, None = 0, Generic = 1, Combat = 2)
QS_ENUM(EInventoryFunctionalityType, uint8, Drop = 0, Use = 1, EquipUnequip = 2)
QS_ENUM(ESpecialInventoryType, uint8, None = 0, PlayerStorage = 1)

struct FCurrencyRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FCurrencyRow, FTableRowBase)
    ECurrencyType CurrencyType = ECurrencyType::Coin;
    UItemBaseDataAsset* CurrencyItem = nullptr;
};

struct FItemRarityRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FItemRarityRow, FTableRowBase)
    EItemRarityType RarityType = EItemRarityType::None;
    FText RarityName;
    FLinearColor RarityTextColor;
    FLinearColor RarityOverlayColor;
    FLinearColor RarityTooltipOverlayColor;
    TSoftObjectPtr<UObject> GridBackground;
    UObject* TooltipMaterial = nullptr;
};

struct FQuestCurrencyTransactionRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FQuestCurrencyTransactionRow, FTableRowBase)
    EQuestCurrencyTransactionType CurrencyTransaction = EQuestCurrencyTransactionType::None;
    int32 Amount = 0;
};

struct FNewGamePlusItemReplacementRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FNewGamePlusItemReplacementRow, FTableRowBase)
    FName ItemIDNormal;
    FName ItemIDNewGamePlus;
};

class UInventorySubsystem : public UGameInstanceSubsystem, public ISaveGameInterface, public ILootGenerationInterface, public INotificationItemSource
{
    QS_CLASS(UInventorySubsystem, UGameInstanceSubsystem)
public:
    UInventorySubsystem();
    QS_NONCOPYABLE(UInventorySubsystem)

    // The service of the context object's game instance; null without one.
    static UInventorySubsystem* Get(const UObject* WorldContextObject);

    // Loads the settings' tables and assets synchronously and starts the catalogue's loads (they complete on later
    // frames, in any order).
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // Start of a playthrough (before a load): a fresh record with a new loot seed; registers the savable and the
    // loot generator.
    virtual void ResetPersistentData();
    // End of a playthrough: the pair of ResetPersistentData.
    virtual void OnEndPlay();

    // --- items and handles ---
    // The record of an identifier: cached, else already in memory (no load is started), else none, remembered for
    // the run.
    UItemBaseDataAsset* GetItemDataById(FName ItemId);
    // The asset and level of a handle; none and 0 for a handle out of range.
    UItemBaseDataAsset* GetAssetForItem(FItemHandle Handle, uint8& OutLevel);
    UItemBaseDataAsset* GetAssetForItem(FItemHandle Handle);
    uint8 GetLevelForHandle(FItemHandle Handle) const;
    int32 FindOrAddItemId(FName ItemId) { return PersistentData.FindOrAddItemId(ItemId); }
    FItemHandle FindOrAddHandle(int32 ItemIdIndex, uint8 Level) { return PersistentData.FindOrAddHandle(ItemIdIndex, Level); }
    // In range of the handle table and not naming an identifier known to be missing.
    bool IsHandleUsable(FItemHandle Handle) const;
    bool IsItemIdMissing(FName ItemId) const { return MissingItemIds.contains(ItemId); }
    FItemHandle GetTorchItem();
    FItemRarityRow GetRarityData(EItemRarityType InType) const;
    bool DoItemIDsMatch(FName LHS, FName RHS) const;
    bool IsItemNewGamePlusVersion(FItemHandle ItemHandle) const;
    bool IsQuestItem(FItemHandle ItemHandle);
    // Items out of play for good (the catalysts of an ended speaking with the dead): never offered again. Kept in
    // memory only and emptied at the start of a playthrough; their owners exclude them again after a load.
    bool IsItemExcluded(FItemHandle ItemHandle) const { return ItemHandle >= 0 && ExcludedItems.contains(ItemHandle); }
    // A handle once; negative handles are ignored.
    void AddExcludedItem(FItemHandle ItemHandle);
    UItemBaseDataAsset* GetReplacementItem(UItemBaseDataAsset* Item);
    FItemHandle GetNewGamePlusVersionHandle(FItemHandle Handle);

    // --- what the cost rules and the inventories read ---
    const UItemScalingCostDataAsset* GetItemScalingCostData() const { return LoadedItemScalingCostData; }
    const UItemUpgradeCostDataAsset* GetItemUpgradeCostData() const { return LoadedItemUpgradeCostData; }
    // The player's price multipliers: the first local player's character's "HumanSellStorePricesMultiplier" (bSell)
    // or "HumanBuyStorePricesMultiplier"; 1 without a player, a component or the attribute.
    virtual float GetPlayerBuySellItemMultiplier(bool bSell) const;
    float GetPlayerBuyPriceMultiplier() const { return GetPlayerBuySellItemMultiplier(false); }
    float GetPlayerSellPriceMultiplier() const { return GetPlayerBuySellItemMultiplier(true); }
    const std::vector<EEquipmentLockType>& GetEquipmentLocks() const { return EquipmentLocks; }
    void AddEquipmentLock(EEquipmentLockType Lock) { EquipmentLocks.push_back(Lock); }
    void RemoveEquipmentLock(EEquipmentLockType Lock);
    // The player character's inventory: the first local player's pawn's first inventory component.
    static UInventoryComponent* GetPlayerInventoryComponent(const UObject* WorldContextObject);

    FInventoryPersistentData& GetPersistentData() { return PersistentData; }
    const FInventoryPersistentData& GetPersistentData() const { return PersistentData; }
    // One line per stack (identifier, level, quantity), then the equipped slots of the active loadout and the coins.
    std::vector<FString> DescribeInventory(const UInventoryComponent& Inventory);

    // Exchanges what two storages hold (items, loadouts, marks), each keeping its id, then raises
    // OnStoragesSwappedNative with both ids. Ids of 0 are refused.
    bool SwapStorages(int32 StorageIdA, int32 StorageIdB);
    TMulticastDelegate<void(int32, int32)> OnStoragesSwappedNative;
    // Items moved between two storages by a quest (source id, destination id), raised by the mover.
    TMulticastDelegate<void(int32, int32)> OnStorageItemsTransferredNative;
    // Changes the stack of the handle in the stored record of a storage whose inventory is not loaded: a positive
    // delta adds to it (the record is made when the id has none), a negative one takes from it and frees the stack
    // (and the loadout slots showing it) at 0; a stack never goes below 0. False for id 0, an invalid handle, a delta
    // of 0 or nothing to take.
    bool ChangeStoredItemQuantity(int32 StorageId, FItemHandle Handle, int32 Delta);

    // --- stored inventories by stub (a stub's id is its storage id) ---
    virtual bool HasStoredInventory(uint32 StubId) const;
    virtual int32 GetNumLoadouts(uint32 StubId) const;
    virtual int32 GetCurrentLoadoutIndex(uint32 StubId) const;
    virtual bool IsSlotOccupied(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot) const;
    // Writes an item index into a slot of a loadout: -1 empty, -2 cleaned for an appearance.
    virtual void SetSlotItemIndex(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot, int32 ItemIndex);
    // The item the stored inventory shows in the slot (InvalidItemHandle for none).
    virtual FItemHandle GetDefaultItemForSlot(uint32 StorageId, EEquipmentSlotType Slot) const;
    // Filling a stub's stored inventory: a new, empty one (replacing what the id held); a quantity of an item added to
    // its stacks; an item written into a slot of its current loadout. The last two refuse an id without a stored
    // inventory, an invalid handle and (adding) a quantity below 1.
    virtual void CreateStoredInventory(uint32 StubId);
    virtual void AddToStoredInventory(uint32 StubId, FItemHandle Item, int32 Quantity);
    virtual void EquipInStoredInventory(uint32 StubId, EEquipmentSlotType Slot, FItemHandle Item);

    // The handle of the item at the level (InvalidItemHandle for no item).
    virtual FItemHandle GetItemHandle(const UItemBaseDataAsset* Item, uint8 Level) const;
    // The New Game+ replacement of an item (the same item when it has none), by handle and by asset.
    virtual FItemHandle GetNewGamePlusItemHandle(FItemHandle Handle) const;
    virtual const UItemBaseDataAsset* GetNewGamePlusItemAsset(const UItemBaseDataAsset* Item) const;
    // Coins paid for a quest transaction of that size (0 when the table has no entry).
    virtual int32 GetQuestCurrencyAmount(EQuestCurrencyTransactionType Size) const;
    // The handle (level 0) of the item that stands for the currency; -1 without a row.
    FItemHandle GetCurrencyItemHandle(ECurrencyType Currency) const override;
    // The ItemName of the handle's asset; false for a handle of no asset.
    bool FindItemDisplayName(FItemHandle ItemHandle, FText& OutName) const override;
    // The run's seed of loot rolls. The saved seed is the game's answer; virtual so that a test can fix the rolls.
    virtual uint32 GetLootSeed() const { return uint32(PersistentData.LootSeed); }

    // --- ISaveGameInterface ---
    UObject* _getUObject() const override { return const_cast<UInventorySubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingInventory; }
    bool Save(SaveArchiveBase& Archive) override;
    // Reads into a fresh record, kept only when it read cleanly; then resolves every identifier once.
    bool Load(SaveArchiveBase& Archive) override;

    // Registered loot generators (this service among them during a playthrough).
    const std::vector<ILootGenerationInterface*>& GetLootGenerators() const { return LootGenerators; }
    // Adds a generator once, after those already listed; the pair takes it out again.
    void RegisterLootGenerator(ILootGenerationInterface* Generator);
    void UnregisterLootGenerator(ILootGenerationInterface* Generator) { std::erase(LootGenerators, Generator); }

    // --- loot roll ---
    // The seed of every roll for a storage: e = S ^ (I + K + (S << 6) + (S >> 2)), seed = e ^ (t + K + (e << 6) +
    // (e >> 2)) on unsigned 32 bits, K = 0x9E3779B9, S the loot seed, I the storage id, t the salt.
    static uint32 MakeRollSeed(uint32 LootSeed, uint32 StorageId, uint32 Salt);
    uint32 GetRollSeed(uint32 StorageId, uint32 Salt) const { return MakeRollSeed(GetLootSeed(), StorageId, Salt); }
    // Rolls the record's table chain into its output. Two streams, both seeded with the roll seed of the storage id:
    // the decision stream draws, in this order, for each table from the child up and each set of its level set: the
    // set chance, the pick count, one fraction per group pick; then the currency chance and amount, then for each
    // additional entry its spawn chance. The yield stream draws, for each group pick in that order: the level roll
    // of each candidate, the weighted pick and the pity pick (when there are pity candidates), the own-gear chance
    // (when it applies) and the quantity; additional entries draw their quantity from it.
    void GenerateItemLoot(FLootGenerationData& GenerationData) override;
    // The level of a new instance of the item for an owner of that base level (0 for items without levels).
    uint8 RollItemLevel(const UObject* WorldContextObject, const UItemBaseDataAsset* Item, int32 BaseLevel, FRandomStream& Stream);
    // The counter of the rarity, -1 when it has none.
    float GetPityCounterForRarity(EItemRarityType RarityType) const;
    float GetUpgradePityCounter() const { return PersistentData.UpgradePityCounter; }
    // After every pick: the pity counters and the level cooldown.
    void HandleItemSpawned(const UItemBaseDataAsset* Item, FName RegionName, int32 ItemLevel);
    // The item would be better than what the player wears in its slots (also without a player or a component).
    bool IsUpgradeForPlayer(const UItemBaseDataAsset& Item, int32 Level);
    // The level cap in force: New Game+'s during New Game+.
    int32 GetLevelCap() const;
    void SetLootRarityPools(ULootRarityPoolsDataAsset* Pools) { LoadedLootRarityPoolsDataAsset = Pools; }
    void SetLevelCurves(UCurveFloat* OffsetCurve, UCurveFloat* SpreadCurve)
    {
        LoadedItemLevelOffsetCurve = OffsetCurve;
        LoadedItemLevelSpreadCurve = SpreadCurve;
    }
    void SetPityCurves(UCurveTable* RarityCurves, UCurveTable* UpgradeCurve)
    {
        RarityPityCounterCurves = RarityCurves;
        UpgradePityCounterCurve = UpgradeCurve;
    }

    // --- moves, prices, shops ---
    // Moves n units: the destination receives what the source lets be looted; nothing moves on a refusal.
    EInventoryResult TransferItemInternal(UInventoryComponent* Source, UInventoryComponent* Destination, FItemHandle Handle, int32 Quantity,
                                          bool bSkipNewItemCheck);
    // n times the price the side that gives the good asks (the player's sell price, a merchant's buy price), in 64
    // bits so that a large stack cannot wrap.
    int64 GetTransactionValue(const UInventoryComponent* Inventory, FItemHandle Handle, int32 Quantity) const;
    // The merchant's current stock by handle: the store sets active at the current game time, restocked by their
    // refresh points, less what the player bought, plus what the player sold; empty without a merchant tag, shop data,
    // time service or facts database. Stores the new stock time in the shop record before it rolls.
    virtual void BuildMerchantStock(const UInventoryComponent& MerchantInventory, std::map<FItemHandle, int32>& OutStock);
    std::map<FItemHandle, int32> BuildMerchantStock(const UInventoryComponent& MerchantInventory)
    {
        std::map<FItemHandle, int32> Stock;
        BuildMerchantStock(MerchantInventory, Stock);
        return Stock;
    }
    bool HasShopForMerchant(FGameplayTag MerchantTag) const { return IsShop(MerchantTag); }
    // None when the tag has no entry or no catalogue is loaded.
    class UStoreDataAsset* GetShopDataForMerchant(FGameplayTag MerchantTag) const;
    void SetShops(UStoresContainerDataAsset* Shops) { LoadedShops = Shops; }

    // --- special storages and transfers (every transfer checks its arguments before it changes anything and then
    // broadcasts OnInventoryContentsChanged on the source, then on the destination) ---
    // The registered storage of the type; none (with a log line) when none has been placed.
    UInventoryComponent* GetSpecialStorageComponent(ESpecialInventoryType Type) const;
    // Adds the items of another record's storage (another playthrough's) to a storage of this one, each stack under
    // this record's handle of the same item and level (created when missing). A stack whose handle the other record
    // cannot resolve is skipped; false when the other record has no such storage.
    bool RestoreStorageFromRecord(const FInventoryPersistentData& Record, int32 FromStorageId, int32 ToStorageId);
    UInventoryComponent* GetPlayerStorageComponent() const { return GetSpecialStorageComponent(ESpecialInventoryType::PlayerStorage); }
    // Replaces an earlier storage of the type.
    void RegisterSpecialStorage(ESpecialInventoryType Type, UInventoryComponent* Inventory);
    // The localised text logged for a type that has no storage.
    static FText GetMissingSpecialStorageText(ESpecialInventoryType Type);
    // Looting and Storage move the units, Buy is a purchase, Sell a sale (then OnInventorySold on the source); any
    // other mode is Failure. Failure without events for a missing inventory, a negative handle or a quantity below 1.
    EInventoryResult TransferItem(EInventoryMode InventoryMode, UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory,
                                  FItemHandle ItemHandle, int32 Quantity);
    // Looting only: as much as fits of each stack; NotEnoughSpace once a stack was cut (what moved stays moved).
    EInventoryResult TransferAllItems(EInventoryMode InventoryMode, UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory);
    // Looting only: Success or NotEnoughCurrency.
    EInventoryResult TransferCurrency(EInventoryMode InventoryMode, UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory,
                                      ECurrencyType Currency, int32 Quantity);
    EEquipmentLockType GetEquipmentLockReason() const { return EquipmentLocks.empty() ? EEquipmentLockType::None : EquipmentLocks.front(); }
    bool IsEquipmentChangeLocked() const { return !EquipmentLocks.empty(); }
    bool IsFunctionalityEnabled(EInventoryFunctionalityType Functionality) const;
    void SetFunctionalityEnabled(EInventoryFunctionalityType Functionality, bool bEnabled);

    // --- trade ---
    // Medic mode only: the merchant (source) is paid the service's buy price and the service is used on the buyer.
    EInventoryResult BuyService(EInventoryMode InventoryMode, UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory,
                                FItemHandle ItemHandle);
    // Sells every junk stack the destination can pay for; NotAllItemsSold when a stack was cut, NotEnoughCurrency when
    // nothing sold (or a currency refusal), Failure when the exchange was refused otherwise.
    EInventoryResult SellAllJunk(UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory);
    bool HasAnyJunk(const UInventoryComponent* TargetInventory) const;
    // Units of the exact handle the player sold and may buy back at the sell price; 0 unless the inventory is a shop.
    int32 GetItemBuybackCount(const UInventoryComponent* Inventory, FItemHandle ItemHandle) const;
    void CleanupBuybackCache() { BuybackCounts.clear(); }
    // There is shop data for the merchant.
    virtual bool IsShop(FGameplayTag MerchantTag) const;
    // The shop record of the merchant, created on first use.
    FShopState& FindOrAddShop(FGameplayTag MerchantTag);
    FGameplayTag GetCurrentMerchantTag() const { return CurrentMerchantTag; }
    void SetCurrentMerchantTag(FGameplayTag Tag) { CurrentMerchantTag = Tag; }
    bool IsNewGamePlusItemReplacementActive() const { return IsNewGamePlusRunning() && !NewGamePlusReplacements.empty(); }

private:
    struct FRollContext;
    // Purchase (bSale false) and sale of TransferItem: price checked, buyback booked, units moved, then coin.
    EInventoryResult TradeItem(UInventoryComponent* Source, UInventoryComponent* Destination, FItemHandle Handle, int32 Quantity, bool bSale);
    void RollTable(FRollContext& Roll, const FRandomizedItemSet& Set, int32 CandidateBaseLevel);
    void AddCandidates(FRollContext& Roll, const FRandomizedItemSet& Set, const FRandomizedItemGroup& Group, bool bRarityFilter, int32 BaseLevel,
                       std::vector<struct FLootCandidate>& OutCandidates);
    bool IsEligible(const FRollContext& Roll, const FRandomizedItemGroup& Group, const FRandomizedItem& Entry, bool bRarityFilter) const;
    bool FactsHold(const FRandomizedItemFactsConfig& Facts) const;
    void AddEntry(FRollContext& Roll, const FRandomizedItemSet* Set, UItemBaseDataAsset* Item, int32 Level, int32 MinQuantity, int32 MaxQuantity);
    bool PassesPityTest(const UItemBaseDataAsset& Item, int32 Level);
    void LoadTables(const class UVantrelInventorySettings& Settings);
    void StartCatalogueLoad();
    void OnCatalogueItemLoaded(FPrimaryAssetId Id);
    bool IsNewGamePlusRunning() const;

    FInventoryPersistentData PersistentData;
    std::unordered_map<FName, UItemBaseDataAsset*> LoadedItemMap;
    std::unordered_set<FName> MissingItemIds;
    std::map<ESpecialInventoryType, TWeakObjectPtr<UInventoryComponent>> SpecialInventoryMap;
    UClass* LoadedRenderDollAnimInstance = nullptr;
    UItemScalingCostDataAsset* LoadedItemScalingCostData = nullptr;
    UItemUpgradeCostDataAsset* LoadedItemUpgradeCostData = nullptr;
    UCurveFloat* LoadedItemLevelOffsetCurve = nullptr;
    UCurveFloat* LoadedItemLevelSpreadCurve = nullptr;
    std::vector<ILootGenerationInterface*> LootGenerators;
    std::vector<EEquipmentLockType> EquipmentLocks;
    std::unordered_set<FItemHandle> ExcludedItems;
    std::map<EItemRarityType, FItemRarityRow> ItemRaritiesData;
    std::map<EQuestCurrencyTransactionType, FQuestCurrencyTransactionRow> QuestCurrencyTransactionsMap;
    UDataTable* LoadedNewGamePlusItemReplacementTable = nullptr;
    std::unordered_map<FName, FName> NewGamePlusReplacements;
    std::unordered_set<FName> NewGamePlusItemIds;
    FGameplayTag CurrentMerchantTag;
    UDataTable* LoadedCurrenciesTable = nullptr;
    std::map<ECurrencyType, FCurrencyRow> CurrenciesData;
    UDataTable* LoadedItemRaritiesTable = nullptr;
    UDataTable* LoadedQuestCurrencyTransactionsTable = nullptr;
    ULootRarityPoolsDataAsset* LoadedLootRarityPoolsDataAsset = nullptr;
    UStoresContainerDataAsset* LoadedShops = nullptr;
    UItemBaseDataAsset* TorchItem = nullptr;
    UCurveTable* RarityPityCounterCurves = nullptr;
    UCurveTable* UpgradePityCounterCurve = nullptr;
    std::vector<EInventoryFunctionalityType> DisabledFunctionalities;
    // In memory only; emptied by CleanupBuybackCache and at the start of a playthrough.
    std::map<FItemHandle, int32> BuybackCounts;
    // Keeps the catalogue's requests alive until they complete.
    std::vector<std::shared_ptr<class FStreamableHandle>> CatalogueLoads;
};
