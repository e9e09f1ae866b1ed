#pragma once
// The player gained experience; shown at once beside other notices.
#include "UISystem/Notifications/NotificationInfo.h"

class UExperienceNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UExperienceNotificationInfo, UNotificationInfo)
public:
    UExperienceNotificationInfo();
    bool ShouldBlockQueue() const override;

    int32 XPAmount = 0;
    // Progress towards the next level, 0 to 1 (1 at the maximum level).
    float LevelPercentage = 0.0f;
};
