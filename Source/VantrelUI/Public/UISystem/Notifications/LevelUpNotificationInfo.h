#pragma once
// The player reached a new character level.
#include "UISystem/Notifications/NotificationInfo.h"

class ULevelUpNotificationInfo : public UNotificationInfo
{
    QS_CLASS(ULevelUpNotificationInfo, UNotificationInfo)
public:
    ULevelUpNotificationInfo();

    // The level reached.
    uint8 Level = 0;
};
