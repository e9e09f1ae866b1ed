#pragma once
// The logic-tree service of an AI agent. Declared with its debug registrations and its teardown; the logic-tree
// runtime fills in the rest.
#include "Core/Delegate.h"

#include <memory>

class UWorld;

// A logic tree's execution state, shared between the service and the runs that use it.
struct FOstraLogicTreeExecution
{
    virtual ~FOstraLogicTreeExecution() = default;
};

struct FOstraAIService_LogicTree
{
    static constexpr const char* DebugCategory = "ai.LT";
    static constexpr const char* DebugTestCategory = "ai.LT.Test";

    // Removes the two debug registrations from the world's debug service (when it has one) and lets the two
    // executions go; an execution that nothing else holds is destroyed.
    void Teardown(UWorld* World);

    FDelegateHandle DebugHandle;
    FDelegateHandle DebugTestHandle;
    std::shared_ptr<FOstraLogicTreeExecution> Execution;
    std::shared_ptr<FOstraLogicTreeExecution> TestExecution;
};
