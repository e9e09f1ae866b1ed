#pragma once
// Test flow graphs built in code: a start node, one node of the test's own kind that holds the flow, and a finish.
#include "FlowAsset.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Object/Object.h"

#include <vector>

namespace FlowTestGraphs
{
// Start (GUID 1) → THold (GUID 2) → Finish (GUID 3), added to the asset's nodes; answers the holding node.
template <typename THold>
THold* AddStartHoldFinish(UFlowAsset& Asset)
{
    auto* Start = NewObject<UFlowNode_Start>(&Asset);
    Start->NodeGuid = FGuid(0, 0, 0, 1);
    auto* Hold = NewObject<THold>(&Asset);
    Hold->NodeGuid = FGuid(0, 0, 0, 2);
    auto* Finish = NewObject<UFlowNode_Finish>(&Asset);
    Finish->NodeGuid = FGuid(0, 0, 0, 3);
    Start->Connections[FlowPins::DefaultOutput] = FConnectedPin{Hold->NodeGuid, FlowPins::DefaultInput};
    Hold->Connections[FlowPins::DefaultOutput] = FConnectedPin{Finish->NodeGuid, FlowPins::DefaultInput};
    for (UFlowNode* Node : std::vector<UFlowNode*>{Start, Hold, Finish})
    {
        Asset.Nodes[Node->NodeGuid] = Node;
    }
    return Hold;
}
} // namespace FlowTestGraphs
