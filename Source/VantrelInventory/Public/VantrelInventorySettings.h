#pragma once
// The inventory package's configuration (configuration file "Game", section
// [/Script/VantrelInventory.VantrelInventorySettings]). Code reads the class default object; soft references are
// loaded by their users, most by the inventory service when it starts.
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "QuestRewardTypes.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UAnimInstance;
class UCurveFloat;
class UCurveTable;
class UDataTable;
class UItemBaseDataAsset;
class UItemScalingCostDataAsset;
class UItemUpgradeCostDataAsset;
class ULootRarityPoolsDataAsset;
class USkillBookPoolDataAsset;
class UStoresContainerDataAsset;

// An inclusive range of item levels.
struct FItemLevelRange
{
    QS_STRUCT(FItemLevelRange)
    int32 LowerBound = 0;
    int32 UpperBound = 50;
    bool Contains(int32 Level) const { return Level >= LowerBound && Level <= UpperBound; }
};

// The level requirement spread of the items whose level lies in the range.
struct FItemLevelRequirementEntry
{
    QS_STRUCT(FItemLevelRequirementEntry)
    FItemLevelRange LevelRange;
    int32 SpreadValue = 0;
};

class UVantrelInventorySettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelInventorySettings, UDeveloperSettings)
public:
    static const UVantrelInventorySettings* Get();

    // The item that stands for each currency.
    std::map<ECurrencyType, TSoftObjectPtr<UItemBaseDataAsset>> CurrencyItemMap;
    TSoftObjectPtr<UDataTable> CurrenciesTable;
    TSoftObjectPtr<UDataTable> RarityTable;
    TSoftObjectPtr<UDataTable> WeaponAppearances;
    TSoftObjectPtr<UItemBaseDataAsset> TorchItem;
    // Seconds one torch burns.
    float SingleTorchDurationSeconds = 360.0f;
    std::map<EItemWeaponSubtype, float> SwordAttackStaminaCostMultipliersByWeaponType;
    TSoftObjectPtr<ULootRarityPoolsDataAsset> LootRegionRarityPools;
    TSoftObjectPtr<UDataTable> NewGamePlusItemReplacementTable;
    // Levels a wearer may be below an item's level, unless an override or the item says otherwise.
    uint32 DefaultItemLevelRequirementSpread = 4;
    // Levels above its own an item may be upgraded to.
    int32 ItemUpgradeLevelSpread = 1;
    // Spreads by item level; the first range holding the level wins.
    std::vector<FItemLevelRequirementEntry> ItemLevelRequirementOverrides;
    TSoftObjectPtr<UItemScalingCostDataAsset> ItemCostData;
    TSoftObjectPtr<UItemUpgradeCostDataAsset> ItemUpgradeData;
    float LootLevelScalingDelay = 0.2f;
    // Entries kept of the loot histories (a loaded history is cut to them).
    int32 LastSpawnedItemsHistoryLength = 2;
    int32 LastSpawnedEquippableItemsHistoryLength = 2;
    TSoftObjectPtr<UCurveFloat> ItemLevelOffsetCurve;
    TSoftObjectPtr<UCurveFloat> ItemLevelRandomSpreadCurve;
    TSoftObjectPtr<UCurveTable> RarityPityCounterCurves;
    TSoftObjectPtr<UCurveTable> UpgradePityCounterCurve;
    float LootChanceMultiplierForSameEquippableSlotHistoryEntry = 0.9f;
    float LootChanceMultiplierForSameItemHistoryEntry = 0.3f;
    bool bUseNewEquipmentLootSystem = false;
    // Rolls at the player level after an item of another level.
    int32 DifferentLevelItemsCooldown = 0;
    TSoftObjectPtr<USkillBookPoolDataAsset> SkillBookPoolAsset;
    TSoftObjectPtr<UCurveFloat> SkillBooksOwnedPerLevelCurve;
    int32 SkillBookActiveAbilityGuaranteeCounter = 2;
    float DefaultBookSpawnChance = 0.5f;
    float BookSpawnChanceLevelDeviation = 0.04f;
    float BookSpawnChanceIncreasePerNoBookDrop = 0.01f;
    TSoftObjectPtr<UDataTable> AppearanceTable;
    TSoftObjectPtr<UDataTable> QuestCurrencyTransactionsTable;
    TSoftObjectPtr<UDataTable> QuestItemRewardsTable;
    TSoftObjectPtr<UDataTable> CraftingRecipesTable;
    TSoftClassPtr<UAnimInstance> RenderDollAnimBlueprint;
    // Seconds an item must be looked at to count as viewed.
    float ItemViewedTimeThreshold = 0.3f;
    TSoftObjectPtr<UStoresContainerDataAsset> ShopsDA;
    // Cooldown effect class per quick slot.
    std::map<EQuickslot, TSoftClassPtr<UObject>> QuickslotCooldownEffectClassMap;
    float QuickslotCooldownDuration = 2.0f;
    bool bRefreshShopsOnPlayerLevelUp = true;
    // What a new game's player carries, and its quick-slot charges (0 leaves the attribute as it is).
    std::vector<FInventoryItem> PlayerStartingItems;
    // What a new game's player wears: each item is its first matching slot's default item.
    std::vector<UItemBaseDataAsset*> PlayerStartingEquipment;
    float PlayerStartingQuickSlotItemStack = 0.0f;
    // Equipment stats apply only to the bearer of this tag.
    FGameplayTag PlayerTag;
    // WeaponAppearances once loaded (kept for the run).
    UDataTable* LoadedWeaponAppearances = nullptr;
};
