#pragma once
// A dialogue's temporary user-setting and console-variable overrides, active from its start to its end.
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "OstraSettingsTypes.h"

#include <map>

class USettingsStartupTask : public UOptionalDialogueStartupTaskBase
{
    QS_CLASS(USettingsStartupTask, UOptionalDialogueStartupTaskBase)
public:
    std::map<EOstraSetting, float> SettingsOverride;
    // Console-variable name to value.
    std::map<FString, float> CVarOverride;

    void StartTask(FOnStartupTaskFinished OnFinished) override;
    void OnDialogueEnded() override;
};
