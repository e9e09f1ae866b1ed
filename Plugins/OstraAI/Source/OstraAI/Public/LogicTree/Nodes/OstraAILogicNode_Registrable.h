#pragma once
// Nodes that a trigger registrar (a behaviour) registers while its frame lives. Register runs when the node's
// registration count in the context goes from 0 to 1, Unregister when it goes back to 0.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAIService_LogicTree;

struct FOstraAILogicNode_Registrable : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Registrable, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // False: only a use-triggers node registers it.
    virtual bool IsRegisteredByBehavior() const { return false; }
    virtual void Register(FOstraAILogicTree_ExecutionContext& Context) const {}
    virtual void Unregister(FOstraAILogicTree_ExecutionContext& Context) const {}
};

// A trigger: while registered, starts its branch as a coroutine of the current behaviour when what it watches
// happens. The event delivery asks CanTrigger before it fires one.
struct FOstraAILogicNode_Trigger : FOstraAILogicNode_Registrable
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Trigger, FOstraAILogicNode_Registrable)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FColor GetBackgroundColor() const override { return FColor{0x10, 0x80, 0x23, 255}; }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Trigger"); }
    FString GetLabel() const override { return "Logic Trigger"; }
    // "⚡ Trigger: " and the label.
    FString GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup = false, bool bRunTimeDetail = false) const override;
    // Starts the children from the first, whatever a previous firing left in the instance data.
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const override;
    // Triggers keep their data with the behaviour that registered them.
    EOstraAILogicTree_InstanceDataScope GetInstanceDataScope() const override { return EOstraAILogicTree_InstanceDataScope::Behavior; }
    // The suspension policy: false while the whole service is suspended (the suspension variable, an outside
    // behaviour, the targeting mode).
    virtual bool CanTrigger(const FOstraAIService_LogicTree& Service) const;
};
