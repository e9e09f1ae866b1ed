#pragma once
// Puts the cinematic rendering overrides in place for a cinematic dialogue (each that is not the sentinel -10) and
// gives back at its end the gameplay override, or the value saved at its start.
#include "Cinematic/StartupTasks/TimerConditionStartupTaskBase.h"

class UCinematicDialogueSettingsStartupTask : public UTimerConditionStartupTaskBase
{
    QS_CLASS(UCinematicDialogueSettingsStartupTask, UTimerConditionStartupTaskBase)
public:
    bool bLODBiasMinOverridden = false;
    float SavedLODBiasMin = 0.0f;
    bool bLODBiasOffsetOverridden = false;
    float SavedLODBiasOffset = 0.0f;
    bool bVTUploadsOverridden = false;
    int32 SavedVTUploads = 0;

protected:
    void OnTaskStarted() override;
    void OnTaskStopped() override;
    bool IsConditionMet() const override { return true; }
};
