#pragma once
// Base of the quest conditions' data. Declared with the operations the game's conditions built so far override.
#include "Core/Delegate.h"
#include "Object/Object.h"

class UWorld;

class UQuestConditionType : public UObject
{
    QS_CLASS(UQuestConditionType, UObject)
public:
    // A final condition stays met once it was met (an event that happened); others follow a state.
    virtual bool IsFinal() const { return false; }
    // Its controller starts it in the world and stops it again; neutral here.
    virtual void Start(UWorld* InWorld) {}
    virtual void Stop() {}
    virtual bool IsFulfilled() const { return false; }
    // Its controller binds this to evaluate the condition again; the condition calls it when it may have changed.
    TDelegate<void()> OnEvaluationRequested;
    void RequestEvaluation() { OnEvaluationRequested.ExecuteIfBound(); }
};
