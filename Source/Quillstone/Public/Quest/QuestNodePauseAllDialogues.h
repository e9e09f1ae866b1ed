#pragma once
// Pauses every running dialogue, or resumes them ("Out" first).
#include "QuestNode.h"

class UQuestNodePauseAllDialogues : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodePauseAllDialogues, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bPause = true;
};
