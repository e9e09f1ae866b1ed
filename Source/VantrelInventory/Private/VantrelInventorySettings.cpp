/*
 * Defines what the inventory code shares at namespace scope: its log category, two toast tags, its
 * console variables, and the reflection registration of the settings class and two level structs.
 * Settings and console variables are separate sources of tuning. Settings belong to the Game
 * config and are reached through Get(), which returns the class default object as const, so
 * callers share one read-only instance. Console variables hold their defaults from static
 * initialisation on and can change while the game runs, so code that caches one has to watch for
 * changes.
 */
#include "VantrelInventorySettings.h"
#include "InventoryLog.h"
#include "InventoryTags.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemScalingCostDataAsset.h"
#include "Items/ItemUpgradeCostDataAsset.h"
#include "Loot/LootRarityPoolsDataAsset.h"
#include "Loot/SkillBookPoolDataAsset.h"
#include "Loot/StoresContainerDataAsset.h"
#include "Animation/AnimInstance.h"
#include "Content/CurveTable.h"
#include "Content/Curves.h"
#include "Content/DataTable.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

QS_DEFINE_LOG_CATEGORY(LogInventory, Log);

// Both tags share the parent UI.Toast.EquipmentChangeLocked, so a hierarchical match on that
// parent catches either refusal, while an exact match tells combat from the general case.
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_EquipmentChangeLocked_Combat, "UI.Toast.EquipmentChangeLocked.Combat", "Equipment change refused in combat");
QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_EquipmentChangeLocked_Generic, "UI.Toast.EquipmentChangeLocked.Generic", "Equipment change refused");

namespace
{
constexpr uint32 Scalability = uint32(EConsoleVariableFlags::Scalability);
// Given only to the loot region override; the quickslot and seed variables pass no flag at all.
constexpr uint32 Cheat = uint32(EConsoleVariableFlags::Cheat);

// A factor of 0.25 asks for a quarter of a group to go, so 8 appearances keep 6, and 1.0 still
// leaves one. UAppearanceSubsystem forms its groups by gameplay tag and, unless forced, reruns the
// reduction only when the factor has moved by at least 0.01, so going from 0.250 to 0.255 changes
// nothing. The variable has internal linkage, so other source files must reach it by its console
// name.
TAutoConsoleVariable<float> CVarAppearanceExclusionFactor(
    "ov.Appearance.ExclusionFactor", 0.0f, FConsoleVariableRange{0.0, 1.0},
    "0 - 1, will exclude (value * 100)% of appearances from any given group, determined by name and suffix _A to _Z, with minimum one appearance left",
    Scalability);
// The level is a ceiling, not an exact choice: the lookup steps down to 1 and takes the first
// replacement the mesh has. At 3, a mesh with replacements for 1 and 2 shows the one for 2, and a
// mesh with none keeps its authored asset.
TAutoConsoleVariable<int32> CVarAppearanceQualityLevel(
    "ov.Appearance.QualityLevel", 0, "Controls the quality level of replacement meshes for garments. 0 - disabled, 1 - low, 2 - medium, 3 - high", Scalability);
// Off is -1 because 0 is itself a level of detail, the most detailed one.
TAutoConsoleVariable<int32> CVarAppearanceOverrideCinematicLOD(
    "ov.Appearance.OverrideCinematicLOD", -1,
    "Override cinematic LOD on all appearances (-1 disables the override). Forces refresh of LODs for all meshes on non-shipping builds.", Scalability);
} // namespace

// Read by the quick slots.
TAutoConsoleVariable<bool> CVarEnableQuickslots("ov.ui.EnableQuickslots", true, "Allows for enabling or disabling quickslots.");

// A non-zero value replaces the loot seed drawn at the start of a playthrough (a loaded save brings its own).
TAutoConsoleVariable<int32> CVarInventoryRandomSeedOverride("ov.Inventory.RandomSeedOverride", 0, "If not equal to 0 will override the seed");
// A non-empty value makes "LootRegion." + value the region of every loot roll.
TAutoConsoleVariable<FString> CVarInventoryLootRegionOverride(
    "Inventory.LootRegionOverride", "", "Overrides Loot Region for testing, e.g. Pennick (prefix 'LootRegion.' is automatically added!)", Cheat);

