#pragma once
// The base of utility considerations, which a schema may allow; no tree here selects by utility, so the base is all.
#include "AI/StateTree/StateTreeNodeBase.h"

struct FStateTreeConsiderationCommonBase : FStateTreeNodeBase
{
    QS_DERIVED_STRUCT(FStateTreeConsiderationCommonBase, FStateTreeNodeBase)
};
