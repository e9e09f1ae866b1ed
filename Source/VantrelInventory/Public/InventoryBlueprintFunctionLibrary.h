#pragma once
// Static helpers that scripts and other code reach the inventory through: item handles, loadouts by day phase,
// item level rolls, proficiency penalties and loot-table options.
#include "InventoryTypes.h"
#include "TimeSystem/TimeSystemTypes.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/ObjectMacros.h"

#include <map>

class FRandomStream;
class UAbilitySystemComponent;
class UItemBaseDataAsset;
class UItemClothingDataAsset;
class UItemWeaponDataAsset;
class ULootTableDataAsset;
struct FProficiencySetup;

class UInventoryBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UInventoryBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The handle of the item at the level; -1 without a service or an item.
    static FItemHandle GetItemHandle(const UObject* InWorldContextObject, const UItemBaseDataAsset* ItemAsset, uint8 ItemLevel);
    // With a service: in range and naming a resolvable identifier; without one: not negative.
    static bool IsValid(const UObject* WorldContextObject, FItemHandle Handle);
    static FItemHandle MakeInvalidItemHandle() { return InvalidItemHandle; }
    static void InvalidateHandle(FItemHandle& Handle) { Handle = InvalidItemHandle; }
    static bool EqualEqual_ItemHandleItemHandle(FItemHandle A, FItemHandle B) { return A == B; }
    static bool NotEqual_ItemHandleItemHandle(FItemHandle A, FItemHandle B) { return A != B; }
    // Day 0, Night 1, None -1.
    static int32 GetLoadoutIndexFromDayPhase(EDayPhase DayPhase) { return int32(DayPhase) - 1; }
    static EDayPhase GetLoadoutDayPhaseFromIndex(int32 LoadoutIndex);
    // The level roll with OwnerLevel as the base level, drawing from (and advancing) the stream.
    static uint8 GenerateItemLevel(const UObject* WorldContextObject, const UItemBaseDataAsset* InItem, uint8 OwnerLevel, FRandomStream& RandomStream);

    // The weapon's rarity penalty for the component (0 for a proficient bearer or a rarity below Master).
    static float GetWeaponProficiencyPenalty(const UItemWeaponDataAsset* Weapon, const UAbilitySystemComponent* AbilitySystemComponent);
    static float GetWeaponRarityProficiencyPenalty(const UItemWeaponDataAsset* Weapon, const UAbilitySystemComponent* AbilitySystemComponent)
    {
        return GetWeaponProficiencyPenalty(Weapon, AbilitySystemComponent);
    }
    // Never consults the override attribute.
    static float GetArmorRarityProficiencyPenalty(const UItemClothingDataAsset* Clothing, const UAbilitySystemComponent* AbilitySystemComponent);
    static float GetArmorWeightProficiencyPenalty(const UItemClothingDataAsset* Clothing, const UAbilitySystemComponent* AbilitySystemComponent);
    static float GetArmorProficiencyPenalty(const UItemClothingDataAsset* Clothing, const UAbilitySystemComponent* AbilitySystemComponent);

    // The option names of the table and its ancestors, each true when it was true before.
    static void RebuildLootOptions(const ULootTableDataAsset* LootTable, std::map<FName, bool>& OutOptions);

    // A setup's penalty for the component: 0 with its tag; else the override attribute's positive value when asked
    // to consult it, else Penalty. Null setup: 0.
    static float SetupPenalty(const FProficiencySetup* Setup, const UAbilitySystemComponent* AbilitySystemComponent, bool bConsultOverride);
};
