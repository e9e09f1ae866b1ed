#pragma once
// The devices input comes from: an input device (a keyboard and mouse, one gamepad) by its id, and the kind of hardware
// behind it. The keyboard and mouse are device 0; gamepads follow from 1.
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

struct FInputDeviceId
{
    static FInputDeviceId CreateFromInternalId(int32 Id)
    {
        FInputDeviceId Device;
        Device.InternalId = Id;
        return Device;
    }
    int32 GetId() const { return InternalId; }
    bool IsValid() const { return InternalId >= 0; }
    bool operator==(const FInputDeviceId&) const = default;

    int32 InternalId = -1;
};

// The main kind of a piece of hardware (the engine's values).
QS_ENUM(EHardwareDevicePrimaryType, uint8, Unspecified, KeyboardAndMouse, Gamepad, Touch, MotionTracking, RacingWheel, FlightStick, Camera,
        Instrument, CustomTypeA, CustomTypeB)

// What a piece of hardware can do, as bits of a mask.
enum class EHardwareDeviceSupportedFeatures : int32
{
    Type_None = 0,
    Keypress = 1 << 0,
    Pointer = 1 << 1,
    Gamepad = 1 << 2,
    Touch = 1 << 3,
    Lights = 1 << 4,
    Vibration = 1 << 5,
};

// Which hardware a device is: the input class that reads it, its name, its kind and what it supports.
struct FHardwareDeviceIdentifier
{
    QS_STRUCT(FHardwareDeviceIdentifier)

    FName InputClassName;
    FName HardwareDeviceIdentifier;
    EHardwareDevicePrimaryType PrimaryDeviceType = EHardwareDevicePrimaryType::Unspecified;
    // Bits of EHardwareDeviceSupportedFeatures.
    int32 SupportedFeaturesMask = 0;

    // No hardware: what a user who used no device yet has.
    static const FHardwareDeviceIdentifier Invalid;
    // The keyboard and mouse, and a gamepad (with lights and vibration).
    static const FHardwareDeviceIdentifier DefaultKeyboardAndMouse;
    static const FHardwareDeviceIdentifier DefaultGamepad;
    static const FHardwareDeviceIdentifier DefaultTouch;

    bool IsValid() const { return !InputClassName.IsNone() && !HardwareDeviceIdentifier.IsNone(); }
    bool operator==(const FHardwareDeviceIdentifier& Other) const
    {
        return InputClassName == Other.InputClassName && HardwareDeviceIdentifier == Other.HardwareDeviceIdentifier &&
               PrimaryDeviceType == Other.PrimaryDeviceType && SupportedFeaturesMask == Other.SupportedFeaturesMask;
    }
};
