#pragma once
// An authoring placeholder: it shows a name, a colour and an icon, and never runs (its filter check fails, so the
// push that reaches it answers Failed).
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Mockup : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Mockup, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return Color; }
    FName GetIconName() const override { return IconName; }
    FString GetLabel() const override { return Name; }
    bool PassesFilter(FOstraAILogicTree_ExecutionContext& Context) const override { return false; }

    FString Name;
    // An authoring note; nothing reads it.
    FString Description;
    FColor Color{0, 0, 0, 255};
    FName IconName{"OstraGenericTree.Icon.AI"};
};
