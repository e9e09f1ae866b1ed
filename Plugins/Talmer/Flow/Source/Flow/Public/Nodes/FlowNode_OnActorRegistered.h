#pragma once
// Succeeds for every matching actor present at "Start" and every one that registers afterwards (after a load,
// only for those that register afterwards).
#include "Nodes/FlowNode_ComponentObserver.h"

class UFlowNode_OnActorRegistered : public UFlowNode_ComponentObserver
{
    QS_CLASS(UFlowNode_OnActorRegistered, UFlowNode_ComponentObserver)
public:
    void ObserveActor(AActor* Actor, UFlowComponent* Component) override;
    void ForgetActor(AActor* Actor, UFlowComponent* Component) override {}
};
