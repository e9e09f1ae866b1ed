#pragma once
// A phase: the group of behaviours an agent may be in. Its choice of behaviour comes with the phase nodes' own work;
// here it is what the execution context tests.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Phase : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Phase, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Phase: " + Name.ToString(); }
    FColor GetBackgroundColor() const override { return OstraAILogicTree::GetDebugColorForTag(Tag); }

    FName Name;
    // The phase the service starts with.
    bool bDefault = false;
    FGameplayTag Tag;
};
