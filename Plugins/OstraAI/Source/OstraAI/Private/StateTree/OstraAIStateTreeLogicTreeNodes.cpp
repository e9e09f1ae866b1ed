#include "StateTree/OstraAIStateTreeLogicTreeNodes.h"
#include "LogicTree/OstraAILogicNode.h"
#include "OstraAIService_LogicTree.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree_ConditionalFindNode_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, NodeHandleRef);
    QS_PROPERTY(S, NodeHandle);
})
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeTask_LogicTree_ConditionalFindNode, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree_CompareNodeType_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Left); })
QS_IMPLEMENT_STRUCT(FOstraAIStateTreeCondition_LogicTree_CompareNodeType, "OstraAI")

namespace
{
FOstraAIService_LogicTree* ServiceOf(const UOstraAILogicTree_ServiceProxy* Proxy) { return Proxy ? Proxy->Service : nullptr; }
} // namespace

EStateTreeRunStatus FOstraAIStateTreeTask_LogicTree_ConditionalFindNode::EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult&) const
{
    FInstanceDataType& Data = Context.GetInstanceData(*this);
    FOstraAIService_LogicTree* Service = ServiceOf(Data.LTService);
    const FOstraAILogicNode* Node = Service && Data.NodeType ? Service->FindFirstNodeOfType(Data.NodeType) : nullptr;
    Data.NodeHandle = Node ? Service->GetNodeHandle(Node) : FOstraAINodeHandle();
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
    return Node && Data.Right && Node->GetScriptStruct() == Data.Right;
}
