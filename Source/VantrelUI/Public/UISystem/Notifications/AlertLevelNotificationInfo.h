#pragma once
// The notification record of a change of the court's alert level.
#include "Court/CourtSubsystem.h"
#include "Object/Object.h"

class UAlertLevelNotificationInfo : public UObject
{
    QS_CLASS(UAlertLevelNotificationInfo, UObject)
public:
    FAlertLevelChangeInfo ChangeInfo;
    // The change angered an officer.
    bool bOfficerAngeredNotification = false;
};
