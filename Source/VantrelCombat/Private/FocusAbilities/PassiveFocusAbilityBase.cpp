/*
 * Registers the passive focus ability class, with no exposed properties.
 */
#include "FocusAbilities/PassiveFocusAbilityBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPassiveFocusAbilityBase, "VantrelCombat")
