#pragma once
// The game-wide inventory service (one per game instance): the catalogue of item records by identifier, the
// item handles that stand for an item at a level, the game-wide tables every inventory needs, and the persistent
// record in which every inventory's contents live. Game thread only.
#include "InventoryPersistentData.h"
#include "InventoryTypes.h"
#include "Interfaces/LootGenerationInterface.h"
#include "QuestRewardTypes.h"
#include "SaveGameInterface.h"
#include "Content/DataTable.h"
#include "Core/Color.h"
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

class UInventorySubsystem : public UGameInstanceSubsystem, public ISaveGameInterface, public ILootGenerationInterface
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
    UItemBaseDataAsset* GetReplacementItem(UItemBaseDataAsset* Item);
    FItemHandle GetNewGamePlusVersionHandle(FItemHandle Handle);

    // --- what the cost rules and the inventories read ---
    const UItemScalingCostDataAsset* GetItemScalingCostData() const { return LoadedItemScalingCostData; }
    const UItemUpgradeCostDataAsset* GetItemUpgradeCostData() const { return LoadedItemUpgradeCostData; }
    // The player's price multipliers (1 without a player or an attribute).
    virtual float GetPlayerBuyPriceMultiplier() const { return 1.0f; }
    virtual float GetPlayerSellPriceMultiplier() const { return 1.0f; }
    const std::vector<EEquipmentLockType>& GetEquipmentLocks() const { return EquipmentLocks; }
    void AddEquipmentLock(EEquipmentLockType Lock) { EquipmentLocks.push_back(Lock); }
    void RemoveEquipmentLock(EEquipmentLockType Lock);
    // The player character's inventory: the first local player's pawn's first inventory component.
    static UInventoryComponent* GetPlayerInventoryComponent(const UObject* WorldContextObject);

    FInventoryPersistentData& GetPersistentData() { return PersistentData; }
    const FInventoryPersistentData& GetPersistentData() const { return PersistentData; }
    // One line per stack (identifier, level, quantity), then the equipped slots of the active loadout and the coins.
    std::vector<FString> DescribeInventory(const UInventoryComponent& Inventory);

    // --- stored inventories by stub (a stub's id is its storage id) ---
    virtual bool HasStoredInventory(uint32 StubId) const;
    virtual int32 GetNumLoadouts(uint32 StubId) const;
    virtual int32 GetCurrentLoadoutIndex(uint32 StubId) const;
    virtual bool IsSlotOccupied(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot) const;
    // Writes an item index into a slot of a loadout: -1 empty, -2 cleaned for an appearance.
    virtual void SetSlotItemIndex(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot, int32 ItemIndex);
    // The item the stored inventory shows in the slot (InvalidItemHandle for none).
    virtual FItemHandle GetDefaultItemForSlot(uint32 StorageId, EEquipmentSlotType Slot) const;

    // The handle of the item at the level (InvalidItemHandle for no item).
    virtual FItemHandle GetItemHandle(const UItemBaseDataAsset* Item, uint8 Level) const;
    // The New Game+ replacement of an item (the same item when it has none), by handle and by asset.
    virtual FItemHandle GetNewGamePlusItemHandle(FItemHandle Handle) const;
    virtual const UItemBaseDataAsset* GetNewGamePlusItemAsset(const UItemBaseDataAsset* Item) const;
    // Coins paid for a quest transaction of that size (0 when the table has no entry).
    virtual int32 GetQuestCurrencyAmount(EQuestCurrencyTransactionType Size) const;
    // The handle (level 0) of the item that stands for the currency; -1 without a row.
    virtual FItemHandle GetCurrencyItemHandle(ECurrencyType Currency) const;
    // The run's seed of loot rolls.
    virtual uint32 GetLootSeed() const { return uint32(PersistentData.LootSeed); }

    // --- ISaveGameInterface ---
    UObject* _getUObject() const override { return const_cast<UInventorySubsystem*>(this); }
    bool Save(SaveArchiveBase& Archive) override;
    // Reads into a fresh record, kept only when it read cleanly; then resolves every identifier once.
    bool Load(SaveArchiveBase& Archive) override;

    // Registered loot generators (this service among them during a playthrough).
    const std::vector<ILootGenerationInterface*>& GetLootGenerators() const { return LootGenerators; }

private:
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
    // Keeps the catalogue's requests alive until they complete.
    std::vector<std::shared_ptr<class FStreamableHandle>> CatalogueLoads;
};
