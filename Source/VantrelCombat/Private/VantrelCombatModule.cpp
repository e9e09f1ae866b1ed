#include "VantrelCombatConsoleVariables.h"
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelCombat)

TAutoConsoleVariable<bool> CVarCameraDisableOnLastOpponent("Camera.DisableOnLastOpponent", false, "Disable option OnLastOpponent for slomo and custom cameras");
