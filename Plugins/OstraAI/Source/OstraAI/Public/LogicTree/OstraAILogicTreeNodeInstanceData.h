#pragma once
// How a node's instance data gets its first value: a copy of the tree's template for the node (the running asset's,
// else the nearest include's), else a default value, then the node's bindings fed from the alias parameters and the
// agent's AI configuration. Game thread only.
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeTypes.h"
#include "OstraAIService_LogicTree.h"
#include "OstraGenericTree.h"

#include <optional>
#include <string_view>

class FPropertyType;
struct FOstraAILogicNode;
struct FOstraAILogicTree_ExecutionContext;

namespace OstraAILogicTree
{
// Gives the slot the node's first value (a slot that holds a value of the node's type keeps its storage), then calls
// the node's OnInitializeInstanceData. bSlotHoldsDefault: the slot holds a default value of the node's type already
// (a recycled one), which only a template replaces.
void InitializeNodeInstanceData(FOstraAILogicTree_ExecutionContext& Context, const FOstraAILogicNode& Node, FInstancedStruct& Slot,
                                bool bSlotHoldsDefault = false);
// A slot holding a default value of the node's type keeps it: no template, binding or hook would change it. Inline,
// for the push that takes back recycled data.
inline bool KeepsDefaultValue(const FOstraAILogicTree_ExecutionContext& Context, const FOstraAILogicNode& Node, const FInstancedStruct& Slot)
{
    const FOstraAIService_LogicTree* Service = Context.ProcessingInstance ? Context.ProcessingInstance->Service : nullptr;
    const UOstraGenericTree* Asset = Service ? Service->LogicTree : nullptr;
    return Slot.GetScriptStruct() == Node.GetRecordedInstanceDataType() && (!Asset || (Asset->InstanceDataIndices.empty() && Asset->BindingData.empty())) &&
           Node.IncludedNodeType == EOstraGenericTreeIncludedNodeType::NotIncluded && !Node.OverridesHook(FOstraAILogicNode::HookInitializeData);
}
// The template the enclosing includes keep for the node id, outermost first; null when none has one.
const FInstancedStruct* FindIncludedInstanceDataTemplate(const FOstraAILogicNode& Node);
// Feeds SourceText into the property at Path of Data: Replace imports it; Add and Multiply combine it with the
// current value for 32- and 64-bit integers, float ("%.2f") and double ("%.6lf"), other types take the text as it
// is. False when the path does not resolve or the text does not import.
// The text ApplyBindingValue imports into a property of that type holding Current; none when a number does not parse.
std::optional<FString> CombineBindingText(const FPropertyType& Type, std::string_view Current, std::string_view Source,
                                          EOstraGenericTreeBindingBehaviour Behaviour);
bool ApplyBindingValue(FInstancedStruct& Data, std::string_view Path, std::string_view SourceText, EOstraGenericTreeBindingBehaviour Behaviour);
} // namespace OstraAILogicTree
