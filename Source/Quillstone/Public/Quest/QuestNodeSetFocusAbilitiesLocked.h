#pragma once
// The quest node that takes the focus abilities off the HUD's offer (or gives them back); fires "Out".
#include "QuestNode.h"

class UQuestNodeSetFocusAbilitiesLocked : public UQuestNode
{
    QS_CLASS(UQuestNodeSetFocusAbilitiesLocked, UQuestNode)
public:
    UQuestNodeSetFocusAbilitiesLocked();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bIsFocusAbilitiesMenuLocked = false;
};
