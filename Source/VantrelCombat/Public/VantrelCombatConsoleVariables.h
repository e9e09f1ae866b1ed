#pragma once
// Combat switches, declared once here. The stats module's debug switches are its own (VantrelStatsConsoleVariables.h).
#include "Core/ConsoleManager.h"

// Copied by the combat subsystem when it initialises: a change takes effect in the next world.
extern TAutoConsoleVariable<bool> CVarCameraDisableOnLastOpponent;
// Draws the weapons' active hit capsules.
extern TAutoConsoleVariable<bool> CVarDebugHitboxes;
// The slow-motion notify slows time only while this is on.
extern TAutoConsoleVariable<bool> CVarEnableSlowMotionOnAnimations;
// The player's guard turns to meet the incoming attack (as the difficulty's automatic guard does).
extern TAutoConsoleVariable<bool> CVarAutoSelectBlockDirection;
// Off: the player never parries.
extern TAutoConsoleVariable<bool> CVarEnableParry;
