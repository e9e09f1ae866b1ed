#pragma once
// Whether it rains where the NPC is, as a state-tree condition of the NPC's AI agent.
#include "AI/StateTree/StateTreeConditionBase.h"
#include "Object/WeakObjectPtr.h"

class UOstraAIStub;

struct FQuillstoneAIStateTreeCondition_isRainingInstanceData
{
    QS_STRUCT(FQuillstoneAIStateTreeCondition_isRainingInstanceData)
    // The agent whose surroundings are tested.
    TWeakObjectPtr<UOstraAIStub> AIStub;
};

struct FQuillstoneAIStateTreeCondition_isRaining : FStateTreeConditionCommonBase
{
    QS_STRUCT(FQuillstoneAIStateTreeCondition_isRaining)
    const UScriptStruct* GetInstanceDataType() const override { return FQuillstoneAIStateTreeCondition_isRainingInstanceData::StaticStruct(); }
    // True when it does not rain.
    bool bInvert = false;
};
