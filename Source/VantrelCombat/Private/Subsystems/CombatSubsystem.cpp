#include "Subsystems/CombatSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatSubsystem, "VantrelCombat", [](auto& C) { C.Abstract(); })

bool UCombatSubsystem::GetIsInCombat() const { QSFatalError("Pure virtual not implemented (UCombatSubsystem::GetIsInCombat)"); }
