#pragma once
// What the game knows of the machine it runs on: the handheld test that the platform type and the settings read.
#include "Core/CoreTypes.h"

#include <optional>

namespace OstraHardware
{
// Whether this is a handheld computer, decided once and then kept. No handheld is detected on this platform; tests
// set the answer with SetHandheldApuHardwareOverride (nullopt goes back to the detection).
bool IsHandheldApuHardware();
void SetHandheldApuHardwareOverride(std::optional<bool> bHandheld);
} // namespace OstraHardware
