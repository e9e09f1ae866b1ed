#pragma once
// Deferred work of the quest system: its tick runs the first queued task, which stays queued while Execute
// answers true.
#include "Object/Object.h"

#include <functional>

class UQuestTaskBase : public UObject
{
    QS_CLASS(UQuestTaskBase, UObject)
public:
    // True: run again on the next tick. The base is finished at once.
    virtual bool Execute(float DeltaTime) { return false; }
};

class UQuestTask_Wait : public UQuestTaskBase
{
    QS_CLASS(UQuestTask_Wait, UQuestTaskBase)
public:
    // Runs down the remaining time; finished once it is 0 or less.
    bool Execute(float DeltaTime) override;
    float RemainingTime = 0.0f;
};

class UQuestTask_CallFunc : public UQuestTaskBase
{
    QS_CLASS(UQuestTask_CallFunc, UQuestTaskBase)
public:
    // Calls the function when it is set; always finished.
    bool Execute(float DeltaTime) override;
    std::function<void()> Function;
};
