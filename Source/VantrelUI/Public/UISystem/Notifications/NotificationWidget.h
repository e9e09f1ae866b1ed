#pragma once
// The base of the notification widgets. Declared with what the infamy notification needs; its display cycle arrives
// with the notification screens.
#include "UI/CommonActivatableWidget.h"

class UNotificationWidget : public UCommonActivatableWidget
{
    QS_CLASS(UNotificationWidget, UCommonActivatableWidget)
};
