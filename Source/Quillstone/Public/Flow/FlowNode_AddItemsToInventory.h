#pragma once
// Gives the player items at level 0 and coins (deprecated: the reward node replaced it). Leaves through "Success",
// or "Weight Exceeded" when a weight-limited player could not carry the items (then nothing is given).
#include "Nodes/FlowNode.h"
#include "Object/ObjectPathLess.h"
#include "QuestRewardTypes.h"

#include <map>

class UItemBaseDataAsset;

class UFlowNode_AddItemsToInventory : public UFlowNode
{
    QS_CLASS(UFlowNode_AddItemsToInventory, UFlowNode)
public:
    UFlowNode_AddItemsToInventory();
    void ExecuteInput(const FName& PinName) override;

    std::map<UItemBaseDataAsset*, int32, FObjectPathLess> Items;
    std::map<ECurrencyType, int32> Currencies;
};
