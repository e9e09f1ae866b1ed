#pragma once
// The notification record of a change of the court's alert level (the infamy notification shows it).
#include "Court/CourtSubsystem.h"
#include "UISystem/Notifications/NotificationInfo.h"

class UAlertLevelNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UAlertLevelNotificationInfo, UNotificationInfo)
public:
    UAlertLevelNotificationInfo() : UNotificationInfo(ENotificationType::AlertLevel) {}

    FAlertLevelChangeInfo ChangeInfo;
    // The change angered an officer.
    bool bOfficerAngeredNotification = false;
};
