#pragma once
// State-tree tasks as far as the game's tasks go: a task is a value with virtual enter and exit operations, given
// its instance data by the tree that runs it (no tree runs here yet; callers call the operations directly).
#include "Object/PropertyBag.h"

enum class EStateTreeRunStatus : uint8
{
    Running,
    Stopped,
    Succeeded,
    Failed,
};

struct FStateTreeTaskBase
{
    virtual ~FStateTreeTaskBase() = default;
};
