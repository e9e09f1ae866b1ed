/*
 * Registers the module and defines the console variables that tune formation spawning and
 * marching. The movement code reads them at each use, so a changed value takes effect on the next
 * update.
 */
#include "OstraFormationConsoleVariables.h"
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraFormation)

TAutoConsoleVariable<float> CVarFormationAlwaysVisible("ov.ai.OstraFormation.AlwaysVisible", 10000.0f, FConsoleVariableRange{0.0, 10000000.0},
                                                       "Distance bellow which formation is always spawned");
TAutoConsoleVariable<float> CVarFormationMaxSpawnDistance("ov.ai.OstraFormation.MaxSpawnDistance", 10000.0f, FConsoleVariableRange{0.0, 10000000.0},
                                                          "Distance bellow which formation can be spawned");
TAutoConsoleVariable<float> CVarFormationTooCloseToTeleportDistance("ov.ai.OstraFormation.TooCloseToTeleportDistance", 1000.0f, FConsoleVariableRange{0.0, 10000000.0},
                                                                    "Distance bellow which formation's panw can be teleported");
// With the defaults a pawn follows a path beyond 350 units, steers directly at full speed from 350
// to 100, and slows down below 100.
TAutoConsoleVariable<float> CVarFormationAutoPathDistance("ov.ai.OstraFormation.AutoPathDistance", 350.0f, FConsoleVariableRange{0.0, 10000000.0}, "");
TAutoConsoleVariable<float> CVarFormationRegroupDistance("ov.ai.OstraFormation.RegroupDistance", 300.0f, FConsoleVariableRange{0.0, 10000000.0}, "");
TAutoConsoleVariable<float> CVarFormationSlowDownDistance("ov.ai.OstraFormation.SlowDownDistance", 100.0f, FConsoleVariableRange{0.0, 10000000.0}, "");
// A fraction, not a speed: with a slow-down distance of 100, a pawn stops about 15 units from its
// helper.
TAutoConsoleVariable<float> CVarFormationMinSpeed("ov.ai.OstraFormation.MinSpeed", 0.15f, FConsoleVariableRange{0.0, 100.0}, "");
TAutoConsoleVariable<float> CVarFormationNewSteeringDistance("ov.ai.OstraFormation.NewSteeringDistance", 0.01f, FConsoleVariableRange{0.0, 10000000.0}, "");
// Works together with TurningMinSpeed: at 90 degrees and 0.2, a turn of 45 degrees gives a column
// the factor 1 - 0.5 * 0.8 = 0.6.
TAutoConsoleVariable<float> CVarFormationTurningMaxAngle("ov.ai.OstraFormation.TurningMaxAngle", 90.0f, FConsoleVariableRange{0.0, 360.0}, "");
TAutoConsoleVariable<float> CVarFormationTurningMinSpeed("ov.ai.OstraFormation.TurningMinSpeed", 0.2f, FConsoleVariableRange{0.0, 100.0}, "");
// Read when the state is queried, so changing it also shortens or lengthens a change of position
// already under way.
TAutoConsoleVariable<float> CVarFormationChangePositionMaxTime("ov.ai.OstraFormation.ChangePositionMaxTime", 15.0f, FConsoleVariableRange{0.0, 3600.0}, "");
TAutoConsoleVariable<bool> CVarFormationDebugCloseMovement("ov.ai.OstraFormation.Debug.CloseMovement", false, "");
TAutoConsoleVariable<float> CVarFormationSpeed("ov.ai.OstraFormation.Speed", 90.0f, FConsoleVariableRange{0.0, 100000.0}, "");
