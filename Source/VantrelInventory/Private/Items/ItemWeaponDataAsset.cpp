/*
 * Computes a weapon's damage and damage per second, applies its stats to the wearer and looks up
 * its meshes. Damage figures pass through GetDamageAtLevel, which combines base damage, level
 * growth and the proficiency penalty. OnEquipped puts them into one stats effect, adds an effect
 * for each usable custom parameter and records them under the item handle, which is all
 * OnUnequipped needs to remove them. CollectCustomAttributeParameters uses the same custom formula
 * as OnEquipped, so the two must change together. Mesh lookups share one appearance table, keyed
 * by the asset's name.
 */
#include "Items/ItemWeaponDataAsset.h"
#include "InventoryBlueprintFunctionLibrary.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "ItemStats.h"
#include "StatsConfig.h"
#include "VantrelEffectTags.h"
#include "VantrelInventorySettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCustomEffectParameter, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Effect);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FWeaponAppearance, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, WeaponMesh);
    QS_PROPERTY(S, ScabbardMesh);
    QS_PROPERTY(S, SoundOverride);
})
QS_IMPLEMENT_CLASS(UItemWeaponDataAsset, "VantrelInventory", [](auto& C) {
    C.template Interface<ICustomItemStatProvider>();
    QS_PROPERTY(C, WeaponType);
    QS_PROPERTY(C, WeaponBlueprint);
    QS_PROPERTY(C, Weapon_Damage_Min);
    QS_PROPERTY(C, Weapon_Damage_Max);
    QS_PROPERTY(C, Weapon_Damage_Min_NGP);
    QS_PROPERTY(C, Weapon_Damage_Max_NGP);
    QS_PROPERTY(C, CustomEffectParameters);
    QS_PROPERTY(C, Weapon_DamageAgainstHealthType);
    QS_PROPERTY(C, Weapon_DamageAgainstHealthTypeMultiplier);
})

UItemWeaponDataAsset::UItemWeaponDataAsset()
{
    ItemType = EItemType::Weapon;
    ItemRarity = EItemRarityType::Common;
    // The flags are OR-ed in so that those set by the base class stay, whereas the slot list below
    // replaces any earlier one.
    ItemProperties |= uint8(EItemProperty::IsUsable) | uint8(EItemProperty::IsEquippable);
    MatchingEquipmentSlots = {EEquipmentSlotType::Weapon, EEquipmentSlotType::OffHand};
}

float UItemWeaponDataAsset::GetDamageAtLevel(int32 Level, EWeaponDamageEdge RangeEdge, const UAbilitySystemComponent* AbilitySystemComponent,
                                             std::string_view ContextString) const
{
    const UStatsConfig* Config = ItemStats::LoadStatsConfig();
    if (!Config)
    {
        // Growth alone would fall back to a neutral factor without a config; returning here makes
        // the damage 0 instead of the unscaled base.
        return 0.0f;
    }
    const float Base = RangeEdge == EWeaponDamageEdge::Min ? Weapon_Damage_Min : Weapon_Damage_Max;
    const float Penalty = UInventoryBlueprintFunctionLibrary::GetWeaponProficiencyPenalty(this, AbilitySystemComponent);
    // With a base of 40, a penalty of 0.25 and a growth of 1.5 the result is 0.75 * 40 * 1.5 = 45.
    // A penalty of 1 brings the damage to 0.
    return (1.0f - Penalty) * Base * ItemStats::Growth(*this, Config, Level, FName("WeaponDamage"), ContextString);
}

float UItemWeaponDataAsset::GetWeaponDamage(FItemHandle ThisItemHandle, EWeaponDamageEdge RangeEdge, const UAbilitySystemComponent* AbilitySystemComponent) const
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(AbilitySystemComponent);
    if (!IsValid(AbilitySystemComponent) || !Inventories || !Inventories->IsHandleUsable(ThisItemHandle))
    {
        return 0.0f;
    }
    // The level belongs to the handle, not to this asset, so two items sharing the asset can deal
    // different damage.
    return GetDamageAtLevel(Inventories->GetLevelForHandle(ThisItemHandle), RangeEdge, AbilitySystemComponent);
}

