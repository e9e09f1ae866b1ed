#include "OstraHardware.h"
#include "Core/PlatformMisc.h"

#include <set>

namespace
{
// The device form the operating system gives a handheld.
constexpr int32 HandheldDeviceForm = 46;

std::optional<bool>& Override()
{
    static std::optional<bool> Value;
    return Value;
}
} // namespace

bool OstraHardware::DetectHandheldDevice()
{
    if (FPlatformMisc::GetDeviceForm() == HandheldDeviceForm)
    {
        return true;
    }
    static const std::set<FString> HandheldProcessors = {"AMD Custom APU 0405", "AMD Custom APU 0932"};
    return HandheldProcessors.contains(FPlatformMisc::GetCPUBrand());
}

bool OstraHardware::IsHandheldApuHardware()
{
    static const bool bDetected = DetectHandheldDevice();
    return Override().value_or(bDetected);
}

void OstraHardware::SetHandheldApuHardwareOverride(std::optional<bool> bHandheld) { Override() = bHandheld; }
