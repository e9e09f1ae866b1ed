/*
 * Registers the button-hold interface as an abstract class.
 */
#include "UISystem/Widgets/ButtonHoldInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UButtonHoldInterface, "VantrelUI")
