#include "Input/InputAction.h"
#include "Input/InputModifiers.h"
#include "Input/InputTriggers.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInputAction, "EnhancedInput", [](auto& C) {
    QS_PROPERTY(C, ValueType);
    QS_PROPERTY(C, bTriggerWhenPaused);
    QS_PROPERTY(C, Triggers, EPropertyFlags::Instanced);
    QS_PROPERTY(C, Modifiers, EPropertyFlags::Instanced);
})
