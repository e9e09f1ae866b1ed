#pragma once
// The random path with three outputs, "0" to "2".
#include "Nodes/FlowNode_RandomPath.h"

class UFlowNode_RandomPath3 : public UFlowNode_RandomPath
{
    QS_CLASS(UFlowNode_RandomPath3, UFlowNode_RandomPath)
public:
    UFlowNode_RandomPath3();
};
