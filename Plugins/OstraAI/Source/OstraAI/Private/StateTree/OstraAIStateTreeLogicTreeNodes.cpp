/*
 * Lets a state tree look into the logic tree that runs beside it, reached through the service
 * proxy in a node's instance data. A usual path is to find a node by type, keep its handle, and
 * pass that handle on to compare the node's type or fetch its parameters. Handles are resolved
 * again at each use, so a node that can no longer be found is treated as absent. The range task
 * instead asks the preferred nodes for a distance range towards a target.
 */
#include "StateTree/OstraAIStateTreeLogicTreeNodes.h"
#include "LogicTree/Nodes/OstraAILogicNode_PreferredRange.h"
#include "LogicTree/OstraAILogicNode.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAIService_LogicTree.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree_ConditionalFindNode_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, NodeHandleRef);
    QS_PROPERTY(S, NodeHandle);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_LogicTree_ConditionalFindNode, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree_GetNodeParams_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, NodeHandle);
    QS_PROPERTY(S, ExecutionContextHandle);
    QS_PROPERTY(S, NodeParams);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_LogicTree_GetNodeParams, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_AIStub_GetRangeFromPreferredNodes_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Target);
    QS_PROPERTY(S, ResultRange);
    QS_PROPERTY(S, ResultMidRange);
    QS_PROPERTY(S, NodeTypes);
    QS_PROPERTY(S, PrioritisedAlias);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_LogicTree_GetRangeFromPreferredNodes, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree_CompareNodeType_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Left); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree_CompareNodeType, "OstraAI")

namespace
{
// A missing proxy and a proxy without a service look alike to the callers: both give null.
FOstraAIService_LogicTree* ServiceOf(const UOstraAILogicTree_ServiceProxy* Proxy) { return Proxy ? Proxy->Service : nullptr; }
} // namespace

EStateTreeRunStatus FOstraAIStateTreeTask_LogicTree_ConditionalFindNode::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    FOstraAIService_LogicTree* Service = ServiceOf(Data.LTService);
    const FOstraAILogicNode* Node = Service && Data.NodeType ? Service->FindFirstNodeOfType(Data.NodeType) : nullptr;
    // When nothing is found an empty handle is stored, so a handle from an earlier entry does not
    // survive. A found node implies a service, which makes the call on it valid.
    Data.NodeHandle = Node ? Service->GetNodeHandle(Node) : FOstraAINodeHandle();
    // The handle goes to two places: the node's own data and, if the reference is bound, the
    // property it points to.
    if (FOstraAINodeHandle* Target = Data.NodeHandleRef.GetMutablePtr(Context))
    {
        *Target = Data.NodeHandle;
    }
    return EStateTreeRunStatus::Running;
}

bool FOstraAIStateTreeCondition_LogicTree_CompareNodeType::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    const FOstraAIService_LogicTree* Service = ServiceOf(Data.LTService);
    const FOstraAILogicNode* Node = Service ? Service->FindNodeByHandle(Data.Left) : nullptr;
    // The types must be identical, so a node of a derived type does not match. A missing node or
    // an unset type to compare with fails the condition.
    return Node && Data.Right && Node->GetScriptStruct() == Data.Right;
}

EStateTreeRunStatus FOstraAIStateTreeTask_LogicTree_GetNodeParams::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    FOstraAIService_LogicTree* Service = ServiceOf(Data.LTService);
    const FOstraAILogicNode* Node = Service ? Service->FindNodeByHandle(Data.NodeHandle) : nullptr;
    if (!Node)
    {
        return EStateTreeRunStatus::Running;
    }
    // The execution context is optional. With an invalid handle or none found, GetParams receives
    // null.
    FOstraAILogicTree_ExecutionContext* Coroutine = Data.ExecutionContextHandle.IsValid() ? Service->FindExecutionContext(Data.ExecutionContextHandle) : nullptr;
    if (Coroutine && Node->HasInstanceData())
    {
        // The instance data has to exist before GetParams runs, because the parameters are read
        // with this same execution context.
        Coroutine->EnsureNodeInstanceData(*Node);
    }
    FInstancedStruct Params = Node->GetParams(Coroutine);
    // The struct type already held by NodeParams is the type the tree expects, so it must be set
    // beforehand. An unset one counts as a mismatch and is reported as "None".
    const UScriptStruct* Expected = Data.NodeParams.GetScriptStruct();
    if (Expected && Params.GetScriptStruct() == Expected)
    {
        // Params is moved only on this path, so the report below can still read its type.
        Data.NodeParams = std::move(Params);
        return EStateTreeRunStatus::Running;
    }
    const auto Name = [](const UScriptStruct* Struct) { return Struct ? Struct->GetName() : FString("None"); };
    OstraAIStateTree::Report("FOstraAIStateTreeTask_LogicTree_GetNodeParams::EnterState",
                             QS::Printf("Incompatible node params: %s != %s", Name(Expected).c_str(), Name(Params.GetScriptStruct()).c_str()));
    return EStateTreeRunStatus::Running;
}

EStateTreeRunStatus FOstraAIStateTreeTask_LogicTree_GetRangeFromPreferredNodes::EnterState(FStateTreeExecutionContext& Context,
                                                                                            const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    FOstraAIService_LogicTree* Service = ServiceOf(Data.LTService);
    const UOstraAIBoard* Board = Data.AIStub ? Data.AIStub->GetAIBoard() : nullptr;
    // A target that is set but no longer valid fails the task just like a missing service or
    // board.
    if (!Data.Target || !IsValid(Data.Target) || !Service || !Board)
    {
        return EStateTreeRunStatus::Failed;
    }
    const FFloatRange Range = OstraAILogicTree::SelectPreferredRange(*Board, *Service, Data.Target, Data.NodeTypes, Data.PrioritisedAlias);
    // A range of exactly 0 to 0 means that no node gave one. A range of 0 to 500 passes, since
    // both ends must be zero to fail.
    if (Range.LowerBound.Value == 0.0f && Range.UpperBound.Value == 0.0f)
    {
        return EStateTreeRunStatus::Failed;
    }
    if (FFloatRange* Out = Data.ResultRange.GetMutablePtr(Context))
    {
        *Out = Range;
    }
    // The middle of the range, so 200 to 600 gives 400. The two outputs are bound independently,
    // and either may be left out.
    if (double* Mid = Data.ResultMidRange.GetMutablePtr(Context))
    {
        *Mid = double((Range.LowerBound.Value + Range.UpperBound.Value) * 0.5f);
    }
    return EStateTreeRunStatus::Running;
}
