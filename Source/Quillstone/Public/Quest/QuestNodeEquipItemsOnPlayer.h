#pragma once
// Puts items on the player, slot by slot, adding those the player lacks unless told to equip only what is held.
// Leaves through "Out" first.
#include "Items/ItemTypes.h"
#include "QuestNode.h"

#include <map>

class UItemBaseDataAsset;

QS_ENUM(EEquipItemMode, uint8, AddMissingAndEquip = 0, EquipOnlyIfInInventory = 1)

class UQuestNodeEquipItemsOnPlayer : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeEquipItemsOnPlayer, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EEquipItemMode Mode = EEquipItemMode::AddMissingAndEquip;
    // A slot the player's inventory lacks is reported and skipped.
    std::map<EEquipmentSlotType, UItemBaseDataAsset*> EquipItems;
    bool bMarkItemsAsNew = false;
    bool bEquipInAllLoadouts = true;
};
