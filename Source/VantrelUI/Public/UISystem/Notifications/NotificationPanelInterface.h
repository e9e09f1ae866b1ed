#pragma once
// The HUD's notification panel as the notification subsystem sees it: a widget that shows the records it is handed.
// Implemented by the designer's panel; the subsystem reaches it through its object, held weakly.
#include "Object/Object.h"

class UNotificationInfo;

class UNotificationPanelInterface : public UInterface
{
    QS_CLASS(UNotificationPanelInterface, UInterface)
};

class INotificationPanelInterface
{
    QS_INTERFACE(UNotificationPanelInterface)
public:
    virtual ~INotificationPanelInterface() = default;
    // Whether the panel can display a record now (false while it is inactive).
    virtual bool CanShowNotificationsNow() const = 0;
    // False when the first blocker arrives, true when the last one leaves.
    virtual void SetNotificationsActive(bool bInActive) = 0;
    // Display the record; for a blocking one, call its NotifyEnded when the display is over.
    virtual void ShowNotification(UNotificationInfo* InNotification) = 0;
};
