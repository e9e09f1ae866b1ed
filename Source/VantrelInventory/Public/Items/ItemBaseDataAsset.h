#pragma once
// An item as designers author it: identity, texts, type, rarity, level rules, weight, prices and the equipment
// slots it fits. Read-only at run time; the state of one instance (its level, its count) is an item handle of the
// inventory service. Items are primary assets of type "QS_ItemAsset" named by their ItemID.
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "QuestRewardTypes.h"
#include "Content/DataAsset.h"
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Tags/GameplayTagContainer.h"
#include "Object/SoftObjectPtr.h"

#include <optional>
#include <string_view>
#include <vector>

class FRandomStream;
class UAbilitySystemComponent;
class UCurveTable;
class UInventoryComponent;
class UItemBaseDataAsset;

// The primary asset type of items.
extern const FName ItemPrimaryAssetType;

struct FItemComboAttack
{
    QS_STRUCT(FItemComboAttack)
    // The input direction of the attack.
    FGameplayTag DirectionTag;
    FGameplayTagContainer AttackTags;
};

// Combo attack data an item carries for the combat code.
class UItemComboDataAsset : public UDataAsset
{
    QS_CLASS(UItemComboDataAsset, UDataAsset)
public:
    FItemComboAttack ComboAttack;
};

// A data-table row that lists an item.
struct FQSItemDataRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FQSItemDataRow, FTableRowBase)
    TSoftObjectPtr<UItemBaseDataAsset> Item;
};

class UItemBaseDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(UItemBaseDataAsset, UPrimaryDataAsset)
public:
    // Unique; also the primary asset name.
    FName ItemID;
    // EItemProperty bits; each kind sets its own.
    uint8 ItemProperties = 0;
    FText ItemName;
    FText ItemDescription;
    EItemType ItemType = EItemType::None;
    EItemRarityType ItemRarity = EItemRarityType::Common;
    EItemMaterialType ItemMaterial = EItemMaterialType::GenericItem;
    // Fixed level; 0: each instance rolls its own.
    uint8 ItemLevel = 0;
    // Spread around the player level of an instance's rolled level.
    int32 MinItemLevelVariation = 0;
    int32 MaxItemLevelVariation = 0;
    // Authored bounds, for the screens (the level roll does not read them).
    int32 MinItemLevel = 0;
    int32 MaxItemLevel = 0;
    bool bOverrideLevelRequirementSpread = false;
    bool bOverrideUpgradeLevelSpread = false;
    // Levels the wearer may be below the item's level.
    int32 LevelRequirementSpread = 0;
    // Levels above its own the item may be upgraded to.
    int32 UpgradeLevelSpread = 0;
    // Weight of one unit against the carrier's limit.
    float ItemWeight = 0.0f;
    ECurrencyType CostCurrency = ECurrencyType::Coin;
    // Base prices a merchant pays and asks.
    int32 SellCost = 0;
    int32 BuyCost = 0;
    // Used up when used.
    bool IsSingleUse = false;
    UItemComboDataAsset* Combo = nullptr;
    TSoftObjectPtr<UObject> ItemImage;
    // What takes this item's place when it breaks.
    UItemBaseDataAsset* BrokenItem = nullptr;
    // The slots that accept the item; kinds fill it.
    std::vector<EEquipmentSlotType> MatchingEquipmentSlots;

    FPrimaryAssetId GetPrimaryAssetId() const override;

    // Sentinel ItemValueUnavailable when no inventory service is reachable or the handle is not of this item.
    virtual int32 GetItemLevelSpread(FItemHandle ItemHandle, const UInventoryComponent* UserInventory) const;
    // max(1, level - spread); ItemValueUnavailable without an inventory service.
    virtual int32 GetItemLevelRequirement(FItemHandle ItemHandle, const UInventoryComponent* UserInventory) const;
    virtual bool IsItemLevelRequirementMet(FItemHandle ItemHandle, const UInventoryComponent* UserInventory) const;
    virtual EItemUsableResult CanUseItem(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const;
    virtual void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const {}
    // Whether one unit goes when used.
    virtual bool ShouldRemoveOnUse() const { return IsSingleUse; }
    virtual void OnItemAdded(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const {}
    virtual void OnEquipped(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const {}
    virtual void OnUnequipped(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const {}
    virtual const std::vector<EEquipmentSlotType>& GetMatchingEquipmentSlots(const UObject* WorldContextObject) const { return MatchingEquipmentSlots; }
    virtual bool IsNotJewellery() const { return true; }
    // Coins to raise the instance to TargetLevel (clamped to the player level cap); 0 at or below its level,
    // ItemValueUnavailable when it cannot be worked out.
    virtual int32 GetUpgradeCost(FItemHandle ItemHandle, const UInventoryComponent* UserInventory, int32 TargetLevel) const;
    virtual int32 GetBuyCost(const UObject* WorldContextObject, int32 Level) const { return GetScaledCost(WorldContextObject, Level, false); }
    virtual int32 GetSellCost(const UObject* WorldContextObject, int32 Level) const { return GetScaledCost(WorldContextObject, Level, true); }
    virtual bool HasItemLevel() const { return false; }
    virtual bool ShouldGenerateLevel() const { return HasItemLevel() && ItemLevel == 0; }
    // The headline stat at a level (damage per second, armour); 0 for plain items.
    virtual float GetMainStatValue(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent) const { return 0.0f; }
    // The row's value at max(Level, 1); 1.0 when the table has no such row.
    virtual float EvaluateStatCurve(const UCurveTable* CurveTable, int32 Level, FName RowName, std::string_view ContextString) const;
    // The price at a level, scaled by the player's buy or sell multiplier.
    virtual int32 GetScaledCost(const UObject* WorldContextObject, int32 Level, bool bSell) const;

    // The level of this item when granted for a region of level RegionLevel, rolled with (and advancing) the stream.
    // Items without levels keep the region's level.
    virtual uint8 GetItemLevelForRegionLevel(uint8 RegionLevel, FRandomStream& Stream) const { return RegionLevel; }

    const FText& GetItemName() const { return ItemName; }
    // Every bit of the flag is set (None always is).
    bool CheckItemProperty(EItemProperty PropertyFlag) const { return (ItemProperties & uint8(PropertyFlag)) == uint8(PropertyFlag); }
    bool GetItemProperty(EItemProperty PropertyFlag) const { return CheckItemProperty(PropertyFlag); }
    int32 GetUpgradeLevelSpread() const;

protected:
    // The slot whose upgrade multiplier applies: Weapon for weapons; garments answer their own slot.
    virtual std::optional<EEquipmentSlotType> GetUpgradeSlot() const;
};

namespace ItemCosts
{
// floor(x + 0.5) turned into int32; ItemValueUnavailable beyond the int32 range (or not a number).
int32 RoundToInt(double Value);
// Sum over k = From .. To-1 of (A*k + B) * G^k, in closed form (linear when |G - 1| <= 1e-8).
double UpgradeSum(double A, double B, double G, int32 From, int32 To);
} // namespace ItemCosts
