#pragma once
// A dialogue start-up task that the dialogue does not wait for. Declared with what the game's tasks use; the
// dialogue system's run of start-up tasks completes it.
#include "Object/Object.h"

class UOptionalDialogueStartupTaskBase : public UObject
{
    QS_CLASS(UOptionalDialogueStartupTaskBase, UObject)
public:
    // Marks the task started; subclasses run theirs first, then continue here.
    virtual void StartTask() { bStarted = true; }
    virtual void EndTask() { bStarted = false; }
    bool IsStarted() const { return bStarted; }

protected:
    bool bStarted = false;
    // Seconds the task has run; below zero until it starts counting.
    float Time = -1.0f;
};
