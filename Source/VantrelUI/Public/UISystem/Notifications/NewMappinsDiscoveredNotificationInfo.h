#pragma once
// Several map pins were discovered at once.
#include "UISystem/Notifications/NotificationInfo.h"

class UNewMappinsDiscoveredNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UNewMappinsDiscoveredNotificationInfo, UNotificationInfo)
public:
    UNewMappinsDiscoveredNotificationInfo();

    int32 Count = 0;
};
