#pragma once
// Succeeds for every watched actor that unregisters or stops matching while the node runs.
#include "Nodes/FlowNode_ComponentObserver.h"

class UFlowNode_OnActorUnregistered : public UFlowNode_ComponentObserver
{
    QS_CLASS(UFlowNode_OnActorUnregistered, UFlowNode_ComponentObserver)
public:
    void ObserveActor(AActor* Actor, UFlowComponent* Component) override;
    void ForgetActor(AActor* Actor, UFlowComponent* Component) override;
};
