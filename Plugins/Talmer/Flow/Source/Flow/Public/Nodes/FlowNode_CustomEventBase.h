#pragma once
// A node bound to one named event of its graph (set by the authoring tool).
#include "Nodes/FlowNode.h"

class UFlowNode_CustomEventBase : public UFlowNode
{
    QS_CLASS(UFlowNode_CustomEventBase, UFlowNode)
public:
    UFlowNode_CustomEventBase();
    FName EventName;
};
