#include "Subsystems/CombatSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatSubsystem, "VantrelCombat", [](auto& C) { C.Abstract(); })

