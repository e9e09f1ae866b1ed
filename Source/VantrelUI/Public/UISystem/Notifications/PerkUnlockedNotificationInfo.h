/*
 * Carries the unlocked trait as a plain name, so the record holds no asset pointer.
 */
#pragma once
// A perk was unlocked.
#include "UISystem/Notifications/NotificationInfo.h"
#include "Core/Name.h"

class UPerkUnlockedNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UPerkUnlockedNotificationInfo, UNotificationInfo)
public:
    UPerkUnlockedNotificationInfo();

    FName UnlockedTrait;
};
