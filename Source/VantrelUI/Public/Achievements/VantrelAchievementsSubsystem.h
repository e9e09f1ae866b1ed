#pragma once
// The achievements service: the game reports an achievement's progress by its id ("ACH_Primal_Instinct"); 100 unlocks
// it. Its implementation arrives with the menus and notifications.
#include "Core/Name.h"
#include "Framework/Subsystems.h"

class UVantrelAchievementsSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UVantrelAchievementsSubsystem, UGameInstanceSubsystem)
public:
    // Progress 0..100; an unknown id is ignored.
    virtual void UnlockAchievementById(FName AchievementId, float Progress) = 0;
};
