#pragma once
// The process-wide switch that suspends the player's movement and look input while it is on; the game's
// player controller follows it.
#include "Core/Delegate.h"

namespace FInputSuspension
{
// Raised with true when movement and look input are suspended, false when they are back.
TMulticastDelegate<void(bool bSuspended)>& OnSuspensionChanged();
} // namespace FInputSuspension
