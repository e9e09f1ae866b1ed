/*
 * Blueprint-facing helpers that hand item handle and level requests to the inventory subsystem,
 * work out proficiency penalties and rebuild the option list of a loot table. The penalty getters
 * share one path: each picks a setup from the stats settings by rarity or armor weight, and
 * SetupPenalty turns that setup and the wearer's ability system into a number. A null item, a
 * missing setup or a matching proficiency tag gives 0. No state is kept between calls.
 */
#include "InventoryBlueprintFunctionLibrary.h"
#include "InventorySubsystem.h"
#include "VantrelStatsSettings.h"
#include "Items/ItemClothingDataAsset.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Loot/LootTableDataAsset.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

#include <set>

QS_IMPLEMENT_CLASS(UInventoryBlueprintFunctionLibrary, "VantrelInventory")

namespace
{
const FProficienciesSetup& Setups() { return UVantrelStatsSettings::GetVantrelStatsSettings()->ProficienciesSetup; }

// Master, Epic and the two legendary rarities have a setup; every other rarity costs nothing.
const FProficiencySetup* RaritySetup(EItemRarityType Rarity, const FProficiencySetup& Master, const FProficiencySetup& Epic, const FProficiencySetup& Legendary)
{
    switch (Rarity)
    {
    case EItemRarityType::Master: return &Master;
    case EItemRarityType::Epic: return &Epic;
    case EItemRarityType::Unique:
    case EItemRarityType::Mythic: return &Legendary;
    default: return nullptr;
    }
}
} // namespace

FItemHandle UInventoryBlueprintFunctionLibrary::GetItemHandle(const UObject* InWorldContextObject, const UItemBaseDataAsset* ItemAsset, uint8 ItemLevel)
{
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(InWorldContextObject);
    return Inventories && ItemAsset ? Inventories->GetItemHandle(ItemAsset, ItemLevel) : InvalidItemHandle;
}

// With a subsystem the handle must be usable there; without one only the sign is tested, so a
// non-negative handle passes even though no item was looked up.
bool UInventoryBlueprintFunctionLibrary::IsValid(const UObject* WorldContextObject, FItemHandle Handle)
{
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(WorldContextObject);
    return Inventories ? Inventories->IsHandleUsable(Handle) : Handle >= 0;
}

// Only indices 0 and 1 map to a phase; a negative index, or 2 and above, gives None.
EDayPhase UInventoryBlueprintFunctionLibrary::GetLoadoutDayPhaseFromIndex(int32 LoadoutIndex)
{
    return LoadoutIndex == 0 ? EDayPhase::Day : LoadoutIndex == 1 ? EDayPhase::Night : EDayPhase::None;
}

uint8 UInventoryBlueprintFunctionLibrary::GenerateItemLevel(const UObject* WorldContextObject, const UItemBaseDataAsset* InItem, uint8 OwnerLevel,
                                                            FRandomStream& RandomStream)
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(WorldContextObject);
    return Inventories ? Inventories->RollItemLevel(WorldContextObject, InItem, OwnerLevel, RandomStream) : 0;
}

// The checks run from cheapest outcome to dearest: no setup costs nothing, an owner with the
// setup's tag costs nothing, then the override may replace the default penalty. A null ability
// system skips both the tag and the override, so the full default applies.
float UInventoryBlueprintFunctionLibrary::SetupPenalty(const FProficiencySetup* Setup, const UAbilitySystemComponent* AbilitySystemComponent, bool bConsultOverride)
{
    if (!Setup)
    {
        return 0.0f;
    }
    if (AbilitySystemComponent && AbilitySystemComponent->HasMatchingGameplayTag(Setup->Tag))
    {
        return 0.0f;
    }
    if (bConsultOverride && AbilitySystemComponent && Setup->PenaltyOverrideAttribute.IsValid() &&
        AbilitySystemComponent->HasAttributeSetForAttribute(Setup->PenaltyOverrideAttribute))
    {
        // Zero or less counts as no override. With Penalty 0.3, an attribute of 0.1 returns 0.1,
        // while an attribute of 0 returns 0.3; an attribute therefore cannot remove the penalty,
        // only the tag can.
        const float Override = AbilitySystemComponent->GetNumericAttribute(Setup->PenaltyOverrideAttribute);
        if (Override > 0.0f)
        {
            return Override;
        }
    }
    return Setup->Penalty;
}

