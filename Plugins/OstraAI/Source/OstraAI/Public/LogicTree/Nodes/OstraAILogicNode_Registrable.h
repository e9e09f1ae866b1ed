#pragma once
// Nodes that a trigger registrar (a behaviour) registers while its frame lives. Register runs when the node's
// registration count in the context goes from 0 to 1, Unregister when it goes back to 0.
#include "LogicTree/OstraAILogicNode.h"

struct FOstraAILogicNode_Registrable : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Registrable, FOstraAILogicNode)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // False: only a use-triggers node registers it.
    virtual bool IsRegisteredByBehavior() const { return false; }
    virtual void Register(FOstraAILogicTree_ExecutionContext& Context) const {}
    virtual void Unregister(FOstraAILogicTree_ExecutionContext& Context) const {}
};

// A trigger: reacts to AI events of its tag while registered. What fires it is the event delivery's.
struct FOstraAILogicNode_Trigger : FOstraAILogicNode_Registrable
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Trigger, FOstraAILogicNode_Registrable)
    FColor GetBackgroundColor() const override { return FColor{0x10, 0x80, 0x23, 255}; }

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FName GetIconName() const override { return FName("OstraGenericTree.Icon.Trigger"); }
    // Triggers keep their data with the behaviour that registered them.
    EOstraAILogicTree_InstanceDataScope GetInstanceDataScope() const override { return EOstraAILogicTree_InstanceDataScope::Behavior; }
    virtual FGameplayTag GetEventTag() const { return FGameplayTag(); }
};
