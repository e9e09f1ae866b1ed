#pragma once
// The crafting ingredients were refilled; shown at once beside other notices.
#include "UISystem/Notifications/NotificationInfo.h"

class UCraftingAutofillNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UCraftingAutofillNotificationInfo, UNotificationInfo)
public:
    UCraftingAutofillNotificationInfo();
    bool ShouldBlockQueue() const override;
};
