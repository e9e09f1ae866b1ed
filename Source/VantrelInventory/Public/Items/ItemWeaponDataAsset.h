#pragma once
// A weapon: a levelled, equippable item whose damage grows with its level through the stats config's growth table
// and shrinks by the wearer's missing rarity proficiency. Equipped by the player, it puts its stats on the wearer as
// one weapon-stats effect plus its custom effects; unequipped, exactly those effects go again.
#include "Creatures/CreatureTypes.h"
#include "Interfaces/CustomItemStatProvider.h"
#include "Interfaces/Weapon.h"
#include "Items/ItemBaseDataAsset.h"
#include "Abilities/GameplayEffect.h"
#include "Object/SubclassOf.h"

#include <optional>

class UAbilitySystemComponent;
class UStaticMesh;

QS_ENUM(EWeaponDamageEdge, uint8, Min = 0, Max = 1)

// An extra effect an equipped item applies: its "Stats.CustomModifier" is Value scaled by level and proficiency.
struct FCustomEffectParameter
{
    QS_STRUCT(FCustomEffectParameter)
    TSubclassOf<UGameplayEffect> Effect;
    float Value = 0.0f;
};

// A row of the weapon appearance table, named after the weapon asset.
struct FWeaponAppearance : public FTableRowBase
{
    QS_DERIVED_STRUCT(FWeaponAppearance, FTableRowBase)
    TSoftObjectPtr<UObject> WeaponMesh;
    TSoftObjectPtr<UObject> ScabbardMesh;
    FGameplayTag SoundOverride;
};

class UItemWeaponDataAsset : public UItemBaseDataAsset, public ICustomItemStatProvider
{
    QS_CLASS(UItemWeaponDataAsset, UItemBaseDataAsset)
public:
    UItemWeaponDataAsset();

    // Selects the attack speed and the stamina multiplier.
    EItemWeaponSubtype WeaponType = EItemWeaponSubtype::Short;
    TSoftClassPtr<UObject> WeaponBlueprint;
    // Damage at level 1 before proficiency.
    float Weapon_Damage_Min = 10.0f;
    float Weapon_Damage_Max = 10.0f;
    // The New Game+ variant's damage (data only).
    float Weapon_Damage_Min_NGP = 10.0f;
    float Weapon_Damage_Max_NGP = 10.0f;
    std::vector<FCustomEffectParameter> CustomEffectParameters;
    EHealthType Weapon_DamageAgainstHealthType = EHealthType::Health;
    float Weapon_DamageAgainstHealthTypeMultiplier = 1.0f;

    bool HasItemLevel() const override { return true; }
    void OnEquipped(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    void OnUnequipped(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    // Damage per second at the level; 0 without a component.
    float GetMainStatValue(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent) const override;

    // The instance's damage at the edge for the wearer; 0 for a missing or dying component or an invalid handle.
    float GetWeaponDamage(FItemHandle ThisItemHandle, EWeaponDamageEdge RangeEdge, const UAbilitySystemComponent* AbilitySystemComponent) const;
    // (max + min) / 2 * the player's attack speed for the weapon type * 1.35.
    float GetDamagePerSecond(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent) const;
    // The damage at a level: 0 without the stats config.
    float GetDamageAtLevel(int32 Level, EWeaponDamageEdge RangeEdge, const UAbilitySystemComponent* AbilitySystemComponent,
                           std::string_view ContextString = "UItemWeaponDataAsset::GetWeaponDamage") const;

    bool CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                          std::vector<FCustomAttributeModifier>& OutArray) const override;

    // The row of the settings' weapon appearance table named after this asset (a trailing "_NGP" dropped).
    std::optional<FWeaponAppearance> GetAppearanceData() const;
    // The row's name for an asset of that object name.
    static FName GetAppearanceRowName(const FString& ObjectName);
    TSoftObjectPtr<UObject> GetWeaponMesh() const;
    TSoftObjectPtr<UObject> GetScabbardMesh() const;

protected:
    std::optional<EEquipmentSlotType> GetUpgradeSlot() const override { return EEquipmentSlotType::Weapon; }
};
