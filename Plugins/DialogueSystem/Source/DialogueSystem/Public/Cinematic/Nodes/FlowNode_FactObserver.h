#pragma once
// Waits until its fact meets the test, then passes on: registered with the facts database from "In" (and again
// after a load), it tests at once when the fact exists and again at every write of the fact.
#include "Cinematic/Nodes/FlowNode_FactTest.h"

class UFlowNode_FactObserver : public UFlowNode_FactTest
{
    QS_CLASS(UFlowNode_FactObserver, UFlowNode_FactTest)
public:
    void ExecuteInput(const FName& PinName) override;
    void OnLoad() override;
    // Withdraws the observer.
    void Cleanup() override;

    virtual void StartObserving();
    // Passes on when the test holds; the tag is not looked at.
    virtual void EvaluateObservedFact(const FGameplayTag& Tag);
    // The database's callback.
    void OnFactEntryChanged(FGameplayTag Tag);

protected:
    FFactObserverDelegate ObserverDelegate;
};
