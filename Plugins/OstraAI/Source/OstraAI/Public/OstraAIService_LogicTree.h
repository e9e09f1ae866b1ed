#pragma once
// The logic-tree service of an AI agent: runs the agent's logic tree. Until the logic-tree runtime exists it runs
// nothing and reports no phase or behaviour; its debug registrations and teardown are here already.
#include "OstraAIService.h"
#include "Core/Delegate.h"
#include "Core/Name.h"

#include <map>
#include <memory>
#include <vector>

class UObject;
class UOstraGenericTree;
class UWorld;
struct FOstraAILogicComplexNode;
struct FOstraAILogicNode;
struct FOstraAILogicNode_Behavior;
struct FOstraAILogicNode_Phase;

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

    // What the execution contexts read of the service. The service fills them once it runs trees; until the
    // logic-tree service exists they stay as set here (or by a test host).
    // The step of the service's virtual root, which the MAIN coroutine's chain starts from.
    std::shared_ptr<FOstraAILogicComplexNode> RootComplexNode;
    const FOstraAILogicNode_Phase* CurrentPhaseNode = nullptr;
    const FOstraAILogicNode_Behavior* CurrentBehaviorNode = nullptr;
    // Requested changes (none when nothing is requested); they suspend the coroutines they end.
    FName PendingPhase;
    FName PendingBehavior;
    // Suspension causes: an old-style behaviour runs, the targeting mode is on.
    bool bOldBehaviorActive = false;
    bool bTargetingModeActive = false;
    // Trace the steps of this service's coroutines.
    bool bTracing = false;
    // The tree's alias nodes and their indices by name, which subtree nodes enter.
    std::vector<const FOstraAILogicNode*> Aliases;
    std::map<FName, uint16> AliasIndex;
    // The alias registered under the name, or null.
    const FOstraAILogicNode* FindAlias(FName AliasName) const;

    FDelegateHandle DebugHandle;
    FDelegateHandle DebugTestHandle;
    std::shared_ptr<FOstraLogicTreeExecution> Execution;
    std::shared_ptr<FOstraLogicTreeExecution> TestExecution;
};
