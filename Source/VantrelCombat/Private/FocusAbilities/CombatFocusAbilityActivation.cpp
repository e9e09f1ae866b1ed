// The combat focus ability's activation, hits and end.
#include "FocusAbilities/CombatFocusAbilityBase.h"
