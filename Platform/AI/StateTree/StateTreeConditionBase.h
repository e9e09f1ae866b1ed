#pragma once
// A condition of a state's entry or of a transition. Its instance data lives from the start of a run to its end.
// The base is instantiable and never passes.
#include "AI/StateTree/StateTreeNodeBase.h"

struct FStateTreeConditionCommonBase : FStateTreeNodeBase
{
    QS_DERIVED_STRUCT(FStateTreeConditionCommonBase, FStateTreeNodeBase)
    // Called after the condition's bindings are copied.
    virtual bool TestCondition(FStateTreeExecutionContext& Context) const { return false; }
};
