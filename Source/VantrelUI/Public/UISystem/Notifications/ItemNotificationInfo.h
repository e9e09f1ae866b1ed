#pragma once
// Items or coins gained (a positive delta) or lost (a negative one).
#include "UISystem/Notifications/NotificationInfo.h"
#include "Core/CoreTypes.h"

class UItemNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UItemNotificationInfo, UNotificationInfo)
public:
    UItemNotificationInfo();
    bool ShouldBlockQueue() const override;

    // The inventory's handle of the item (the currency's item for coins); -1, every bit set, is no item.
    int32 TargetItemHandle = -1;
    // How many were gained (positive) or lost (negative); merged records add up.
    int32 QuantityDelta = 0;
    // The notice offers to open the inventory; only then does it hold the queue while shown.
    bool bShowInventoryPrompt = false;
};
