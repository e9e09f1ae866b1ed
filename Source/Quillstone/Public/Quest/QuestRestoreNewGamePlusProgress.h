#pragma once
// Fires "Out", then hands the progress a New Game+ carried over back to the player (nothing outside New Game+).
#include "QuestNode.h"

class UQuestRestoreNewGamePlusProgress : public UQuestNodeActionBase
{
    QS_CLASS(UQuestRestoreNewGamePlusProgress, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
