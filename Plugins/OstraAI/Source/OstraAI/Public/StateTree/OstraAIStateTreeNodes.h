#pragma once
// The bases of the AI's state-tree nodes and of their instance data. An agent node's instance data is bound to the
// tree's "AIStub" (and a logic-tree node's to "LTService"); nodes read and write only their instance data and what
// their references name. A node that finds a misuse reports it through the AI's report sink, its function's name
// in front, and goes on: a report never changes a result.
#include "AI/StateTree/StateTreeConditionBase.h"
#include "AI/StateTree/StateTreeTaskBase.h"
#include "Object/WeakObjectPtr.h"

class UOstraAILogicTree_ServiceProxy;
class UOstraAIStub;
struct FOstraAIService;
struct FOstraAIService_LogicTree;

struct FOstraAIStateTreeTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask, FStateTreeTaskBase)
};
struct FOstraAIStateTreeTask_AIStub : FOstraAIStateTreeTask
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub, FOstraAIStateTreeTask)
};
struct FOstraAIStateTreeTask_LogicTree : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_LogicTree, FOstraAIStateTreeTask_AIStub)
};

struct FOstraAIStateTreeCondition : FStateTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition, FStateTreeConditionCommonBase)
};
struct FOstraAIStateTreeCondition_AIStub : FOstraAIStateTreeCondition
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_AIStub, FOstraAIStateTreeCondition)
};
struct FOstraAIStateTreeCondition_LogicTree : FOstraAIStateTreeCondition_AIStub
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_LogicTree, FOstraAIStateTreeCondition_AIStub)
};

struct FOstraAIStateTreeTask_AIStub_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeTask_AIStub_InstanceData)
    // The agent the tree runs for (bound to "AIStub").
    UOstraAIStub* AIStub = nullptr;
};
struct FOstraAIStateTreeTask_LogicTree_InstanceData : FOstraAIStateTreeTask_AIStub_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_LogicTree_InstanceData, FOstraAIStateTreeTask_AIStub_InstanceData)
    // The agent's logic-tree service (bound to "LTService"); none when it has none.
    UOstraAILogicTree_ServiceProxy* LTService = nullptr;
};
struct FOstraAIStateTreeCondition_AIStub_InstanceData
{
    QS_STRUCT(FOstraAIStateTreeCondition_AIStub_InstanceData)
    UOstraAIStub* AIStub = nullptr;
};
struct FOstraAIStateTreeCondition_LogicTree_InstanceData : FOstraAIStateTreeCondition_AIStub_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_LogicTree_InstanceData, FOstraAIStateTreeCondition_AIStub_InstanceData)
    UOstraAILogicTree_ServiceProxy* LTService = nullptr;
};

namespace OstraAIStateTree
{
// Hands "Function: message" to the AI's report sink.
void Report(const char* Function, const FString& Message);
// The agent counts as spawned: its pawn is there and it is initialised.
bool IsSpawned(const UOstraAIStub* Stub);
// The first logic-tree service at or below the service, pre-order; none without one.
FOstraAIService_LogicTree* FindLogicTreeService(FOstraAIService* Service);
} // namespace OstraAIStateTree
