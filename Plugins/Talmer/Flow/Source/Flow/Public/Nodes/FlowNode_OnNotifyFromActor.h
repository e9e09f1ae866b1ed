#pragma once
// Succeeds for every notify a watched actor sends to graphs whose tag is one of NotifyTags (any, when empty).
#include "Nodes/FlowNode_ComponentObserver.h"

class UFlowNode_OnNotifyFromActor : public UFlowNode_ComponentObserver
{
    QS_CLASS(UFlowNode_OnNotifyFromActor, UFlowNode_ComponentObserver)
public:
    // Matched exactly; empty: every notify counts.
    FGameplayTagContainer NotifyTags;
    // Also count, once, a matching notify the actor sent before the node watched it.
    bool bRetroactive = false;

    void ObserveActor(AActor* Actor, UFlowComponent* Component) override;
    void ForgetActor(AActor* Actor, UFlowComponent* Component) override;
    // A watched component's notify. Only a component carrying one of IdentityTags exactly counts, whatever the
    // match type.
    virtual void OnNotifyFromComponent(UFlowComponent* Component, const FGameplayTag& NotifyTag);
};
