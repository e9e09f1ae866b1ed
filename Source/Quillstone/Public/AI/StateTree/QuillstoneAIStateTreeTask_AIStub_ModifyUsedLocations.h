#pragma once
// Marks a location as used (or free again) at the community object the NPC is assigned to, as a state-tree task of
// the NPC's AI agent.
#include "StateTree/OstraAIStateTreeNodes.h"
#include "Core/Math.h"

QS_ENUM(EOstraAIStateTreeTask_AIStub_ModifyUsedLocations_OperationType, uint8, Add = 0, Remove = 1)

struct FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations_InstanceData
{
    QS_STRUCT(FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations_InstanceData)
    UOstraAIStub* AIStub = nullptr;
    FVector Location;
};

// Add appends Location to the used locations of the population area the NPC is assigned to, Remove takes its first
// equal entry out (no area: nothing changes); Running in
// every case.
struct FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations : FOstraAIStateTreeTask_AIStub
{
    QS_DERIVED_STRUCT(FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations, FOstraAIStateTreeTask_AIStub)
    using FInstanceDataType = FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations_InstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override;
    EOstraAIStateTreeTask_AIStub_ModifyUsedLocations_OperationType Operation = EOstraAIStateTreeTask_AIStub_ModifyUsedLocations_OperationType::Add;
};
