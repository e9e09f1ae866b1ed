#pragma once
// Whether it rains where the NPC is, as a state-tree condition of the NPC's AI agent.
#include "StateTree/OstraAIStateTreeNodes.h"
#include "Object/WeakObjectPtr.h"

class UOstraAIStub;

struct FQuillstoneAIStateTreeCondition_isRainingInstanceData
{
    QS_STRUCT(FQuillstoneAIStateTreeCondition_isRainingInstanceData)
    // The agent whose surroundings are tested, bound to the tree's "AIStub".
    TWeakObjectPtr<UOstraAIStub> AIStub;
};

struct FQuillstoneAIStateTreeCondition_isRaining : FOstraAIStateTreeCondition
{
    QS_DERIVED_STRUCT(FQuillstoneAIStateTreeCondition_isRaining, FOstraAIStateTreeCondition)
    using FInstanceDataType = FQuillstoneAIStateTreeCondition_isRainingInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    // Rain falls (the agent's world state's weather preset has a rain amount above 0), inverted by bInvert; false
    // without an agent or without weather, whatever bInvert says.
    bool TestCondition(FStateTreeExecutionContext& Context) const override;
    // True when it does not rain.
    bool bInvert = false;
};
