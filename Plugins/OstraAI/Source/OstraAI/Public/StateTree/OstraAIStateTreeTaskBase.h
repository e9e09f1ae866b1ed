#pragma once
// The base of the AI plug-in's state-tree tasks that act for one agent: the tree gives each call the agent's
// stub and world and the task's instance data.
#include "AI/StateTree/StateTreeTypes.h"

class UOstraAIStub;
class UWorld;

struct FOstraAIStateTreeContext
{
    UOstraAIStub* Stub = nullptr;
    UWorld* World = nullptr;
};

template <typename TInstanceData>
struct TOstraAIStateTreeTaskBase
{
    virtual ~TOstraAIStateTreeTaskBase() = default;
    using FInstanceDataType = TInstanceData;
    virtual EStateTreeRunStatus EnterState(const FOstraAIStateTreeContext& Context, TInstanceData& InstanceData) const = 0;
    virtual void ExitState(const FOstraAIStateTreeContext& Context, TInstanceData& InstanceData) const = 0;
};
