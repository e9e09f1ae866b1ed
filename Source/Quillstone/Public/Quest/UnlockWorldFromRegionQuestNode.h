#pragma once
// The quest node that lifts the world's region lock; fires "Out".
#include "QuestNode.h"

class UUnlockWorldFromRegionQuestNode : public UQuestNode
{
    QS_CLASS(UUnlockWorldFromRegionQuestNode, UQuestNode)
public:
    UUnlockWorldFromRegionQuestNode();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
