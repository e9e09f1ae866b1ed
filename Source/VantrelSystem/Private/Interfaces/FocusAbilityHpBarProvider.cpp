/*
 * Registers one concrete class with the object system under "VantrelSystem".
 */
#include "Interfaces/FocusAbilityHpBarProvider.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFocusAbilityHpBarProvider, "VantrelSystem")
