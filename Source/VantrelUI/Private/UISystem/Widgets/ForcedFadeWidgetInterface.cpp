/*
 * Registers UForcedFadeWidgetInterface as a VantrelUI class and adds no further behaviour.
 */
#include "UISystem/Widgets/ForcedFadeWidgetInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UForcedFadeWidgetInterface, "VantrelUI")
