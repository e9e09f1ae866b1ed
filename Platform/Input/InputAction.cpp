/*
 * Registers the input action and its player-mappable key settings with the object system, listing
 * the properties of each. In UInputAction, the properties that point to other objects (triggers,
 * modifiers, key settings) carry the Instanced flag; the rest are plain values.
 */
#include "Input/InputAction.h"
#include "Input/InputModifiers.h"
#include "Input/InputTriggers.h"
#include "Input/PlayerMappableKeySettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerMappableKeySettings, "EnhancedInput", [](auto& C) {
    QS_PROPERTY(C, Name);
    QS_PROPERTY(C, DisplayName);
    QS_PROPERTY(C, DisplayCategory);
    QS_PROPERTY(C, Metadata);
})

QS_IMPLEMENT_CLASS(UInputAction, "EnhancedInput", [](auto& C) {
    QS_PROPERTY(C, ValueType);
    QS_PROPERTY(C, bTriggerWhenPaused);
    QS_PROPERTY(C, bConsumeInput);
    QS_PROPERTY(C, Triggers, EPropertyFlags::Instanced);
    QS_PROPERTY(C, Modifiers, EPropertyFlags::Instanced);
    QS_PROPERTY(C, ActionDescription);
    QS_PROPERTY(C, PlayerMappableKeySettings, EPropertyFlags::Instanced);
})
