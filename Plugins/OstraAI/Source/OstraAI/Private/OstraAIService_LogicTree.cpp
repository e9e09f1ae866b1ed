#include "OstraAIService_LogicTree.h"
#include "OstraDebugServiceSubsystem.h"

void FOstraAIService_LogicTree::Teardown(UWorld* World)
{
    if (UOstraDebugServiceSubsystem* Service = UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(World))
    {
        Service->RemoveFromCategory(DebugCategory, DebugHandle);
        Service->RemoveFromCategory(DebugTestCategory, DebugTestHandle);
    }
    DebugHandle.Reset();
    DebugTestHandle.Reset();
    Execution.reset();
    TestExecution.reset();
}
