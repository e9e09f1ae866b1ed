#pragma once
// The player entered a region.
#include "UISystem/Notifications/NotificationInfo.h"
#include "Regions/RegionTypes.h"

class URegionEnteredNotificationInfo : public UNotificationInfo
{
    QS_CLASS(URegionEnteredNotificationInfo, UNotificationInfo)
public:
    URegionEnteredNotificationInfo();

    // A copy of the region's row.
    FRegionData RegionData;
    // The first visit: the region was discovered now.
    bool IsNewlyDiscovered = false;
};
