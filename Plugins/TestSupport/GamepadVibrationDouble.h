#pragma once
// The gamepad vibration service of the first local player: records what it is asked to play ("row <name>",
// "behaviour <name>", "preset <value>").
#include "GamepadVibrationSubsystem.h"
#include "ServiceDoubles.h"

#include <vector>

class UTestGamepadVibration : public UGamepadVibrationSubsystem
{
    QS_CLASS(UTestGamepadVibration, UGamepadVibrationSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void PlayDataTableVibration(FName RowName, bool bLoop, int32 Priority) override { Played.push_back("row " + RowName.ToString()); }
    void PlayFeedbackBehavior(UFeedbackBehavior* Behavior, bool bLoop, int32 Priority) override
    {
        Played.push_back("behaviour " + (Behavior ? Behavior->GetName() : FString("none")));
    }
    void PlayPresetVibration(EGamepadVibrationPreset Preset, bool bLoop, int32 Priority) override { Played.push_back("preset " + std::to_string(int32(Preset))); }
    void PlayPresetVibration(EVibrationPreset Preset, bool bLoop, float StartTime) override
    {
        Played.push_back("named preset " + std::to_string(int32(Preset)) + (bLoop ? " looping" : ""));
    }
    void StopPresetVibration(EVibrationPreset Preset) override { Played.push_back("stop named preset " + std::to_string(int32(Preset))); }
    void StopDataTableVibration(FName RowName) override { Played.push_back("stop row " + RowName.ToString()); }
    void StopFeedbackBehavior(UFeedbackBehavior* Behavior) override { Played.push_back("stop behaviour " + (Behavior ? Behavior->GetName() : FString("none"))); }
    std::vector<FString> Played;
};
