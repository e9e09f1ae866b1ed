#pragma once
// An alias names a subtree and carries its parameters; bindings of type Alias read their values from them. The
// logic-tree service registers every alias of its tree by name.
#include "LogicTree/OstraAILogicNode.h"
#include "Object/PropertyBag.h"

struct FOstraAILogicNode_Alias : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Alias, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FName GetNodeName() const override { return Name; }
    FColor GetBackgroundColor() const override { return FColor{255, 255, 255, 255}; }
    FColor GetTextColor() const override { return FColor{0, 0, 0, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Sign"); }
    FString GetLabel() const override { return Name.ToString(); }
    const FInstancedPropertyBag* GetParameterBag() const override { return &Parameters; }

    FName Name;
    FInstancedPropertyBag Parameters;
};
