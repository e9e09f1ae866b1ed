#include "CombatDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestPlayerCombat, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestNPCCombat, "QSTestDoubles")
