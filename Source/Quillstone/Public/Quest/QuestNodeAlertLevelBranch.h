#pragma once
// Leaves through the output named after the court's alert stage ("Low", "Medium", "High"); without a court it reports
// "CourtSystem not found" and leaves through "Low".
#include "QuestNode.h"

class UQuestNodeAlertLevelBranch : public UQuestNode
{
    QS_CLASS(UQuestNodeAlertLevelBranch, UQuestNode)
public:
    UQuestNodeAlertLevelBranch();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
