#pragma once
// A garment (armour piece, amulet or ring): a levelled, equippable item whose toughness grows with its level and
// shrinks by the wearer's missing weight and rarity proficiencies. Equipped by the player, it puts its toughness
// on the wearer as a clothing-stats effect plus its custom effects.
#include "Appearance/AppearanceTypes.h"
#include "Interfaces/CustomItemStatProvider.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemWeaponDataAsset.h"

QS_ENUM(EClothingSoundType, uint8, Naked = 0, Cloth = 1, Leather = 2, Mail = 3, Plate = 4)
QS_ENUM(EArmorType, uint8, None = 0, Light = 1, Medium = 2, Heavy = 3)

class UItemClothingDataAsset : public UItemBaseDataAsset, public ICustomItemStatProvider
{
    QS_CLASS(UItemClothingDataAsset, UItemBaseDataAsset)
public:
    UItemClothingDataAsset();

    // None: the slot comes from the garment's appearance row.
    EEquipmentSlotType EquipmentSlotType = EEquipmentSlotType::None;
    EClothingSoundType SoundType = EClothingSoundType::Cloth;
    // Selects the armour-weight penalty.
    EArmorType ArmorType = EArmorType::None;
    float Armor_Toughness = 10.0f;
    // The New Game+ variant's toughness (data only).
    float Armor_Toughness_NGP = 10.0f;
    std::vector<FCustomEffectParameter> CustomEffectParameters;
    // Not reflected: the slot of the garment's own appearance row, used where no appearance service is reachable.
    std::optional<EAppearanceSlot> OwnAppearanceSlot;

    bool HasItemLevel() const override { return true; }
    bool IsNotJewellery() const override { return IsArmor(); }
    void OnEquipped(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override { ApplyClothingEffect(ItemHandle, UserInventory); }
    void OnUnequipped(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override { RemoveClothingEffect(ItemHandle, UserInventory); }
    // The stats and custom effects of one wearing, scaled by the wearer's penalty as it is now (player only).
    void ApplyClothingEffect(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const;
    // Takes one wearing's effects off again: of a garment worn twice, one effect per definition.
    void RemoveClothingEffect(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const;
    // Rebuilt from the slot (or the appearance row) whenever an inventory service is reachable.
    const std::vector<EEquipmentSlotType>& GetMatchingEquipmentSlots(const UObject* WorldContextObject) const override;
    float GetMainStatValue(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent) const override;

    // Not an amulet or a ring.
    bool IsArmor() const { return EquipmentSlotType != EEquipmentSlotType::Amulet && EquipmentSlotType != EEquipmentSlotType::Ring; }
    // The instance's toughness for the wearer; 0 for an invalid handle.
    float GetArmorToughness(FItemHandle ThisItemHandle, const UAbilitySystemComponent* AbilitySystemComponent) const;
    float GetToughnessAtLevel(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent,
                              std::string_view ContextString = "UItemClothingDataAsset::GetArmorToughness") const;
    // Weight plus rarity penalty (0 for jewellery).
    float GetPenalty(const UAbilitySystemComponent* AbilitySystemComponent) const;

    bool CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                          std::vector<FCustomAttributeModifier>& OutArray) const override;

protected:
    std::optional<EEquipmentSlotType> GetUpgradeSlot() const override;
};
