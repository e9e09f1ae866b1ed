#pragma once
// A condition of a state tree's transitions and enter conditions. The tree keeps one block of instance data per
// running tree for each condition, of the structure the condition names.
#include "Object/Object.h"

struct FStateTreeConditionBase
{
    QS_STRUCT(FStateTreeConditionBase)
    virtual ~FStateTreeConditionBase() = default;
    // The structure of the condition's per-tree data; null for a condition without any.
    virtual const UScriptStruct* GetInstanceDataType() const { return nullptr; }
};
