#pragma once
// A level of a trait became available (or was unlocked).
#include "UISystem/Notifications/NotificationInfo.h"

class UTraitAsset;

class UTraitLevelAvailableNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UTraitLevelAvailableNotificationInfo, UNotificationInfo)
public:
    UTraitLevelAvailableNotificationInfo();

    UTraitAsset* Trait = nullptr;
    // The trait level concerned; starts at 1, the first level.
    int32 Level = 1;
    bool bUnlocked = false;
};
