/*
 * Registers UFocusModeInterface as an abstract class under the VantrelWorld module.
 */
#include "Focusable/FocusModeInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UFocusModeInterface, "VantrelWorld")
