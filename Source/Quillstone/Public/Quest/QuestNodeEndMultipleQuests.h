#pragma once
// Ends every running quest but the excluded ones, silently, with the state and no ending (255), then leaves through
// "Out". The running quests are collected first, so ending one that changes the running set skips none.
#include "Quest.h"
#include "QuestNode.h"

#include <vector>

class UQuestNodeEndMultipleQuests : public UQuestNode
{
    QS_CLASS(UQuestNodeEndMultipleQuests, UQuestNode)
public:
    UQuestNodeEndMultipleQuests();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<UQuest*> ExcludedQuests;
    EQuestState State = EQuestState::EQS_Failure;
};
