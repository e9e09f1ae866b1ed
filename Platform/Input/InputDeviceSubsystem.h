#pragma once
// Which hardware each user used last. The UI application tells it of every input that reaches a player
// (UI/SlateApplication.h); the kind of the key decides the hardware (a gamepad key the gamepad, a touch the touch
// screen, anything else the keyboard and mouse). OnInputHardwareDeviceChanged is raised only when a user's most
// recent hardware really changes.
#include "Framework/PlatformUserId.h"
#include "Framework/Subsystems.h"
#include "Input/InputDeviceTypes.h"

#include <vector>

struct FKey;

class UInputDeviceSubsystem : public UEngineSubsystem
{
    QS_CLASS(UInputDeviceSubsystem, UEngineSubsystem)
public:
    // The hardware the user used last; Invalid for a user who used none yet.
    FHardwareDeviceIdentifier GetMostRecentlyUsedHardwareDevice(FPlatformUserId UserId) const;
    FInputDeviceId GetMostRecentlyUsedInputDeviceId(FPlatformUserId UserId) const;
    // The hardware last seen behind a device; Invalid for one never seen.
    FHardwareDeviceIdentifier GetInputDeviceHardwareIdentifier(FInputDeviceId DeviceId) const;

    // An input of Key from the device reached the user's player.
    void NotifyInput(FPlatformUserId UserId, FInputDeviceId DeviceId, const FKey& Key);
    TMulticastDelegate<void(FPlatformUserId UserId, FInputDeviceId DeviceId)> OnInputHardwareDeviceChanged;

private:
    struct FUserDevice
    {
        FPlatformUserId UserId;
        FInputDeviceId DeviceId;
        FHardwareDeviceIdentifier Hardware;
    };
    std::vector<FUserDevice> LatestByUser;
    std::vector<std::pair<FInputDeviceId, FHardwareDeviceIdentifier>> HardwareByDevice;
};
