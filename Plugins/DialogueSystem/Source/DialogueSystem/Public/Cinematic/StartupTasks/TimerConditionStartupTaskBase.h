#pragma once
// A startup task that waits for a condition: finished at its start when the condition already holds, otherwise
// checked every CheckInterval seconds until it does (or the timeout ends it).
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"

class UTimerConditionStartupTaskBase : public UDialogueStartupTaskBase
{
    QS_CLASS(UTimerConditionStartupTaskBase, UDialogueStartupTaskBase)
public:
    void StartTask(FOnStartupTaskFinished OnFinished) override;
    void CancelTask() override;
    void OnDialogueEnded() override;

    // Seconds between two checks of the condition.
    float CheckInterval = 0.1f;

protected:
    virtual void OnTaskStarted() {}
    virtual void OnTaskStopped() {}
    virtual bool IsConditionMet() const = 0;

private:
    void CheckCondition();
    FTimerHandle CheckTimer;
};
