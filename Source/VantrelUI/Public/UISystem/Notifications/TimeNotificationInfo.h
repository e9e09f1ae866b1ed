#pragma once
// Game time has passed (a wait or a sleep); at most one waits in the queue.
#include "UISystem/Notifications/NotificationInfo.h"

class UTimeNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UTimeNotificationInfo, UNotificationInfo)
public:
    UTimeNotificationInfo();
};
