#pragma once
// The base of the nodes that do something in the world; the context records the end status of the last one popped.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Task : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Task, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Task"); }
};
