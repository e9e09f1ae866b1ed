#pragma once
// Why a widget took or lost the keyboard focus.
#include "Object/ObjectMacros.h"

QS_ENUM(EFocusCause, uint8, Mouse, Navigation, SetDirectly, Cleared, OtherWidgetLostFocus, WindowActivate)

struct FFocusEvent
{
    FFocusEvent() = default;
    explicit FFocusEvent(EFocusCause InCause) : Cause(InCause) {}
    EFocusCause GetCause() const { return Cause; }

private:
    EFocusCause Cause = EFocusCause::SetDirectly;
};