float UInventoryBlueprintFunctionLibrary::GetWeaponProficiencyPenalty(const UItemWeaponDataAsset* Weapon, const UAbilitySystemComponent* AbilitySystemComponent)
{
    if (!Weapon)
    {
        return 0.0f;
    }
    const FProficienciesSetup& All = Setups();
    return SetupPenalty(RaritySetup(Weapon->ItemRarity, All.WeaponRarity_Master, All.WeaponRarity_Epic, All.WeaponRarity_Legendary), AbilitySystemComponent, true);
}

// Unlike the weapon and armor weight penalties, this one passes false for the override, so only
// the tag or the setup's own Penalty decides the result.
float UInventoryBlueprintFunctionLibrary::GetArmorRarityProficiencyPenalty(const UItemClothingDataAsset* Clothing, const UAbilitySystemComponent* AbilitySystemComponent)
{
    if (!Clothing || !Clothing->IsArmor())
    {
        return 0.0f;
    }
    const FProficienciesSetup& All = Setups();
    return SetupPenalty(RaritySetup(Clothing->ItemRarity, All.ArmorRarity_Master, All.ArmorRarity_Epic, All.ArmorRarity_Legendary), AbilitySystemComponent, false);
}

float UInventoryBlueprintFunctionLibrary::GetArmorWeightProficiencyPenalty(const UItemClothingDataAsset* Clothing, const UAbilitySystemComponent* AbilitySystemComponent)
{
    if (!Clothing || !Clothing->IsArmor())
    {
        return 0.0f;
    }
    const FProficienciesSetup& All = Setups();
    // Any armor type other than Medium or Heavy leaves the setup null, which SetupPenalty turns
    // into 0.
    const FProficiencySetup* Setup = Clothing->ArmorType == EArmorType::Medium ? &All.ArmorWeight_Medium
                                     : Clothing->ArmorType == EArmorType::Heavy ? &All.ArmorWeight_Heavy
                                                                                 : nullptr;
    return SetupPenalty(Setup, AbilitySystemComponent, true);
}

// Weight and rarity are judged separately and added, so each proficiency removes only its own
// share. Heavy Epic armor with penalties 0.2 and 0.1 costs 0.3, or 0.1 once the owner has the
// heavy armor tag.
float UInventoryBlueprintFunctionLibrary::GetArmorProficiencyPenalty(const UItemClothingDataAsset* Clothing, const UAbilitySystemComponent* AbilitySystemComponent)
{
    return GetArmorWeightProficiencyPenalty(Clothing, AbilitySystemComponent) + GetArmorRarityProficiencyPenalty(Clothing, AbilitySystemComponent);
}

void UInventoryBlueprintFunctionLibrary::RebuildLootOptions(const ULootTableDataAsset* LootTable, std::map<FName, bool>& OutOptions)
{
    // The former choices are set aside first because the map is refilled from nothing, which drops
    // options that the tables no longer name.
    const std::map<FName, bool> Old = std::move(OutOptions);
    OutOptions.clear();
    std::set<const ULootTableDataAsset*> Visited; // a table chain that loops back is walked once
    for (const ULootTableDataAsset* Table = LootTable; Table && Visited.insert(Table).second; Table = Table->InheritLootTable)
    {
        for (const FLootTableLevelSetConfig& LevelSet : Table->LootTableLevelSets)
        {
            for (const FLootTableSetConfig& Set : LevelSet.LootTableSets)
            {
                if (Set.OptionCheckbox.IsNone())
                {
                    continue;
                }
                const auto Before = Old.find(Set.OptionCheckbox);
                // A known option keeps its value and a new one starts as false. If the old map
                // holds A and B as true and the tables now name A and C, the result is A true and
                // C false. An option named by several tables gets the same value each time, since
                // it is read from the old map.
                OutOptions[Set.OptionCheckbox] = Before != Old.end() && Before->second;
            }
        }
    }
}
