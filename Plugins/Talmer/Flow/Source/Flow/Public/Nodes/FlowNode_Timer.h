#pragma once
// Waits CompletionTime seconds of world time after "In", firing "Step" every StepTime seconds meanwhile, then
// "Completed" (and finishes). The time left on both timers survives a save. "Skip" leaves through "Skipped",
// "Restart" starts both timers afresh.
#include "Framework/TimerManager.h"
#include "Nodes/FlowNode.h"

class UFlowNode_Timer : public UFlowNode
{
    QS_CLASS(UFlowNode_Timer, UFlowNode)
public:
    UFlowNode_Timer();

    // Seconds; at most 0.0001 completes on the next tick.
    float CompletionTime = 1.0f;
    // Seconds between steps; 0 or less: no steps.
    float StepTime = 0.0f;
    // Saved: the step time passed so far; steps adding up to CompletionTime complete the node.
    float SumOfSteps = 0.0f;
    // Saved: seconds left on each timer when the graph was saved.
    float RemainingCompletionTime = 0.0f;
    float RemainingStepTime = 0.0f;

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    void OnSave() override;
    void OnLoad() override;
    FString FindSavedValueOutOfRange() const override;

    void StartTimer();
    void RestartTimer();
    // The timers' callbacks.
    void OnStep();
    void OnCompletion();

    const FTimerHandle& GetCompletionTimerHandle() const { return CompletionTimerHandle; }
    const FTimerHandle& GetStepTimerHandle() const { return StepTimerHandle; }

private:
    FTimerHandle CompletionTimerHandle;
    FTimerHandle StepTimerHandle;
};
