#pragma once
// Days were added to the main goal's time limit.
#include "UISystem/Notifications/NotificationInfo.h"

class UTimeRewardNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UTimeRewardNotificationInfo, UNotificationInfo)
public:
    UTimeRewardNotificationInfo();

    int32 Days = 0;
};
