#pragma once
// A property function computes a value that a binding reads: it runs, after its own bindings are copied, each time a
// binding that reads it is copied. Its instance data lives from the start of a run to its end. The base computes
// nothing.
#include "AI/StateTree/StateTreeNodeBase.h"

struct FStateTreePropertyFunctionCommonBase : FStateTreeNodeBase
{
    QS_DERIVED_STRUCT(FStateTreePropertyFunctionCommonBase, FStateTreeNodeBase)
    virtual void Execute(FStateTreeExecutionContext& Context) const {}
};
