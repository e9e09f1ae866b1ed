/*
 * Puts a state tree together step by step and links it for a test to run. A builder makes the tree
 * with its schema; states, tasks and bindings are added in between, and linking comes last,
 * because it resolves the names that the bindings use. Nodes are found by the name they were
 * given, so names must be unique within one tree.
 */
#pragma once
// Builds state trees in code for the agent schemas: states with their tasks, and bindings from the context, the
// tree's parameters and property functions.
#include "StateTree/OstraAIStateTreeSchema.h"
#include "AI/StateTree/StateTree.h"
#include "Core/StringUtils.h"

#include <gtest/gtest.h>

namespace AgentStateTreeBuild
{
// Takes the node by value, so naming it leaves the caller's copy alone. Without Data the node's
// instance data is left empty.
template <typename TNode>
FStateTreeEditorNode EditorNode(TNode Node, const char* Name, FInstancedStruct Data = {})
{
    Node.Name = FName(Name);
    FStateTreeEditorNode Editor;
    Editor.Node = FInstancedStruct::Make(Node);
    Editor.InstanceData = std::move(Data);
    return Editor;
}

struct FTreeBuilder
{
    explicit FTreeBuilder(UClass* SchemaClass = UOstraAIStateTreeSchema_AIStub::StaticClass())
    {
        Tree = NewObject<UStateTree>();
        Tree->Schema = Cast<UStateTreeSchema>(NewObject<UObject>(Tree, SchemaClass));
    }
    // The reference points into the tree's list, which may move its elements as it grows: fill one
    // state before adding the next.
    FStateTreeState& State(const char* Name)
    {
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName(Name);
        return State;
    }
    void Bind(FStateTreeBindingSource Source, const char* Node, const char* Path)
    {
        FStateTreePropertyBinding& Binding = Tree->Bindings.emplace_back();
        Binding.Source = std::move(Source);
        Binding.TargetNode = FName(Node);
        Binding.TargetPath = Path;
    }
    // The tree's parameter (a path inside its structure value) into the node's field.
    void BindParameter(const char* Parameter, const char* ParameterPath, const char* Node, const char* Path)
    {
        FStateTreeBindingSource Source;
        Source.Parameter = Parameter;
        Source.Path = ParameterPath;
        Bind(Source, Node, Path);
    }
    void BindContext(const char* Context, const char* Node, const char* Path = "AIStub")
    {
        FStateTreeBindingSource Source;
        Source.Context = FName(Context);
        Bind(Source, Node, Path);
    }
    // The function's Result into the probe's field.
    template <typename TFunction>
    void BindFunction(TFunction Function, FInstancedStruct Data, const char* Path, bool bWithAgent = false)
    {
        // Counts up to give Function1, Function2 and so on, so that several functions can feed one
        // probe.
        const FString Name = QS::Printf("Function%d", ++Functions);
        FStateTreeBindingSource Source;
        Source.Function = EditorNode(Function, Name.c_str(), std::move(Data));
        Source.Path = "Result";
        Bind(Source, "Probe", Path);
        if (bWithAgent)
        {
            BindContext("AIStub", Name.c_str());
        }
    }
    UStateTree* Link()
    {
        // Expects rather than asserts, so the tree is returned even when linking fails and the
        // first link error is shown.
        EXPECT_TRUE(Tree->Link()) << (Tree->GetLinkErrors().empty() ? "" : Tree->GetLinkErrors().front());
        return Tree;
    }
    UStateTree* Tree = nullptr;
    int32 Functions = 0;
};

} // namespace AgentStateTreeBuild
