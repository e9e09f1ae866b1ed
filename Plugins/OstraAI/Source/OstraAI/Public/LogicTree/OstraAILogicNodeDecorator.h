#pragma once
// Decorators of logic-tree nodes: hooks the execution context calls when the decorated node's frame is pushed
// (OnPreProcessNode), just before the node begins (OnPreBeginExecuteNode) and after its frame is popped
// (OnPostEndExecuteNode). Decorators are authored values shared by every agent; what one remembers per run lives in
// its instance data, kept on the storage frame of the decorated node and released with the node's own frame.
// Game thread only.
#include "LogicTree/OstraAILogicTreeTypes.h"

struct FOstraAILogicNode;
struct FOstraAILogicTree_ExecutionContext;

struct FOstraAILogicNodeDecorator : FOstraGenericTreeNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator, FOstraGenericTreeNodeDecorator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // Upgrades data authored before the given version; true when anything changed.
    virtual bool UpgradeData(int32 DataVersion) { return false; }
    // One line per problem, each ending with a line feed; empty when valid.
    virtual FString GetValidationErrors() const { return FString(); }
    // Null: the decorator keeps no instance data.
    virtual const UScriptStruct* GetInstanceDataType() const { return nullptr; }
    virtual bool HasInstanceData() const { return GetInstanceDataType() != nullptr; }
    virtual void OnInitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context) const {}
    virtual void OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, const FOstraAILogicNode& Node, FInstancedStruct& Data) const {}
    virtual void OnPreProcessNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const {}
    virtual void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const {}
    virtual void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const {}

    // The scope of the decorator's own data: StackFrame for every decorator, so its data goes with the decorated
    // node's frame wherever it is stored.
    EOstraAILogicTree_InstanceDataScope InstanceDataScope = EOstraAILogicTree_InstanceDataScope::StackFrame;
};

// Chains the decorated sibling to the child before it, and combines the filter results of the chain.
struct FOstraAILogicNodeDecorator_LogicalOperator : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_LogicalOperator, FOstraAILogicNodeDecorator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    virtual bool Combine(bool bAccumulated, bool bSubResult) const { return false; }
};

struct FOstraAILogicNodeDecorator_And : FOstraAILogicNodeDecorator_LogicalOperator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_And, FOstraAILogicNodeDecorator_LogicalOperator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return "AND"; }
    FColor GetColor() const override { return FColor{255, 255, 255, 255}; }
    bool Combine(bool bAccumulated, bool bSubResult) const override { return bAccumulated && bSubResult; }
};

struct FOstraAILogicNodeDecorator_Or : FOstraAILogicNodeDecorator_LogicalOperator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_Or, FOstraAILogicNodeDecorator_LogicalOperator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return "OR"; }
    FColor GetColor() const override { return FColor{255, 255, 255, 255}; }
    bool Combine(bool bAccumulated, bool bSubResult) const override { return bAccumulated || bSubResult; }
};

// Runs the decorated node in a coroutine of its own: the push that reaches it starts the coroutine on the node's step
// and hands the frame off, so the node runs there and not in the pushing coroutine. Named like MAIN it is refused
// (reported) and the node runs in place.
struct FOstraAILogicNodeDecorator_Coroutine : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_Coroutine, FOstraAILogicNodeDecorator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    void OnPreProcessNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;

    FName Name;
    // Read only by the asset upgrade, which turns a main coroutine into a behaviour inject.
    bool bMain = false;
    EOstraAILogicTree_CoroutineScope CoroutineScope = EOstraAILogicTree_CoroutineScope::Behavior;
    FName ScopeName;
};

QS_ENUM(EOstraAILogicNodeDecorator_BehaviorInject_Mode, uint8, BreakCurrentTask = 0)

// Injects the decorated node into MAIN in place of its top task, from any other coroutine; reached inside MAIN the
// node runs in place.
struct FOstraAILogicNodeDecorator_BehaviorInject : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_BehaviorInject, FOstraAILogicNodeDecorator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    void OnPreProcessNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    FString GetDescription() const override { return Name.IsNone() ? FString("Behavior Inject") : "Behavior Inject: " + Name.ToString(); }
    FColor GetColor() const override { return FColor{255, 0, 0, 255}; }

    FName Name;
    EOstraAILogicNodeDecorator_BehaviorInject_Mode InjectMode = EOstraAILogicNodeDecorator_BehaviorInject_Mode::BreakCurrentTask;
};

// The weight of the decorated node among random choices and in the weights of found nodes.
struct FOstraAILogicNodeDecorator_RandomChance : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_RandomChance, FOstraAILogicNodeDecorator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    FColor GetColor() const override { return FColor{0x90, 0x30, 0xFF, 255}; }

    int32 Chance = 0;
};

// Names the decorated node's frame, for the frame search and for coroutines of scope Scope.
struct FOstraAILogicNodeDecorator_Scope : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_Scope, FOstraAILogicNodeDecorator)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return "Scope: " + Name.ToString(); }

    FName Name;
};
