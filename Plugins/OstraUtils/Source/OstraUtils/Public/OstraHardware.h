#pragma once
// What the game knows of the machine it runs on: the handheld test that the platform type and the settings read.
#include "Core/CoreTypes.h"

#include <optional>

namespace OstraHardware
{
// Whether this is a handheld computer: DetectHandheldDevice, decided on the first call and then kept for the
// process. Tests set the answer with SetHandheldApuHardwareOverride (nullopt goes back to the detection).
bool IsHandheldApuHardware();
void SetHandheldApuHardwareOverride(std::optional<bool> bHandheld);
// A handheld by the operating system's device form (46), or by a processor brand string made only for handhelds
// ("AMD Custom APU 0405", "AMD Custom APU 0932", matched exactly). Read afresh on every call.
bool DetectHandheldDevice();
} // namespace OstraHardware
