// The combat focus ability's effects, damage and insta-kill.
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatFocusAbilityBase, "VantrelCombat")
