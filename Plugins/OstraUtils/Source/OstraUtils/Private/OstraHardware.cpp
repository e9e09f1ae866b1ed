/*
 * Answers the handheld question from a process-wide override when one is set, and otherwise from a
 * constant false.
 */
#include "OstraHardware.h"

namespace
{
std::optional<bool>& Override()
{
    static std::optional<bool> Value;
    return Value;
}
} // namespace

bool OstraHardware::IsHandheldApuHardware()
{
    static const bool bDetected = false;
    return Override().value_or(bDetected);
}

void OstraHardware::SetHandheldApuHardwareOverride(std::optional<bool> bHandheld) { Override() = bHandheld; }
