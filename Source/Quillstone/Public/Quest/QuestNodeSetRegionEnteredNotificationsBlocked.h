#pragma once
// The quest node that switches the notices of entering a region off (or on again); the switch is saved. Fires "Out".
#include "QuestNode.h"

class UQuestNodeSetRegionEnteredNotificationsBlocked : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetRegionEnteredNotificationsBlocked, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool Blocked = true;
};