float UItemWeaponDataAsset::GetDamagePerSecond(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent) const
{
    if (!AbilitySystemComponent)
    {
        return 0.0f;
    }
    // Both edges already include growth and penalty, so neither is applied again here. For edges
    // of 40 and 60 and a speed of 1.2, the mean 50 becomes 60 and the final factor makes it 81.
    // Without a game mode to ask, the speed is 0 and so is the result.
    const float Sum = GetDamageAtLevel(Level, EWeaponDamageEdge::Max, AbilitySystemComponent) + GetDamageAtLevel(Level, EWeaponDamageEdge::Min, AbilitySystemComponent);
    const float Speed = ItemStats::PlayerWeaponAttackSpeed(AbilitySystemComponent, WeaponType);
    return float(double(Sum * 0.5f * Speed) * 1.35);
}

float UItemWeaponDataAsset::GetMainStatValue(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent) const
{
    return GetDamagePerSecond(Level, AbilitySystemComponent);
}

void UItemWeaponDataAsset::OnEquipped(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    ItemStats::FEquipContext Equip;
    // This returns before anything is removed, so a failed equip leaves the effects already on the
    // component untouched.
    if (!ItemStats::ResolveEquip(UserInventory, ItemHandle, Equip))
    {
        return;
    }
    UAbilitySystemComponent* Component = Equip.Component;
    UStatsConfig* Config = Equip.Config;
    const int32 Level = Equip.Level;
    // One weapon's stats at a time, whichever weapon applied the old ones.
    FGameplayEffectQuery Query;
    Query.EffectDefinition = Config->WeaponStatsEffectClass.Get();
    // The definition is the only filter set on the query, so without one the removal is skipped;
    // nothing would limit it to weapon stats.
    if (Query.EffectDefinition)
    {
        Component->RemoveActiveEffects(Query, -1);
    }
    const auto& StaminaMultipliers = UVantrelInventorySettings::Get()->SwordAttackStaminaCostMultipliersByWeaponType;
    const auto Stamina = StaminaMultipliers.find(WeaponType);
    // The setting is a reduction: an entry of 0.2 gives a multiplier of 0.8, and a weapon type
    // without an entry gives 1.0.
    const float StaminaMultiplier = 1.0f - (Stamina != StaminaMultipliers.end() ? Stamina->second : 0.0f);
    if (Config->WeaponStatsEffectClass)
    {
        // The spec level is 0 because the item's level is already worked into the two damage
        // magnitudes. The health type multiplier is passed as authored, with neither growth nor
        // penalty.
        ItemStats::ApplyAndRecord(*UserInventory, *Component, ItemHandle, Config->WeaponStatsEffectClass, 0.0f, TAG_Stats_Source_Weapon,
                                  {{TAG_Stats_Weapon_Damage_Min, GetWeaponDamage(ItemHandle, EWeaponDamageEdge::Min, Component)},
                                   {TAG_Stats_Weapon_Damage_Max, GetWeaponDamage(ItemHandle, EWeaponDamageEdge::Max, Component)},
                                   {TAG_Stats_Weapon_DamageAgainstHealthTypeMultiplier, Weapon_DamageAgainstHealthTypeMultiplier},
                                   {TAG_Stats_AttackStaminaCostMultiplier, StaminaMultiplier}});
    }
    // Needed for the custom effects only: GetWeaponDamage has already taken the penalty off the
    // damage above.
    const float Penalty = UInventoryBlueprintFunctionLibrary::GetWeaponProficiencyPenalty(this, Component);
    for (const FCustomEffectParameter& Parameter : CustomEffectParameters)
    {
        if (!Parameter.Effect)
        {
            continue;
        }
        const float Growth = ItemStats::Growth(*this, Config, Level, ItemStats::CustomEffectRow(Parameter.Effect), "UItemWeaponDataAsset::ApplyStats");
        // A value of 10 with a growth of 1.2 and a penalty of 0.25 is sent as 1.2 * 10 * 0.75 = 9.
        // Every custom effect carries its magnitude under the same tag, each on its own spec.
        ItemStats::ApplyAndRecord(*UserInventory, *Component, ItemHandle, Parameter.Effect, 0.0f, TAG_Stats_Source_Weapon,
                                  {{TAG_Stats_CustomModifier, Growth * Parameter.Value * (1.0f - Penalty)}});
    }
}

