#pragma once
// Combat switches, declared once here. The stats module's debug switches are its own (VantrelStatsConsoleVariables.h).
#include "Core/ConsoleManager.h"

// Copied by the combat subsystem when it initialises: a change takes effect in the next world.
extern TAutoConsoleVariable<bool> CVarCameraDisableOnLastOpponent;
// Draws the weapons' active hit capsules.
extern TAutoConsoleVariable<bool> CVarDebugHitboxes;
// The slow-motion notify slows time only while this is on.
extern TAutoConsoleVariable<bool> CVarEnableSlowMotionOnAnimations;
// The player's attack direction: the stick's horizontal and vertical choices inverted, and how a neutral stick
// chooses (0 top, 1 the last direction, 2 random, 3 random without repeats, 4 random with at most one repeat).
extern TAutoConsoleVariable<bool> CVarInvertHorizontals;
extern TAutoConsoleVariable<bool> CVarInvertVerticals;
extern TAutoConsoleVariable<int32> CVarNeutralAttackDirectionMode;
// The player's guard turns to the incoming attack by itself.
extern TAutoConsoleVariable<bool> CVarAutoSelectBlockDirection;
// Off: the player never parries.
extern TAutoConsoleVariable<bool> CVarEnableParry;
// Seconds out of combat after which the player's combat stance is put away; 0 or less never.
extern TAutoConsoleVariable<float> CVarAutoUnequipDelay;
// A focus ability's insta-kill always succeeds where its entry allows the target.
extern TAutoConsoleVariable<bool> CVarAlwaysDecapitate;
