#pragma once
// State-tree nodes that look into the agent's running logic tree (through "LTService") without running it.
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "StateTree/OstraAIStateTreeNodes.h"
#include "OstraAIService_LogicTree.h"
#include "AI/StateTree/StateTreePropertyRef.h"
#include "Object/InstancedStruct.h"
#include "Object/Range.h"
#include "Tags/GameplayTagContainer.h"

class UOstraAIStub;

struct FOstraAIStateTreeCondition_LogicTree_GetNodeParams_InstanceData : FOstraAIStateTreeTask_LogicTree_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_LogicTree_GetNodeParams_InstanceData, FOstraAIStateTreeTask_LogicTree_InstanceData)
    FOstraAINodeHandle NodeHandle;
    // The coroutine whose instance data the node's params may come from; an invalid one reads them without.
    FOstraAILogicTree_ExecutionContextHandle ExecutionContextHandle;
    // Receives the node's params when they are exactly of the struct it holds; otherwise the mismatch is reported.
    FInstancedStruct NodeParams;
};
// Reads a logic node's params on enter; keeps its state running.
struct FOstraAIStateTreeTask_LogicTree_GetNodeParams : FOstraAIStateTreeTask_LogicTree
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_LogicTree_GetNodeParams, FOstraAIStateTreeTask_LogicTree)
    using FInstanceDataType = FOstraAIStateTreeCondition_LogicTree_GetNodeParams_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeTask_AIStub_GetRangeFromPreferredNodes_InstanceData : FOstraAIStateTreeTask_LogicTree_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_AIStub_GetRangeFromPreferredNodes_InstanceData, FOstraAIStateTreeTask_LogicTree_InstanceData)
    UOstraAIStub* Target = nullptr;
    TStateTreePropertyRef<FFloatRange> ResultRange;
    TStateTreePropertyRef<double> ResultMidRange;
    FGameplayTagContainer NodeTypes;
    // Taken when no range holds the distance.
    FName PrioritisedAlias;
};
// Writes the preferred range chosen for the distance to Target, and its middle; Failed without a target or when the
// chosen range is [0, 0].
struct FOstraAIStateTreeTask_LogicTree_GetRangeFromPreferredNodes : FOstraAIStateTreeTask_LogicTree
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_LogicTree_GetRangeFromPreferredNodes, FOstraAIStateTreeTask_LogicTree)
    using FInstanceDataType = FOstraAIStateTreeTask_AIStub_GetRangeFromPreferredNodes_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeCondition_LogicTree_ConditionalFindNode_InstanceData : FOstraAIStateTreeTask_LogicTree_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_LogicTree_ConditionalFindNode_InstanceData, FOstraAIStateTreeTask_LogicTree_InstanceData)
    // The logic-node struct to look for (or one derived from it).
    const UScriptStruct* NodeType = nullptr;
    // Also receives the result, where it is bound to a node handle.
    TStateTreePropertyRef<FOstraAINodeHandle> NodeHandleRef;
    FOstraAINodeHandle NodeHandle;
};
// Finds the first node of the type in the logic tree on enter; finding none writes the handle that names no node.
// Keeps its state running.
struct FOstraAIStateTreeTask_LogicTree_ConditionalFindNode : FOstraAIStateTreeTask_LogicTree
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeTask_LogicTree_ConditionalFindNode, FOstraAIStateTreeTask_LogicTree)
    using FInstanceDataType = FOstraAIStateTreeCondition_LogicTree_ConditionalFindNode_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
};

struct FOstraAIStateTreeCondition_LogicTree_CompareNodeType_InstanceData : FOstraAIStateTreeCondition_LogicTree_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_LogicTree_CompareNodeType_InstanceData, FOstraAIStateTreeCondition_LogicTree_InstanceData)
    FOstraAINodeHandle Left;
    const UScriptStruct* Right = nullptr;
};
// The node Left names is exactly of the struct Right (a struct derived from Right is not).
struct FOstraAIStateTreeCondition_LogicTree_CompareNodeType : FOstraAIStateTreeCondition_LogicTree
{
    QS_DERIVED_STRUCT(FOstraAIStateTreeCondition_LogicTree_CompareNodeType, FOstraAIStateTreeCondition_LogicTree)
    using FInstanceDataType = FOstraAIStateTreeCondition_LogicTree_CompareNodeType_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override;
};
