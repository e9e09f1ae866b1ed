#include "Focusable/FocusableComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFocusableComponent, "VantrelWorld", [](auto& C) { C.Abstract(); })

void UFocusableComponent::SetFocusableState(uint8) { QSFatalError("Pure virtual not implemented (UFocusableComponent::SetFocusableState)"); }
