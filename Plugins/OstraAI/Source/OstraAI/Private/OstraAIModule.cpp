#include "OstraAIConsoleVariables.h"
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraAI)

TAutoConsoleVariable<int32> CVarOstraAISubsystem("ov.ai.Subsystem", 0, "Enable Ostra AI Subsystem.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarAsyncPathfindingEnabled(
    "ov.ai.eqs.AsyncPathfinding.Enabled", 1,
    "Enables UOstraAIEnvQueryTest_AsyncPathfinding. PathCost/PathLength use async; PathExist always uses the engine test. Zero disables async.");
