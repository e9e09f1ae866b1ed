#pragma once
// Trait points were gained or spent; waiting ones merge into one.
#include "UISystem/Notifications/NotificationInfo.h"

class UTraitPointsNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UTraitPointsNotificationInfo, UNotificationInfo)
public:
    UTraitPointsNotificationInfo();
    bool ShouldBlockQueue() const override;

    int32 TraitPointsChange = 0;
};
