#pragma once
// Leaves through "Out" and moves the court's alert level by the named change (nothing more without a court).
#include "QuestNode.h"
#include "QuestRewardTypes.h"

class UQuestNodeChangeAlertLevel : public UQuestNode
{
    QS_CLASS(UQuestNodeChangeAlertLevel, UQuestNode)
public:
    UQuestNodeChangeAlertLevel();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EAlertChange Change = EAlertChange::ToMinimum;
};