QS_IMPLEMENT_STRUCT(FItemLevelRange, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, LowerBound);
    QS_PROPERTY(S, UpperBound);
})
QS_IMPLEMENT_STRUCT(FItemLevelRequirementEntry, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, LevelRange);
    QS_PROPERTY(S, SpreadValue);
})
QS_IMPLEMENT_CLASS(UVantrelInventorySettings, "VantrelInventory", [](auto& C) {
    // Sets the config category for the QS_CONFIG_PROPERTY entries below; the structs above name no
    // category and register their members with plain QS_PROPERTY.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, CurrencyItemMap);
    QS_CONFIG_PROPERTY(C, CurrenciesTable);
    QS_CONFIG_PROPERTY(C, RarityTable);
    QS_CONFIG_PROPERTY(C, WeaponAppearances);
    QS_CONFIG_PROPERTY(C, TorchItem);
    QS_CONFIG_PROPERTY(C, SingleTorchDurationSeconds);
    QS_CONFIG_PROPERTY(C, SwordAttackStaminaCostMultipliersByWeaponType);
    QS_CONFIG_PROPERTY(C, LootRegionRarityPools);
    QS_CONFIG_PROPERTY(C, NewGamePlusItemReplacementTable);
    QS_CONFIG_PROPERTY(C, DefaultItemLevelRequirementSpread);
    QS_CONFIG_PROPERTY(C, ItemUpgradeLevelSpread);
    QS_CONFIG_PROPERTY(C, ItemLevelRequirementOverrides);
    QS_CONFIG_PROPERTY(C, ItemCostData);
    QS_CONFIG_PROPERTY(C, ItemUpgradeData);
    QS_CONFIG_PROPERTY(C, LootLevelScalingDelay);
    QS_CONFIG_PROPERTY(C, LastSpawnedItemsHistoryLength);
    QS_CONFIG_PROPERTY(C, LastSpawnedEquippableItemsHistoryLength);
    QS_CONFIG_PROPERTY(C, ItemLevelOffsetCurve);
    QS_CONFIG_PROPERTY(C, ItemLevelRandomSpreadCurve);
    QS_CONFIG_PROPERTY(C, RarityPityCounterCurves);
    QS_CONFIG_PROPERTY(C, UpgradePityCounterCurve);
    QS_CONFIG_PROPERTY(C, LootChanceMultiplierForSameEquippableSlotHistoryEntry);
    QS_CONFIG_PROPERTY(C, LootChanceMultiplierForSameItemHistoryEntry);
    QS_CONFIG_PROPERTY(C, bUseNewEquipmentLootSystem);
    QS_CONFIG_PROPERTY(C, DifferentLevelItemsCooldown);
    QS_CONFIG_PROPERTY(C, SkillBookPoolAsset);
    QS_CONFIG_PROPERTY(C, SkillBooksOwnedPerLevelCurve);
    QS_CONFIG_PROPERTY(C, SkillBookActiveAbilityGuaranteeCounter);
    QS_CONFIG_PROPERTY(C, DefaultBookSpawnChance);
    QS_CONFIG_PROPERTY(C, BookSpawnChanceLevelDeviation);
    QS_CONFIG_PROPERTY(C, BookSpawnChanceIncreasePerNoBookDrop);
    // Garment rows are found by name and used only when the table's row type is
    // FAppearanceClothingUnitRow. Appearances store just the row name, so renaming a row here
    // leaves their slots without that garment.
    QS_CONFIG_PROPERTY(C, AppearanceTable);
    QS_CONFIG_PROPERTY(C, QuestCurrencyTransactionsTable);
    QS_CONFIG_PROPERTY(C, QuestItemRewardsTable);
    QS_CONFIG_PROPERTY(C, CraftingRecipesTable);
    QS_CONFIG_PROPERTY(C, RenderDollAnimBlueprint);
    QS_CONFIG_PROPERTY(C, ItemViewedTimeThreshold);
    QS_CONFIG_PROPERTY(C, ShopsDA);
    QS_CONFIG_PROPERTY(C, QuickslotCooldownEffectClassMap);
    QS_CONFIG_PROPERTY(C, QuickslotCooldownDuration);
    QS_CONFIG_PROPERTY(C, bRefreshShopsOnPlayerLevelUp);
    QS_CONFIG_PROPERTY(C, PlayerStartingItems);
    QS_CONFIG_PROPERTY(C, PlayerStartingEquipment);
    QS_CONFIG_PROPERTY(C, PlayerStartingQuickSlotItemStack);
    QS_CONFIG_PROPERTY(C, PlayerTag);
})

const UVantrelInventorySettings* UVantrelInventorySettings::Get() { return GetDefault<UVantrelInventorySettings>(); }
