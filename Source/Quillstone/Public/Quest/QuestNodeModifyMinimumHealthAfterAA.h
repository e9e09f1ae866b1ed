#pragma once
// The quest node that replaces (or only removes) the floor the player's health keeps after casting an active ability,
// as a percentage of the player's health pool, through the focus-abilities service. Fires "Out".
#include "QuestNode.h"

class UQuestNodeModifyMinimumHealthAfterAA : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeModifyMinimumHealthAfterAA, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bSetNewValue = false;
    // Percent.
    float MinimumHealthPercentageAfterAACast = 10.0f;
};
