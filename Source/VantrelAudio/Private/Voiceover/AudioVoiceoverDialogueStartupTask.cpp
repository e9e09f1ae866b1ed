/*
 * Prepares the voice media of a dialogue as part of its startup and gives it back when the
 * dialogue ends. StartTask passes the line GUIDs cached on the dialogue to the external source
 * subsystem, whose callback finishes the task. CancelTask raises a flag shared with that
 * preparation, and OnDialogueEnded releases by the GUIDs StartTask kept.
 */
#include "Voiceover/AudioVoiceoverDialogueStartupTask.h"
#include "Cinematic/CinematicDialogue.h"
#include "Settings/CinematicSettings.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

QS_IMPLEMENT_CLASS(UAudioVoiceoverDialogueStartupTask, "VantrelAudio")

void UAudioVoiceoverDialogueStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    Super::StartTask(std::move(OnFinished));
    const UCinematicDialogue* Dialogue = GetDialogue();
    const auto* Data = Dialogue ? Dialogue->CachedData.Find<FOstraAudioVoiceoverCachedDialogueData>() : nullptr;
    auto* External = GEngine ? GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>() : nullptr;
    // With no cached lines or no subsystem there is nothing to wait for, so the task finishes at
    // once.
    if (!Data || !External)
    {
        FinishTask();
        return;
    }
    LineGuids = Data->LineGuids;
    Cancelled = std::make_shared<std::atomic<bool>>(false);
    External->PrepareVoiceoverMedia(LineGuids, GetDefault<UCinematicSettings>()->GetGameVoiceLanguage(), Cancelled,
                                    [Task = TWeakObjectPtr<UAudioVoiceoverDialogueStartupTask>(this)] {
                                        // The callback holds the task weakly, so one that arrives
                                        // after the task is gone does nothing.
                                        if (UAudioVoiceoverDialogueStartupTask* Live = Task.Get())
                                        {
                                            Live->FinishTask();
                                        }
                                    });
}

void UAudioVoiceoverDialogueStartupTask::CancelTask()
{
    if (Cancelled)
    {
        // The flag is raised before this reference is dropped, as the task cannot reach it
        // afterwards.
        Cancelled->store(true);
        Cancelled.reset();
    }
    Super::CancelTask();
}

void UAudioVoiceoverDialogueStartupTask::OnDialogueEnded()
{
    // CancelTask leaves LineGuids filled, so a cancelled task still gives its media back here.
    if (auto* External = GEngine && !LineGuids.empty() ? GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>() : nullptr)
    {
        External->CancelPreparations(LineGuids);
        External->ReleaseVoiceoverMedia(LineGuids);
    }
    Super::OnDialogueEnded();
}
