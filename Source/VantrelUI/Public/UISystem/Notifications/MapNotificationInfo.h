#pragma once
// A map pin was revealed.
#include "UISystem/Notifications/NotificationInfo.h"

class UMapNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UMapNotificationInfo, UNotificationInfo)
public:
    UMapNotificationInfo();

    // The mappin instance identifier.
    int64 MappinID = 0;
};
