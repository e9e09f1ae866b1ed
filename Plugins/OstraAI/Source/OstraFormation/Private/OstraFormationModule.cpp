#include "OstraFormationConsoleVariables.h"
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraFormation)

TAutoConsoleVariable<float> CVarFormationAlwaysVisible("ov.ai.OstraFormation.AlwaysVisible", 10000.0f,
                                                       "Distance bellow which formation is always spawned");
TAutoConsoleVariable<float> CVarFormationMaxSpawnDistance("ov.ai.OstraFormation.MaxSpawnDistance", 10000.0f,
                                                          "Distance bellow which formation can be spawned");
TAutoConsoleVariable<float> CVarFormationTooCloseToTeleportDistance("ov.ai.OstraFormation.TooCloseToTeleportDistance", 1000.0f,
                                                                    "Distance bellow which formation's panw can be teleported");
TAutoConsoleVariable<float> CVarFormationAutoPathDistance("ov.ai.OstraFormation.AutoPathDistance", 350.0f, "");
TAutoConsoleVariable<float> CVarFormationRegroupDistance("ov.ai.OstraFormation.RegroupDistance", 300.0f, "");
TAutoConsoleVariable<float> CVarFormationSlowDownDistance("ov.ai.OstraFormation.SlowDownDistance", 100.0f, "");
TAutoConsoleVariable<float> CVarFormationMinSpeed("ov.ai.OstraFormation.MinSpeed", 0.15f, "");
TAutoConsoleVariable<float> CVarFormationNewSteeringDistance("ov.ai.OstraFormation.NewSteeringDistance", 0.01f, "");
TAutoConsoleVariable<float> CVarFormationTurningMaxAngle("ov.ai.OstraFormation.TurningMaxAngle", 90.0f, "");
TAutoConsoleVariable<float> CVarFormationTurningMinSpeed("ov.ai.OstraFormation.TurningMinSpeed", 0.2f, "");
TAutoConsoleVariable<float> CVarFormationChangePositionMaxTime("ov.ai.OstraFormation.ChangePositionMaxTime", 15.0f, "");
TAutoConsoleVariable<bool> CVarFormationDebugCloseMovement("ov.ai.OstraFormation.Debug.CloseMovement", false, "");
TAutoConsoleVariable<float> CVarFormationSpeed("ov.ai.OstraFormation.Speed", 90.0f, "");
