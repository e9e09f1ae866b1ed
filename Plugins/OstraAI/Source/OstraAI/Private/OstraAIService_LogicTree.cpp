#include "OstraAIService_LogicTree.h"
#include "OstraDebugServiceSubsystem.h"

void FOstraAIService_LogicTree::StopLogicTree() { OstraAIService::Stop(*this); }

void FOstraAIService_LogicTree::GetCurrentPhaseAndBehavior(FName& OutPhase, FName& OutBehavior) const
{
    OutPhase = NAME_None;
    OutBehavior = NAME_None;
}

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

const FOstraAILogicNode* FOstraAIService_LogicTree::FindAlias(FName AliasName) const
{
    const auto Found = AliasIndex.find(AliasName);
    return Found != AliasIndex.end() && Found->second < Aliases.size() ? Aliases[Found->second] : nullptr;
}
