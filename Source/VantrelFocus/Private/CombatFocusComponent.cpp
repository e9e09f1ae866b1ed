/*
 * Registers the combat focus component's class with the object system.
 */
#include "CombatFocusComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatFocusComponent, "VantrelFocus")
