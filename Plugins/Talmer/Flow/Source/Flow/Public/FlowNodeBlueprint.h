#pragma once
// The asset class of node kinds written as blueprints; their classes derive from UFlowNode.
#include "Content/Blueprint.h"

class UFlowNodeBlueprint : public UBlueprint
{
    QS_CLASS(UFlowNodeBlueprint, UBlueprint)
};
