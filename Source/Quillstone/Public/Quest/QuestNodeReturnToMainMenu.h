#pragma once
// Travels to the main menu ("MainMenu", absolute); the quest goes no further, so the node fires no output.
#include "QuestNode.h"

class UQuestNodeReturnToMainMenu : public UQuestNode
{
    QS_CLASS(UQuestNodeReturnToMainMenu, UQuestNode)
public:
    UQuestNodeReturnToMainMenu();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
