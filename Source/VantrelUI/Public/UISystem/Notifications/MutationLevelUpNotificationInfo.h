#pragma once
// The vampire mutation rose a level, unblocking traits.
#include "UISystem/Notifications/NotificationInfo.h"
#include "Core/Name.h"
#include <vector>

class UMutationLevelUpNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UMutationLevelUpNotificationInfo, UNotificationInfo)
public:
    UMutationLevelUpNotificationInfo();

    uint8 Level = 0;
    std::vector<FName> UnblockedTraits;
};
