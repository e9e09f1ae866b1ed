#include "Focusable/FocusableComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UFocusableComponent, "VantrelWorld")

