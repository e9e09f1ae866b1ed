#pragma once
// A quest was added, updated, failed or ended.
#include "UISystem/Notifications/NotificationInfo.h"

class UQuest;

class UQuestNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UQuestNotificationInfo, UNotificationInfo)
public:
    UQuestNotificationInfo();

    EQuestNotificationType QuestNotificationType = EQuestNotificationType::None;
    // The running quest (or its asset); null when the journal no longer knows it.
    UQuest* TargetQuest = nullptr;
};
