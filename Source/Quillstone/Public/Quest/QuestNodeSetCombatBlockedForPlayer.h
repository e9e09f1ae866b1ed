#pragma once
// Blocks or frees the player's combat through the combat configuration's block effect. Leaves through "Out" first.
#include "QuestNode.h"

class UQuestNodeSetCombatBlockedForPlayer : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetCombatBlockedForPlayer, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bBlockCombat = true;
};
