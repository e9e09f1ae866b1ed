#pragma once
// What the settings know of the machine the game runs on.
#include "Core/CoreTypes.h"

#include <optional>

namespace OstraHardware
{
// Whether this is a handheld computer, decided once and then kept. No handheld is detected on this platform; tests
// set the answer with SetHandheldApuHardwareOverride (nullopt goes back to the detection).
bool IsHandheldApuHardware();
void SetHandheldApuHardwareOverride(std::optional<bool> bHandheld);
} // namespace OstraHardware
