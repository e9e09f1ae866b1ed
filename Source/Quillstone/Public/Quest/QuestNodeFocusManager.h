#pragma once
// The quest node that overrides how many focus slots the player's combat focus counts as charged, or lifts the
// override; fires "Out".
#include "QuestNode.h"

class UQuestNodeFocusManager : public UQuestNode
{
    QS_CLASS(UQuestNodeFocusManager, UQuestNode)
public:
    UQuestNodeFocusManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bModifySlotsChargedOverride = false;
    bool bResetSlotsChargedOverride = false;
    float SlotsChargedOverride = 1.0f;
};
