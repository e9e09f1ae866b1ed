/*
 * Holds the override values for photo mode and New Game Plus simulation and binds each to a
 * console variable. The console writes straight into these globals, so other code reads them
 * without a lookup.
 */
#include "VantrelSystemConsoleVariables.h"
#include "Core/ConsoleManager.h"

namespace VantrelSystemCVars
{
// The -1 defaults mean no override; by the help texts, a distance or speed of 0 also keeps the
// settings value.
float PhotomodeCameraMaxDistance = -1.0f;
float PhotomodeCameraMovementSpeed = -1.0f;
// An integer rather than a bool, because it needs a third state: 0 and 1 force the answer, while
// -1 leaves it to the settings.
int32 PhotomodeShouldPauseGame = -1;
bool bSimulateNewGamePlus = false;
} // namespace VantrelSystemCVars

namespace
{
constexpr uint32 Cheat = uint32(EConsoleVariableFlags::Cheat);
FAutoConsoleVariableRef CVarCameraMaxDistance("ov.debug.Photomode.CameraMaxDistance", VantrelSystemCVars::PhotomodeCameraMaxDistance, FConsoleVariableRange{-1.0, 10000000.0},
                                              "If value is greater than 0, override settings value", Cheat);
FAutoConsoleVariableRef CVarCameraMovementSpeed("ov.debug.Photomode.CameraMovementSpeed", VantrelSystemCVars::PhotomodeCameraMovementSpeed, FConsoleVariableRange{-1.0, 100000.0},
                                                "If value is greater than 0, override settings value", Cheat);
FAutoConsoleVariableRef CVarShouldPauseGame("ov.debug.Photomode.ShouldPauseGame", VantrelSystemCVars::PhotomodeShouldPauseGame,
                                            "0 = false, 1 = true, other = use settings value", Cheat);
FAutoConsoleVariableRef CVarSimulateNgp("ov.ngp.Simulate", VantrelSystemCVars::bSimulateNewGamePlus, "Pass all checks that require the game to be in new game plus");
} // namespace
