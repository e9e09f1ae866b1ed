#pragma once
// The quest node that shows or hides the mappin where a quest starts; fires "Out".
#include "QuestNode.h"

class UQuest;

class UQuestNodeEnableQuestStartMappin : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeEnableQuestStartMappin, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    UQuest* Quest = nullptr;
    bool bEnable = true;
};
