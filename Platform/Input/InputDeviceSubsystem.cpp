/*
 * Remembers the last device and hardware of each user, and the last hardware seen behind each
 * device, in two small lists searched linearly. NotifyInput is the writer: it derives the hardware
 * from the key, updates both lists and then broadcasts if the user's entry changed. The getters
 * only read, and fall back to an invalid value when nothing is recorded.
 */
#include "Input/InputDeviceSubsystem.h"
#include "Framework/InputCoreTypes.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UInputDeviceSubsystem, "Engine")

FHardwareDeviceIdentifier UInputDeviceSubsystem::GetMostRecentlyUsedHardwareDevice(FPlatformUserId UserId) const
{
    const auto Found = std::find_if(LatestByUser.begin(), LatestByUser.end(), [&](const FUserDevice& Each) { return Each.UserId == UserId; });
    return Found == LatestByUser.end() ? FHardwareDeviceIdentifier::Invalid : Found->Hardware;
}

FInputDeviceId UInputDeviceSubsystem::GetMostRecentlyUsedInputDeviceId(FPlatformUserId UserId) const
{
    const auto Found = std::find_if(LatestByUser.begin(), LatestByUser.end(), [&](const FUserDevice& Each) { return Each.UserId == UserId; });
    return Found == LatestByUser.end() ? FInputDeviceId() : Found->DeviceId;
}

FHardwareDeviceIdentifier UInputDeviceSubsystem::GetInputDeviceHardwareIdentifier(FInputDeviceId DeviceId) const
{
    const auto Found = std::find_if(HardwareByDevice.begin(), HardwareByDevice.end(), [&](const auto& Each) { return Each.first == DeviceId; });
    return Found == HardwareByDevice.end() ? FHardwareDeviceIdentifier::Invalid : Found->second;
}

void UInputDeviceSubsystem::NotifyInput(FPlatformUserId UserId, FInputDeviceId DeviceId, const FKey& Key)
{
    const FHardwareDeviceIdentifier& Hardware = Key.IsGamepadKey() ? FHardwareDeviceIdentifier::DefaultGamepad
                                                : Key.IsTouch()    ? FHardwareDeviceIdentifier::DefaultTouch
                                                                   : FHardwareDeviceIdentifier::DefaultKeyboardAndMouse;
    // The device's entry is refreshed on every input, even when the user's entry turns out
    // unchanged and the function returns early below.
    const auto Known = std::find_if(HardwareByDevice.begin(), HardwareByDevice.end(), [&](const auto& Each) { return Each.first == DeviceId; });
    if (Known == HardwareByDevice.end())
    {
        HardwareByDevice.emplace_back(DeviceId, Hardware);
    }
    else
    {
        Known->second = Hardware;
    }
    auto Latest = std::find_if(LatestByUser.begin(), LatestByUser.end(), [&](const FUserDevice& Each) { return Each.UserId == UserId; });
    if (Latest == LatestByUser.end())
    {
        LatestByUser.push_back({UserId, DeviceId, Hardware});
    }
    else if (Latest->DeviceId == DeviceId && Latest->Hardware == Hardware)
    {
        return;
    }
    else
    {
        Latest->DeviceId = DeviceId;
        Latest->Hardware = Hardware;
    }
    // Raised after both lists are updated, so a listener that calls the getters sees the new
    // device. A user's first input raises it, and so does a move from one gamepad to another,
    // though the hardware is DefaultGamepad both times.
    OnInputHardwareDeviceChanged.Broadcast(UserId, DeviceId);
}
