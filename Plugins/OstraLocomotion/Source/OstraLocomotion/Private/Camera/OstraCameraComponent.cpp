/*
 * Registers UOstraCameraComponent with the object system, under the name OstraLocomotion.
 */
#include "Camera/OstraCameraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCameraComponent, "OstraLocomotion")
