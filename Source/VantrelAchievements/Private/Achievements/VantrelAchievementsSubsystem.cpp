/*
 * Registers the abstract achievements service class under the name VantrelAchievements.
 */
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelAchievementsSubsystem, "VantrelAchievements")
