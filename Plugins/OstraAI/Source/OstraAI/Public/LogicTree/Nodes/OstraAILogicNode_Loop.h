#pragma once
// Repeats its children: LoopCount passes in Count mode (a count whose low 16 bits are 0 or 0xFFFF never ends), or
// without end. Like a behaviour it wraps to its first child at most once per engine frame.
#include "LogicTree/OstraAILogicNode.h"

QS_ENUM(EOstraAILogicNode_Loop_Mode, uint8, Infinite = 0, Count = 1)

struct FOstraAILogicNode_Loop_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Loop_InstanceData, FOstraAILogicNode_InstanceData)
    static constexpr uint16 Endless = 0xFFFF;
    // Passes still to run after the current one; Endless for no end.
    uint16 RemainingIterations = Endless;
    // The engine frame of the last wrap to the first child.
    int32 LastWrapFrame = -1;
};

struct FOstraAILogicNode_Loop : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Loop, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Refresh"); }
    FString GetLabel() const override;
    uint16 GetNextChildIndex(FOstraAILogicTree_ExecutionContext& Context) const override;
    bool CanContinue(FOstraAILogicTree_ExecutionContext& Context) const override;
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Loop_InstanceData::StaticStruct(); }

    EOstraAILogicNode_Loop_Mode LoopMode = EOstraAILogicNode_Loop_Mode::Infinite;
    int32 LoopCount = 0;
};
