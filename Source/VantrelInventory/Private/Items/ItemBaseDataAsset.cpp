/*
 * Computes what an item asset answers about itself: its level requirement, whether it can be used,
 * its upgrade cost and its buy or sell price. The asset describes a kind of item while the level
 * belongs to a handle, so the spread and upgrade cost methods ask the inventory subsystem for the
 * level and first confirm that the handle resolves to this very asset. Tuning comes from the
 * subsystem's cost assets and the inventory settings. Scaled costs pass through
 * ItemCosts::RoundToInt, and ItemValueUnavailable marks an answer that couldn't be computed.
 */
#include "Items/ItemBaseDataAsset.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "InventorySystemGamemodeInterface.h"
#include "VantrelInventorySettings.h"
#include "Interfaces/InventoryLevelProvider.h"
#include "Items/ItemScalingCostDataAsset.h"
#include "Items/ItemUpgradeCostDataAsset.h"
#include "Content/CurveTable.h"
#include "Framework/Actor.h"
#include "Framework/GameModeBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>
#include <limits>

// This is the type half of the ID that GetPrimaryAssetId builds, so changing the text changes the
// ID of each item that uses that method.
const FName ItemPrimaryAssetType("QS_ItemAsset");

QS_IMPLEMENT_STRUCT(FItemComboAttack, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, DirectionTag);
    QS_PROPERTY(S, AttackTags);
})
QS_IMPLEMENT_CLASS(UItemComboDataAsset, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, ComboAttack); })
QS_IMPLEMENT_STRUCT(FQSItemDataRow, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, Item); })
QS_IMPLEMENT_CLASS(UItemBaseDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, ItemID);
    QS_PROPERTY(C, ItemProperties);
    QS_PROPERTY(C, ItemName);
    QS_PROPERTY(C, ItemDescription);
    QS_PROPERTY(C, ItemType);
    QS_PROPERTY(C, ItemRarity);
    QS_PROPERTY(C, ItemMaterial);
    QS_PROPERTY(C, ItemLevel);
    QS_PROPERTY(C, MinItemLevelVariation);
    QS_PROPERTY(C, MaxItemLevelVariation);
    QS_PROPERTY(C, MinItemLevel);
    QS_PROPERTY(C, MaxItemLevel);
    QS_PROPERTY(C, bOverrideLevelRequirementSpread);
    QS_PROPERTY(C, bOverrideUpgradeLevelSpread);
    QS_PROPERTY(C, LevelRequirementSpread);
    QS_PROPERTY(C, UpgradeLevelSpread);
    QS_PROPERTY(C, ItemWeight);
    QS_PROPERTY(C, CostCurrency);
    QS_PROPERTY(C, SellCost);
    QS_PROPERTY(C, BuyCost);
    QS_PROPERTY(C, IsSingleUse);
    QS_PROPERTY(C, Combo);
    QS_PROPERTY(C, ItemImage);
    QS_PROPERTY(C, BrokenItem);
    QS_PROPERTY(C, MatchingEquipmentSlots);
})
QS_IMPLEMENT_CLASS(UItemUpgradeCostDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, UpgradeCostBase);
    QS_PROPERTY(C, UpgradeMultiplierFlat);
    QS_PROPERTY(C, UpgradeMultiplierLevel);
    QS_PROPERTY(C, UpgradeMultipliersRarity);
    QS_PROPERTY(C, UpgradeMultipliersSlotType);
})
QS_IMPLEMENT_CLASS(UItemScalingCostDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, UpgradeMultiplierFlat);
    QS_PROPERTY(C, UpgradeMultiplierLevel);
})

