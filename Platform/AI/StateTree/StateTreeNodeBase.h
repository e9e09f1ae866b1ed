#pragma once
// The base of every state-tree node: the name that the tree's bindings and errors use, and the structure of the
// node's instance data, the values a running tree keeps for the node. A node is const while the tree runs; it reads
// and writes only its instance data, reached through the execution context, and what its property references name.
#include "AI/StateTree/StateTreeTypes.h"

class FStateTreeExecutionContext;

struct FStateTreeNodeBase
{
    QS_STRUCT(FStateTreeNodeBase)
    virtual ~FStateTreeNodeBase() = default;
    // Null for a node without instance data.
    virtual const UScriptStruct* GetInstanceDataType() const { return nullptr; }

    FName Name;
    // The node's slot in its tree's instance data, given when the tree links.
    int32 NodeIndex = INDEX_NONE;
};
