#pragma once
// A behaviour: a named, endlessly repeating routine of the current phase, which the service selects by name. It
// wraps from its last child to its first at most once per engine frame, and it is the trigger registrar of its
// subtree while its frame lives.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Behavior_InstanceData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Behavior_InstanceData, FOstraAILogicNode_InstanceData)
    // The engine frame of the last wrap.
    int32 LastWrapFrame = -1;
};

struct FOstraAILogicNode_Behavior : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Behavior, FOstraAILogicNode)

    FColor GetBackgroundColor() const override;
    // The name, with " [Default]" for the default behaviour.
    FString GetLabel() const override { return Name.ToString() + (bDefault ? " [Default]" : ""); }
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    bool IsTriggerRegistrar(const FOstraAILogicTree_ExecutionContext& Context) const override { return true; }
    void OnRegistrarPushed(FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnRegistrarPopped(FOstraAILogicTree_ExecutionContext& Context) const override;
    uint16 GetNextChildIndex(FOstraAILogicTree_ExecutionContext& Context) const override;
    bool CanContinue(FOstraAILogicTree_ExecutionContext& Context) const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNode_Behavior_InstanceData::StaticStruct(); }

    FName Name;
    // Selected when its phase becomes current and no behaviour was asked for.
    bool bDefault = false;
};
