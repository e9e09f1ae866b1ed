#pragma once
// Switches looting off or on through the fact "Gamestate.Inventory.LootingDisabled" (1 off, 0 on), then leaves through
// "Out".
#include "QuestNode.h"

class UQuestNodeSetLootingEnabled : public UQuestNode
{
    QS_CLASS(UQuestNodeSetLootingEnabled, UQuestNode)
public:
    UQuestNodeSetLootingEnabled();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bIsLootingEnabled = true;
};
