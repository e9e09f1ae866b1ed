#pragma once
// Prepares the participants' actors through their selectors and loads the default audio presets, whose events
// the dialogue then posts; finishes when every request that keeps a handle has completed (at once when none does).
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"

#include <memory>

class FStreamableHandle;

class ULoadDialoguePrerequisitesStartupTask : public UDialogueStartupTaskBase
{
    QS_CLASS(ULoadDialoguePrerequisitesStartupTask, UDialogueStartupTaskBase)
public:
    ULoadDialoguePrerequisitesStartupTask();

    void StartTask(FOnStartupTaskFinished OnFinished) override;
    void CancelTask() override;

    std::vector<std::shared_ptr<FStreamableHandle>> LoadHandles;
    // Completions of the kept requests so far.
    int32 CompletedLoads = 0;

private:
    // Counts the kept requests that have completed and finishes with the last of them; nothing before the handles
    // are stored (the count is made again then).
    void FinishWhenAllLoaded();
    bool bHandlesStored = false;
};
