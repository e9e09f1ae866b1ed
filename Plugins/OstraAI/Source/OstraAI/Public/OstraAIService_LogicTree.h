#pragma once
// The logic-tree service of an AI agent: runs the agent's logic tree. Until the logic-tree runtime exists it runs
// nothing and reports no phase or behaviour; its debug registrations and teardown are here already.
#include "OstraAIService.h"
#include "Core/Delegate.h"
#include "Core/Name.h"

#include <map>
#include <memory>

class UObject;
class UOstraGenericTree;
class UWorld;

// A logic tree's execution state, shared between the service and the runs that use it.
struct FOstraLogicTreeExecution
{
    virtual ~FOstraLogicTreeExecution() = default;
};

struct FOstraAIService_LogicTree : public FOstraAIService
{
    QS_DERIVED_STRUCT(FOstraAIService_LogicTree, FOstraAIService)
    static constexpr const char* DebugCategory = "ai.LT";
    static constexpr const char* DebugTestCategory = "ai.LT.Test";

    // Stops the tree; the agent's deinitialisation calls it on every logic-tree service before the tree goes.
    void StopLogicTree();
    // The running phase and behaviour; none and none until the logic-tree runtime exists.
    void GetCurrentPhaseAndBehavior(FName& OutPhase, FName& OutBehavior) const;

    // Removes the two debug registrations from the world's debug service (when it has one) and lets the two
    // executions go; an execution that nothing else holds is destroyed.
    void Teardown(UWorld* World);

    // Objects the tree's tasks keep alive, with their use counts.
    std::map<UObject*, int32> TempTrackedObjects;
    // The tree is the agent's AI definition's logic tree rather than LogicTree.
    bool bTreeFromAIStubDefinition = false;
    UOstraGenericTree* LogicTree = nullptr;
    // The definition of the state-tree service that runs the tree's tasks.
    FInstancedStruct TaskExecutorServiceDef;
    // The object that stands for the service to the tree's blueprint nodes.
    UObject* Proxy = nullptr;

    FDelegateHandle DebugHandle;
    FDelegateHandle DebugTestHandle;
    std::shared_ptr<FOstraLogicTreeExecution> Execution;
    std::shared_ptr<FOstraLogicTreeExecution> TestExecution;
};
