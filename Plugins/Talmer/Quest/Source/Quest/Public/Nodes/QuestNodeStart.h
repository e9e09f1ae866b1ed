#pragma once
// Where a sketch begins: leaves through "Start".
#include "QuestNode.h"

class UQuestNodeStart : public UQuestNode
{
    QS_CLASS(UQuestNodeStart, UQuestNode)
public:
    UQuestNodeStart();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
