#pragma once
// Makes an item count as a quest item for a while (it cannot be sold or dropped), or no longer; items that are quest
// items by their type are left alone. Then leaves through "Out".
#include "QuestNode.h"

class UItemBaseDataAsset;

class UQuestNodeInventorySetTemporaryQuestItem : public UQuestNode
{
    QS_CLASS(UQuestNodeInventorySetTemporaryQuestItem, UQuestNode)
public:
    UQuestNodeInventorySetTemporaryQuestItem();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    UItemBaseDataAsset* ItemDataAsset = nullptr;
    bool bSetAsQuestItem = true;
};
