/*
 * Registers the hardware identifier's properties and defines the shared constants for no hardware,
 * keyboard and mouse, gamepad and touch. Other code compares and copies these constants, so their
 * type and feature mask decide which device queries they match.
 */
#include "Input/InputDeviceTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FHardwareDeviceIdentifier, "InputCore", [](auto& S) {
    QS_PROPERTY(S, InputClassName);
    QS_PROPERTY(S, HardwareDeviceIdentifier);
    QS_PROPERTY(S, PrimaryDeviceType);
    QS_PROPERTY(S, SupportedFeaturesMask);
})

namespace
{
// Ors the feature bits into one mask: Keypress (1) and Pointer (2) give 3, while Gamepad (4),
// Lights (16) and Vibration (32) give 52.
constexpr int32 HardwareFeatureMask(std::initializer_list<EHardwareDeviceSupportedFeatures> Features)
{
    int32 Mask = 0;
    for (EHardwareDeviceSupportedFeatures Feature : Features)
    {
        Mask |= int32(Feature);
    }
    return Mask;
}
} // namespace

// All members keep their defaults, so the type is Unspecified, which key profile queries treat as
// unknown hardware.
const FHardwareDeviceIdentifier FHardwareDeviceIdentifier::Invalid{};
const FHardwareDeviceIdentifier FHardwareDeviceIdentifier::DefaultKeyboardAndMouse{
    FName("KBM"), FName("KBM"), EHardwareDevicePrimaryType::KeyboardAndMouse,
    HardwareFeatureMask({EHardwareDeviceSupportedFeatures::Keypress, EHardwareDeviceSupportedFeatures::Pointer})};
const FHardwareDeviceIdentifier FHardwareDeviceIdentifier::DefaultGamepad{
    FName("GamepadInput"), FName("Gamepad"), EHardwareDevicePrimaryType::Gamepad,
    HardwareFeatureMask({EHardwareDeviceSupportedFeatures::Gamepad, EHardwareDeviceSupportedFeatures::Lights, EHardwareDeviceSupportedFeatures::Vibration})};
const FHardwareDeviceIdentifier FHardwareDeviceIdentifier::DefaultTouch{FName("TouchInput"), FName("Touch"), EHardwareDevicePrimaryType::Touch,
                                                                        HardwareFeatureMask({EHardwareDeviceSupportedFeatures::Touch})};

