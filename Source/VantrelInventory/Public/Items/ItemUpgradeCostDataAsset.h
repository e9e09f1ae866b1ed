#pragma once
// What upgrading an item costs: per level k, (UpgradeMultiplierFlat * k + UpgradeCostBase) * UpgradeMultiplierLevel^k,
// times the rarity and slot multipliers.
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "Content/DataAsset.h"

#include <map>

class UItemUpgradeCostDataAsset : public UPrimaryDataAsset
{
    QS_CLASS(UItemUpgradeCostDataAsset, UPrimaryDataAsset)
public:
    int32 UpgradeCostBase = 10;
    float UpgradeMultiplierFlat = 1.0f;
    float UpgradeMultiplierLevel = 1.1f;
    // A rarity without an entry multiplies by 1.
    std::map<EItemRarityType, float> UpgradeMultipliersRarity = {{EItemRarityType::Common, 1.0f}, {EItemRarityType::Superior, 1.5f},
                                                                 {EItemRarityType::Master, 2.0f}, {EItemRarityType::Epic, 3.0f},
                                                                 {EItemRarityType::Unique, 4.0f}, {EItemRarityType::Mythic, 4.0f}};
    // A slot without an entry multiplies by 1.
    std::map<EEquipmentSlotType, float> UpgradeMultipliersSlotType = {
        {EEquipmentSlotType::Weapon, 1.0f}, {EEquipmentSlotType::Chest, 1.0f}, {EEquipmentSlotType::Hands, 1.0f}, {EEquipmentSlotType::Legs, 1.0f},
        {EEquipmentSlotType::Feet, 1.0f},   {EEquipmentSlotType::Amulet, 1.0f}, {EEquipmentSlotType::Ring, 1.0f}};
};
