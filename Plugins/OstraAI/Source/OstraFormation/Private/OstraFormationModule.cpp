#include "OstraFormationConsoleVariables.h"
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraFormation)

TAutoConsoleVariable<float> CVarFormationSpeed("ov.ai.OstraFormation.Speed", 90.0f, "");
