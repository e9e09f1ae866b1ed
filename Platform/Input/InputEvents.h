#pragma once
// What a device reports, as the UI application passes it on (UI/SlateApplication.h): a key going down or up, an
// analog value, the pointer (moved, a button, the wheel) and motion. Every event names the user whose device sent it
// (the local player of that index), the device, whether it repeats a key held down, and which modifier keys were down.
#include "Core/Math.h"
#include "Framework/InputCoreTypes.h"
#include "Input/InputDeviceTypes.h"


// Which modifier keys are down (and whether Caps Lock is on) when an event happens.
struct FModifierKeysState
{
    bool bIsLeftShiftDown = false;
    bool bIsRightShiftDown = false;
    bool bIsLeftControlDown = false;
    bool bIsRightControlDown = false;
    bool bIsLeftAltDown = false;
    bool bIsRightAltDown = false;
    bool bIsLeftCommandDown = false;
    bool bIsRightCommandDown = false;
    bool bAreCapsLocked = false;

    bool IsShiftDown() const { return bIsLeftShiftDown || bIsRightShiftDown; }
    bool IsControlDown() const { return bIsLeftControlDown || bIsRightControlDown; }
    bool IsAltDown() const { return bIsLeftAltDown || bIsRightAltDown; }
    bool IsCommandDown() const { return bIsLeftCommandDown || bIsRightCommandDown; }
    bool AreCapsLocked() const { return bAreCapsLocked; }
    // The modifier key's flag set or cleared; false for a key that is no modifier.
    bool SetKeyDown(const FKey& Key, bool bDown);
    bool operator==(const FModifierKeysState&) const = default;
};

class FInputEvent
{
public:
    FInputEvent() = default;
    FInputEvent(const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat, FInputDeviceId InDeviceId)
        : ModifierKeys(InModifierKeys), UserIndex(InUserIndex), InputDeviceId(InDeviceId), bIsRepeat(bInIsRepeat)
    {
    }

    const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
    bool IsShiftDown() const { return ModifierKeys.IsShiftDown(); }
    bool IsControlDown() const { return ModifierKeys.IsControlDown(); }
    bool IsAltDown() const { return ModifierKeys.IsAltDown(); }
    bool IsCommandDown() const { return ModifierKeys.IsCommandDown(); }
    bool AreCapsLocked() const { return ModifierKeys.AreCapsLocked(); }
    // The local player's index of the user whose device sent the event.
    uint32 GetUserIndex() const { return UserIndex; }
    FInputDeviceId GetInputDeviceId() const { return InputDeviceId; }
    bool IsRepeat() const { return bIsRepeat; }

protected:
    FModifierKeysState ModifierKeys;
    uint32 UserIndex = 0;
    FInputDeviceId InputDeviceId = FInputDeviceId::CreateFromInternalId(0);
    bool bIsRepeat = false;
};

// A key going down or up: the key, the character it types (0 for none) and the device's own code of the key (the
// virtual-key code of a keyboard layout, KeyboardLayouts.h; 0 when unknown).
class FKeyEvent : public FInputEvent
{
public:
    FKeyEvent() = default;
    FKeyEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex = 0, bool bInIsRepeat = false, uint32 InCharacterCode = 0,
              uint32 InKeyCode = 0, FInputDeviceId InDeviceId = FInputDeviceId::CreateFromInternalId(0))
        : FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat, InDeviceId), Key(InKey), CharacterCode(InCharacterCode), KeyCode(InKeyCode)
    {
    }
    const FKey& GetKey() const { return Key; }
    uint32 GetCharacter() const { return CharacterCode; }
    uint32 GetKeyCode() const { return KeyCode; }

private:
    FKey Key;
    uint32 CharacterCode = 0;
    uint32 KeyCode = 0;
};

// A value of an analog key (a stick's axis, a trigger): -1 to 1, or 0 to 1 for a trigger.
class FAnalogInputEvent : public FKeyEvent
{
public:
    FAnalogInputEvent() = default;
    FAnalogInputEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat, uint32 InCharacterCode,
                      uint32 InKeyCode, float InAnalogValue, FInputDeviceId InDeviceId = FInputDeviceId::CreateFromInternalId(1))
        : FKeyEvent(InKey, InModifierKeys, InUserIndex, bInIsRepeat, InCharacterCode, InKeyCode, InDeviceId), AnalogValue(InAnalogValue)
    {
    }
    float GetAnalogValue() const { return AnalogValue; }

private:
    float AnalogValue = 0.0f;
};

// The pointer: where it is and was (in the viewport's pixels), the button that changed (none for a move or the wheel),
// the buttons down, and the wheel's turn (positive away from the user; one notch is 1).
class FPointerEvent : public FInputEvent
{
public:
    FPointerEvent() = default;
    FPointerEvent(FVector2D InScreenSpacePosition, FVector2D InLastScreenSpacePosition, const FKey& InEffectingButton, float InWheelDelta,
                  const FModifierKeysState& InModifierKeys, uint32 InUserIndex = 0)
        : FInputEvent(InModifierKeys, InUserIndex, false, FInputDeviceId::CreateFromInternalId(0)), ScreenSpacePosition(InScreenSpacePosition),
          LastScreenSpacePosition(InLastScreenSpacePosition), EffectingButton(InEffectingButton), WheelOrGestureDelta(InWheelDelta)
    {
    }
    FVector2D GetScreenSpacePosition() const { return ScreenSpacePosition; }
    FVector2D GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
    FVector2D GetCursorDelta() const { return ScreenSpacePosition - LastScreenSpacePosition; }
    const FKey& GetEffectingButton() const { return EffectingButton; }
    float GetWheelDelta() const { return WheelOrGestureDelta; }
    // The buttons down as the event happens (the effecting button of a press among them).
    bool IsMouseButtonDown(const FKey& Button) const;
    void SetPressedButtons(uint8 InPressedButtons) { PressedButtons = InPressedButtons; }
    // The mouse buttons' bits of the pressed set, in the key list's order (left, right, middle, thumb, thumb 2).
    static int32 MouseButtonIndex(const FKey& Button);

private:
    FVector2D ScreenSpacePosition;
    FVector2D LastScreenSpacePosition;
    FKey EffectingButton;
    float WheelOrGestureDelta = 0.0f;
    uint8 PressedButtons = 0;
};

// The device's motion sensors: tilt, rotation rate, gravity and acceleration.
class FMotionEvent : public FInputEvent
{
public:
    FMotionEvent() = default;
    FMotionEvent(uint32 InUserIndex, FVector InTilt, FVector InRotationRate, FVector InGravity, FVector InAcceleration)
        : FInputEvent(FModifierKeysState(), InUserIndex, false, FInputDeviceId::CreateFromInternalId(1)), Tilt(InTilt), RotationRate(InRotationRate),
          Gravity(InGravity), Acceleration(InAcceleration)
    {
    }
    FVector GetTilt() const { return Tilt; }
    FVector GetRotationRate() const { return RotationRate; }
    FVector GetGravity() const { return Gravity; }
    FVector GetAcceleration() const { return Acceleration; }

private:
    FVector Tilt;
    FVector RotationRate;
    FVector Gravity;
    FVector Acceleration;
};