namespace ItemCosts
{
// Rounds halves upward, so 2.5 becomes 3 and -2.5 becomes -2. A result outside int32 becomes
// ItemValueUnavailable, because casting it would be undefined.
int32 RoundToInt(double Value)
{
    const double Rounded = std::floor(Value + 0.5);
    // The range test is negated as a whole so that NaN, which fails both comparisons, is refused
    // too.
    if (!(Rounded >= double(std::numeric_limits<int32>::min()) && Rounded <= double(std::numeric_limits<int32>::max())))
    {
        return ItemValueUnavailable;
    }
    return int32(Rounded);
}

// Closed form of the sum of (A * n + B) * G^n for n from From to To - 1, one term per level
// gained. With A = 1, B = 100 and G = 1, going from 3 to 5 gives 103 + 104 = 207.
double UpgradeSum(double A, double B, double G, int32 From, int32 To)
{
    const double L = From;
    const double T = To;
    // The general formula divides by G - 1, so a growth of 1, or one very near it, takes the plain
    // arithmetic sum instead.
    if (std::abs(G - 1.0) <= 1e-8)
    {
        return A * (T - L) * (T + L - 1.0) / 2.0 + B * (T - L);
    }
    // S(N) / (G - 1)^2 is the sum of n * G^n for n below N, so a difference of two covers the
    // range. For A = 1, B = 0 and G = 2 from 1 to 3, S(3) - S(1) = 10 - 0, which matches 1 * 2 + 2
    // * 4.
    const auto S = [G](double N) { return G - N * std::pow(G, N) + (N - 1.0) * std::pow(G, N + 1.0); };
    return A * (S(T) - S(L)) / ((G - 1.0) * (G - 1.0)) + B * (std::pow(G, T) - std::pow(G, L)) / (G - 1.0);
}
} // namespace ItemCosts

namespace
{
// The player level cap the world's authority game mode answers; 0 when it does not implement the interface.
int32 PlayerLevelCap(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const auto* GameMode = World ? World->GetAuthGameMode<IInventorySystemGamemodeInterface>() : nullptr;
    return GameMode ? GameMode->GetPlayerLevelCap() : 0;
}
} // namespace

FPrimaryAssetId UItemBaseDataAsset::GetPrimaryAssetId() const { return FPrimaryAssetId(ItemPrimaryAssetType, ItemID); }

int32 UItemBaseDataAsset::GetItemLevelSpread(FItemHandle ItemHandle, const UInventoryComponent* UserInventory) const
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(UserInventory);
    uint8 Level = 0;
    if (!Inventories || Inventories->GetAssetForItem(ItemHandle, Level) != this)
    {
        return ItemValueUnavailable;
    }
    if (bOverrideLevelRequirementSpread)
    {
        return LevelRequirementSpread;
    }
    const UVantrelInventorySettings* Settings = UVantrelInventorySettings::Get();
    // The first entry whose range contains the level wins, so where ranges overlap their order in
    // the settings matters.
    for (const FItemLevelRequirementEntry& Entry : Settings->ItemLevelRequirementOverrides)
    {
        if (Entry.LevelRange.Contains(Level))
        {
            return Entry.SpreadValue;
        }
    }
    return int32(Settings->DefaultItemLevelRequirementSpread);
}

int32 UItemBaseDataAsset::GetItemLevelRequirement(FItemHandle ItemHandle, const UInventoryComponent* UserInventory) const
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(UserInventory);
    if (!Inventories)
    {
        return ItemValueUnavailable;
    }
    // The subtraction runs in int64 so that an extreme spread can't overflow, and the result is
    // never below 1: level 20 with a spread of 3 requires 17, level 2 with a spread of 5 requires
    // 1.
    const int64 Requirement = int64(Inventories->GetLevelForHandle(ItemHandle)) - int64(GetItemLevelSpread(ItemHandle, UserInventory));
    return int32(std::clamp<int64>(Requirement, 1, std::numeric_limits<int32>::max()));
}

bool UItemBaseDataAsset::IsItemLevelRequirementMet(FItemHandle ItemHandle, const UInventoryComponent* UserInventory) const
{
    const int32 InventoryLevel = UserInventory ? IInventoryLevelProvider::InventoryLevelOf(UserInventory->GetOwner()) : 0;
    return InventoryLevel >= GetItemLevelRequirement(ItemHandle, UserInventory);
}

