#include "Focusable/FocusableComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFocusableComponent, "VantrelWorld", [](auto& C) { C.Abstract(); })

