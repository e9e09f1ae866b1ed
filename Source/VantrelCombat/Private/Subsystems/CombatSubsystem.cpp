#include "Subsystems/CombatSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UCombatSubsystem, "VantrelCombat")

