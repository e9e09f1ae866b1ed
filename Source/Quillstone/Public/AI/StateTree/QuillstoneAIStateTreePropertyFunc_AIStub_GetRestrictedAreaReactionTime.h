#pragma once
// How long the NPC's guards wait before reacting to someone in their restricted area, as a state-tree property
// function of the NPC's AI agent.
#include "StateTree/OstraAIStateTreeGenericNodes.h"

struct FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime_InstanceData
{
    QS_STRUCT(FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    // Seconds, when the guard area keeps no reaction time of its own.
    float DefaultTime = 10.0f;
    float Result = 0.0f;
};

// The guard area's reaction time when it is above 0, else DefaultTime; unchanged without a guard area.
struct FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime
    : TOstraAIStateTreePropertyFunction<FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime,
                                        FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime_InstanceData>
{
    QS_DERIVED_STRUCT(FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime, FStateTreePropertyFunctionCommonBase)
    void Execute(FStateTreeExecutionContext& Context) const override;
};
