#pragma once
// A node of a flow graph: it is entered through its named input pins and passes control on through its named output
// pins. Declared with what the node kinds built so far set up; the graph runtime waits until the flow graphs exist.
#include "Core/Name.h"
#include "Object/Object.h"

#include <vector>

class UFlowNode : public UObject
{
    QS_CLASS(UFlowNode, UObject)
public:
    // In order; a node made without pins of its own has none.
    std::vector<FName> InputPins;
    std::vector<FName> OutputPins;
};
