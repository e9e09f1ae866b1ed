#pragma once
// A quest ended: the quest and what its rewards gave.
#include "QuestRewardTypes.h"
#include "UISystem/Notifications/NotificationInfo.h"

class UQuest;

class UQuestEndNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UQuestEndNotificationInfo, UNotificationInfo)
public:
    UQuestEndNotificationInfo() : UNotificationInfo(ENotificationType::QuestEnd) {}
    // Waits for the player's dismissal when it shows items or skills gained.
    bool ShouldCloseAutomatically() const override;

    FQuestRewardInfo Reward;
    UQuest* TargetQuest = nullptr;
};
