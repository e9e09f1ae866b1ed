#pragma once
// Watches one fact: "In" registers and fires "Default" (after "OnChange" when the fact exists already); every
// write of the fact fires "OnChange", the first one ending the node with bUnregisterOnChange. "Unregister" ends
// it.
#include "Cinematic/Nodes/FactNode.h"

class UFlowNode_ObserverOnFactChange : public UFactNode
{
    QS_CLASS(UFlowNode_ObserverOnFactChange, UFactNode)
public:
    UFlowNode_ObserverOnFactChange();

    FGameplayTag FactTag;
    bool bUnregisterOnChange = true;

    void ExecuteInput(const FName& PinName) override;
    void OnLoad() override;
    // Withdraws the observer.
    void Cleanup() override;

    virtual void StartObserving();
    // The database's callback.
    void OnFactChanged(FGameplayTag Tag);

protected:
    FFactObserverDelegate ObserverDelegate;
};