EItemUsableResult UItemBaseDataAsset::CanUseItem(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const
{
    if (!CheckItemProperty(EItemProperty::IsUsable) || !IsValid(UserInventory))
    {
        return EItemUsableResult::NotUsableDefault;
    }
    // The level requirement holds back only items that have a level; the others are usable once
    // the tests above pass.
    return HasItemLevel() && !IsItemLevelRequirementMet(ThisItemHandle, UserInventory) ? EItemUsableResult::LevelRequirementNotMet
                                                                                       : EItemUsableResult::Usable;
}

int32 UItemBaseDataAsset::GetUpgradeCost(FItemHandle ItemHandle, const UInventoryComponent* UserInventory, int32 TargetLevel) const
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(UserInventory);
    uint8 Level = 0;
    if (!Inventories || Inventories->GetAssetForItem(ItemHandle, Level) != this)
    {
        return ItemValueUnavailable;
    }
    // These values apply when there is no cost asset. With them and a player cap of at least 12,
    // raising level 10 to 12 costs 110 * 1.03^10 + 111 * 1.03^11, about 301.48, so 301.
    double B = 100.0, A = 1.0, G = 1.03, C = 1.0, D = 1.0;
    if (const UItemUpgradeCostDataAsset* Costs = Inventories->GetItemUpgradeCostData())
    {
        B = Costs->UpgradeCostBase;
        A = Costs->UpgradeMultiplierFlat;
        G = Costs->UpgradeMultiplierLevel;
        const auto Rarity = Costs->UpgradeMultipliersRarity.find(ItemRarity);
        // A rarity or slot without an entry gets the factor 1, so a gap in the tables leaves the
        // cost unchanged.
        D = Rarity != Costs->UpgradeMultipliersRarity.end() ? Rarity->second : 1.0;
        const std::optional<EEquipmentSlotType> Slot = GetUpgradeSlot();
        const auto SlotFactor = Slot ? Costs->UpgradeMultipliersSlotType.find(*Slot) : Costs->UpgradeMultipliersSlotType.end();
        C = SlotFactor != Costs->UpgradeMultipliersSlotType.end() ? SlotFactor->second : 1.0;
    }
    // The player cap limits the target, so an item already at the cap answers 0. A cap of 0, as
    // when the game mode gives none, makes the answer 0 for every level.
    const int32 Target = std::min(TargetLevel, PlayerLevelCap(UserInventory));
    if (int32(Level) >= Target)
    {
        return 0;
    }
    return ItemCosts::RoundToInt(ItemCosts::UpgradeSum(A, B, G, Level, Target) * C * D);
}

std::optional<EEquipmentSlotType> UItemBaseDataAsset::GetUpgradeSlot() const
{
    return ItemType == EItemType::Weapon ? std::optional(EEquipmentSlotType::Weapon) : std::nullopt;
}

int32 UItemBaseDataAsset::GetScaledCost(const UObject* WorldContextObject, int32 Level, bool bSell) const
{
    int32 Price = bSell ? SellCost : BuyCost;
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(WorldContextObject);
    if (!Inventories)
    {
        return Price;
    }
    const UItemScalingCostDataAsset* Scaling = Inventories->GetItemScalingCostData();
    if (Scaling && HasItemLevel() && Level > 0)
    {
        // With a level multiplier of 1.1, a flat multiplier of 5 and a base price of 100, level 3
        // is 2 steps: 1.21 * (5 * 2 + 100) = 133.1, rounded to 133. Level 1 has 0 steps and keeps
        // the base price.
        const double Steps = double(Level) - 1.0;
        Price = ItemCosts::RoundToInt(std::pow(double(Scaling->UpgradeMultiplierLevel), Steps) * (double(Scaling->UpgradeMultiplierFlat) * Steps + Price));
        // The marker has to leave here, or the price multiplier below would treat it as an
        // ordinary price.
        if (Price == ItemValueUnavailable)
        {
            return ItemValueUnavailable;
        }
    }
    const float Multiplier = bSell ? Inventories->GetPlayerSellPriceMultiplier() : Inventories->GetPlayerBuyPriceMultiplier();
    return ItemCosts::RoundToInt(double(std::floor(Multiplier * float(Price) + 0.5f)));
}

float UItemBaseDataAsset::EvaluateStatCurve(const UCurveTable* CurveTable, int32 Level, FName RowName, std::string_view ContextString) const
{
    const FRichCurve* Curve = CurveTable ? CurveTable->FindCurve(RowName, ContextString) : nullptr;
    // Levels below 1 read the curve at 1. A missing table or row gives 1, which leaves a stat
    // multiplied by the result unchanged.
    return Curve ? Curve->Eval(std::max(float(Level), 1.0f), 0.0f) : 1.0f;
}

int32 UItemBaseDataAsset::GetUpgradeLevelSpread() const
{
    return bOverrideUpgradeLevelSpread ? UpgradeLevelSpread : UVantrelInventorySettings::Get()->ItemUpgradeLevelSpread;
}
