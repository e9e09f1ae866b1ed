#pragma once
// A behaviour: a named routine of the current phase, which the service selects by name. Its repeating run comes with
// the behaviour nodes' own work; here it is what the execution context tests and registers triggers with.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Behavior : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Behavior, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Behavior: " + Name.ToString(); }
    FColor GetBackgroundColor() const override { return OstraAILogicTree::GetDebugColorForTag(Tag); }
    bool IsTriggerRegistrar(const FOstraAILogicTree_ExecutionContext& Context) const override { return true; }

    FName Name;
    // Selected when its phase becomes current and no behaviour was asked for.
    bool bDefault = false;
    // The behaviour's category tag, which gives its colour.
    FGameplayTag Tag;
};
