#pragma once
// The quest node that chooses how the player's form is picked (by the time of day, or forced human or vampire);
// reports "No Player found" without a player character. Fires "Out".
#include "Characters/QuillstonePlayerCharacter.h"
#include "QuestNode.h"

class UQuestNodeChangePlayerFormSelectionPolicy : public UQuestNode
{
    QS_CLASS(UQuestNodeChangePlayerFormSelectionPolicy, UQuestNode)
public:
    UQuestNodeChangePlayerFormSelectionPolicy();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EPlayerFormSelectionPolicy NewPolicy = EPlayerFormSelectionPolicy::BasedOnTimeOfDay;
};
