#include "Input/InputAction.h"
#include "Input/InputModifiers.h"
#include "Input/InputTriggers.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInputAction, "EnhancedInput", [](auto& C) {
    C.Property("ValueType", &UInputAction::ValueType);
    C.Property("bTriggerWhenPaused", &UInputAction::bTriggerWhenPaused);
    C.Property("Triggers", &UInputAction::Triggers, EPropertyFlags::Instanced);
    C.Property("Modifiers", &UInputAction::Modifiers, EPropertyFlags::Instanced);
})
