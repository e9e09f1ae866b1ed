#pragma once
// The startup task that makes a dialogue wait until the voice-over media of all its voiced lines are prepared (the
// lines its cached voice-over data name, in the current voice language). A dialogue without those data, or without
// the external-source subsystem, starts at once. When the dialogue ends the task cancels what is still being prepared
// for those lines and releases their media. Game thread only.
#include "Cinematic/StartupTasks/DialogueStartupTaskBase.h"
#include "Core/Guid.h"

#include <atomic>
#include <memory>
#include <vector>

class UAudioVoiceoverDialogueStartupTask : public UDialogueStartupTaskBase
{
    QS_CLASS(UAudioVoiceoverDialogueStartupTask, UDialogueStartupTaskBase)
public:
    void StartTask(FOnStartupTaskFinished OnFinished) override;
    // Cancels the preparation's report: the shared flag is set and let go.
    void CancelTask() override;
    // Cancels the pending preparations of the task's lines, then releases their media.
    void OnDialogueEnded() override;

    const std::vector<FGuid>& GetLineGuids() const { return LineGuids; }

private:
    std::vector<FGuid> LineGuids;
    std::shared_ptr<std::atomic<bool>> Cancelled;
};
