#pragma once
// The console variables that the UI module registers at start-up. The game-wide switches ("ShowEnemyLevel",
// "ov.UnlockMeleeActions", …) and the inventory's "ov.ui.EnableQuickslots" are registered by their own modules.
#include "Core/ConsoleManager.h"

#include <span>

namespace VantrelUIConsoleVariables
{
// Readers of the UI: the focus-loss pause rule of the UI manager.
extern TAutoConsoleVariable<bool> AllowPauseMenuOnFocusLoss;
// Watched by the fade overlay: non-zero holds a black fade, zero lifts it.
extern TAutoConsoleVariable<int32> ForceFade;
extern TAutoConsoleVariable<bool> KeepGameplayWidgetsWhenHidingUi;
// Compass overrides; below zero they leave the configured values in force.
extern TAutoConsoleVariable<float> CityCompassDisplayDistanceMultiplierOverride;
extern TAutoConsoleVariable<float> CompassDistanceLimitOverride;
// Paper-doll render target: the edge in pixels, and the screen height up to which it is clamped to 1024.
extern TAutoConsoleVariable<int32> MaxPaperdollTextureSize;
extern TAutoConsoleVariable<int32> PaperdollTextureSizeScreenHeightThreshold;
extern TAutoConsoleVariable<bool> SuppressNotifications;
extern TAutoConsoleVariable<bool> SuppressCorvantAlertNotification;

// Every variable above, in registration order (for the widget dump and its tests).
std::span<IConsoleVariable* const> All();
} // namespace VantrelUIConsoleVariables
