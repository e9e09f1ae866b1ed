#pragma once
// Platform settings of the achievement manager (section [/Script/AchievementSystem.AchievementSystemSettings] of the
// "Platforms" configuration).
#include "Core/Name.h"
#include "Object/DeveloperSettings.h"

class UAchievementSystemSettings : public UDeveloperSettings
{
    QS_CLASS(UAchievementSystemSettings, UDeveloperSettings)
public:
    // The platform identifier that is never unlocked (rows that stand for no platform achievement name it).
    FName InvalidAchievementId;
};
