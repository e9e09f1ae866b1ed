#pragma once
// The base of the filter nodes: a test that lets its branch run. A filter without children heads a compound chain
// of the siblings after it, joined by And/Or decorators.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_FilterBase : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_FilterBase, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    bool PassesFilter(FOstraAILogicTree_ExecutionContext& Context) const override { return MeetsCriteria(Context); }
    virtual bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const { return false; }
};
