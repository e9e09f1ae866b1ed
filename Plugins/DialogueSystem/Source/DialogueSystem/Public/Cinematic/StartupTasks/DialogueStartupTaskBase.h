#pragma once
// A task that a dialogue starts before its graph begins and waits for (streaming the scene in, loading what the
// participants need). Declared with what the tasks built so far use; the dialogue's run of its tasks completes it.
#include "Object/Object.h"
#include "Object/SubclassOf.h"

#include <vector>

class UDialogueStartupTaskBase : public UObject
{
    QS_CLASS(UDialogueStartupTaskBase, UObject)
public:
    // Marks the task started; subclasses run theirs first, then continue here.
    virtual void StartTask() { bStarted = true; }
    virtual void EndTask() { bStarted = false; }
    bool IsStarted() const { return bStarted; }

    // The task starts only once tasks of these classes have finished; none: at once.
    std::vector<TSubclassOf<UDialogueStartupTaskBase>> PrerequisiteTaskClasses;
    // Seconds after which the task is ended by force; zero or below: never.
    float Timeout = -1.0f;

protected:
    bool bStarted = false;
};
