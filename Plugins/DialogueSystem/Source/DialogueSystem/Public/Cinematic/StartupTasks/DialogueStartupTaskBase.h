#pragma once
// A task that a dialogue starts before its graph begins and waits for (streaming the scene in, loading what the
// participants need, rendering overrides). Made inside the running dialogue, its outer.
//
//   created --StartTask--> started --FinishTask (its work done) / CompleteTask (timeout)--> finished
//   started/finished --OnDialogueEnded--> ended (side effects undone)
//   started --CancelTask--> cancelled (no callback), then OnDialogueEnded
//
// The completion callback runs at most once per start, whichever of FinishTask and the timeout comes first. Game
// thread.
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"

#include <vector>

class UCinematicDialogue;
class UDialogueStartupTaskBase;

using FOnStartupTaskFinished = TDelegate<void(UDialogueStartupTaskBase* Task)>;

class UDialogueStartupTaskBase : public UObject
{
    QS_CLASS(UDialogueStartupTaskBase, UObject)
public:
    // Marks the task started, keeps the callback and starts the timeout.
    virtual void StartTask(FOnStartupTaskFinished OnFinished);
    // Stops waiting without reporting.
    virtual void CancelTask();
    // The dialogue ended or was stopped: undo what must not outlive it.
    virtual void OnDialogueEnded() { bStarted = false; }
    // Ends the task by force (its timeout): cancels, then reports.
    virtual void CompleteTask();
    // The task's work is done: reports.
    virtual void FinishTask();

    bool IsStarted() const { return bStarted; }
    // The dialogue the task runs for; null for a task made elsewhere (a template).
    UCinematicDialogue* GetDialogue() const;

    // The task starts only once tasks of these classes have finished; none: at once.
    std::vector<TSubclassOf<UDialogueStartupTaskBase>> PrerequisiteTaskClasses;
    // Seconds after which the task is ended by force; zero or below: never.
    float Timeout = -1.0f;

protected:
    // Runs the callback once and lets it go.
    void ReportFinished();

    FOnStartupTaskFinished OnTaskFinished;
    FTimerHandle TimeoutTimer;
    bool bStarted = false;
};
