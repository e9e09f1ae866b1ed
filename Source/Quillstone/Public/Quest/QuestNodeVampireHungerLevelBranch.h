#pragma once
// Fires the output named after the player's vampire hunger ("Low", "Medium", "High"); "Low" without the hunger
// service.
#include "QuestNode.h"

class UUQuestNodeVampireHungerLevelBranch : public UQuestNode
{
    QS_CLASS(UUQuestNodeVampireHungerLevelBranch, UQuestNode)
public:
    UUQuestNodeVampireHungerLevelBranch();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