void UItemWeaponDataAsset::OnUnequipped(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    // The component is taken directly, without the player tag or config checks of ResolveEquip, so
    // recorded effects can still be removed when an equip would no longer be allowed.
    UAbilitySystemComponent* Component = UserInventory ? UserInventory->GetOwnerAbilitySystemComponent() : nullptr;
    if (!Component)
    {
        return;
    }
    ItemStats::RemoveRecordedEffects(*UserInventory, *Component, ItemHandle);
}

bool UItemWeaponDataAsset::CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                                            std::vector<FCustomAttributeModifier>& OutArray) const
{
    if (!IsValid(UserInventory))
    {
        return false;
    }
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(UserInventory);
    // An unusable handle does not end the call: the parameters are still collected, with growth
    // read at level 0.
    const int32 Level = Inventories && Inventories->IsHandleUsable(ThisItemHandle) ? Inventories->GetLevelForHandle(ThisItemHandle) : 0;
    UAbilitySystemComponent* Component = UserInventory->GetOwnerAbilitySystemComponent();
    const UStatsConfig* Config = ItemStats::LoadStatsConfig();
    const float Penalty = UInventoryBlueprintFunctionLibrary::GetWeaponProficiencyPenalty(this, Component);
    bool bAdded = false;
    for (const FCustomEffectParameter& Parameter : CustomEffectParameters)
    {
        if (!Parameter.Effect)
        {
            continue;
        }
        const float Growth =
            ItemStats::Growth(*this, Config, Level, ItemStats::CustomEffectRow(Parameter.Effect), "UItemWeaponDataAsset::CollectCustomAttributeParameterse");
        // The |= operator evaluates its right side each time, so later parameters are still
        // collected after one has succeeded. A short-circuiting || with bAdded on the left would
        // skip them.
        bAdded |= UVantrelStatsBlueprintFunctionLibrary::CollectGameplayEffectParameters(Component, Parameter.Effect, OutArray,
                                                                                        (1.0f - Penalty) * Parameter.Value * Growth);
    }
    return bAdded;
}

FName UItemWeaponDataAsset::GetAppearanceRowName(const FString& ObjectName)
{
    FString Row = ObjectName;
    // The length test must come first: for a shorter name the unsigned subtraction would wrap and
    // substr would throw. "Axe_NGP" and "Axe" both give the row "Axe", so the two variants share
    // one appearance.
    if (Row.size() >= 4 && QS::EqualsIgnoreCase(std::string_view(Row).substr(Row.size() - 4), "_NGP"))
    {
        Row.resize(Row.size() - 4);
    }
    return FName(Row);
}

std::optional<FWeaponAppearance> UItemWeaponDataAsset::GetAppearanceData() const
{
    const UDataTable* Table = UVantrelInventorySettings::Get()->LoadedWeaponAppearances;
    // The row struct is checked before the typed lookup, since reading rows of another struct as
    // FWeaponAppearance would misread their memory.
    if (!IsValid(Table) || !Table->GetRowStruct() || !Table->GetRowStruct()->IsChildOf(FWeaponAppearance::StaticStruct()))
    {
        return std::nullopt;
    }
    const FWeaponAppearance* Row = Table->FindRow<FWeaponAppearance>(GetAppearanceRowName(GetName()), "UItemWeaponDataAsset::GetAppearanceData");
    // The row is copied into the optional, so the caller holds no pointer into the table.
    return Row ? std::optional(*Row) : std::nullopt;
}

TSoftObjectPtr<UObject> UItemWeaponDataAsset::GetWeaponMesh() const
{
    const std::optional<FWeaponAppearance> Row = GetAppearanceData();
    // A missing table or row gives an empty soft pointer, which callers have to allow for.
    return Row ? Row->WeaponMesh : TSoftObjectPtr<UObject>();
}

TSoftObjectPtr<UObject> UItemWeaponDataAsset::GetScabbardMesh() const
{
    const std::optional<FWeaponAppearance> Row = GetAppearanceData();
    return Row ? Row->ScabbardMesh : TSoftObjectPtr<UObject>();
}
