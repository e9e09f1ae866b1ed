#pragma once
// Takes items at level 0 and coins from the player (deprecated: the reward node replaced it), all or nothing:
// "Success", "Missing Items", "Not Enough Items" or "Not Enough Currency".
#include "Nodes/FlowNode.h"
#include "Object/ObjectPathLess.h"
#include "QuestRewardTypes.h"

#include <map>

class UInventorySubsystem;
class UItemBaseDataAsset;

class UFlowNode_RemoveItemsFromInventory : public UFlowNode
{
    QS_CLASS(UFlowNode_RemoveItemsFromInventory, UFlowNode)
public:
    UFlowNode_RemoveItemsFromInventory();
    void ExecuteInput(const FName& PinName) override;

    std::map<UItemBaseDataAsset*, int32, FObjectPathLess> Items;
    std::map<ECurrencyType, int32> Currencies;
    // Set at each execution.
    UInventorySubsystem* InventorySubsystem = nullptr;
};
