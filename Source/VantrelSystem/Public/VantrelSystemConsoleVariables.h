#pragma once
// Console variables of the system module that its code reads as plain module-level variables.
#include "Core/CoreTypes.h"

namespace VantrelSystemCVars
{
// Photo mode: above 0 replaces the settings' maximum camera distance / camera movement speed.
extern float PhotomodeCameraMaxDistance;
extern float PhotomodeCameraMovementSpeed;
// Photo mode: 0 or 1 decide whether the game pauses; any other value takes the settings' choice.
extern int32 PhotomodeShouldPauseGame;
// Pass all checks that require the game to be in New Game+.
extern bool bSimulateNewGamePlus;
} // namespace VantrelSystemCVars
