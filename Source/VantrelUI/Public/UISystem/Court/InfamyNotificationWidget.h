#pragma once
// The notification of a change of the court's alert level. It reaches the court through its owning player's game
// instance; without a court or a record every query answers false.
#include "UISystem/Notifications/NotificationWidget.h"

class UAlertLevelNotificationInfo;
class UCourtSubsystem;

class UInfamyNotificationWidget : public UNotificationWidget
{
    QS_CLASS(UInfamyNotificationWidget, UNotificationWidget)
public:
    // The change names an officer: the court's entry of its activity tag is a compound entry.
    bool HasOfficer() const;
    // The officer's anger is full: HasOfficer and the entry's anger level is at least 1.
    bool HasEntryReachedAngerLevel() const;

    UAlertLevelNotificationInfo* AlertNotification = nullptr;

private:
    UCourtSubsystem* GetCourt() const;
};
