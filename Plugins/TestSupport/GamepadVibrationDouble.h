#pragma once
// The gamepad vibration service of the first local player: records what it is asked to play and stop ("row <name>",
// "behaviour <name>", "named preset <value>", each stop prefixed "stop ") instead of vibrating.
#include "FeedbackBehavior.h"
#include "GamepadVibrationSubsystem.h"
#include "ServiceDoubles.h"

#include <vector>

class UTestGamepadVibration : public UGamepadVibrationSubsystem
{
    QS_CLASS(UTestGamepadVibration, UGamepadVibrationSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void PlayVibration(UFeedbackBehavior* Behavior, bool, bool) override { Played.push_back("behaviour " + NameOf(Behavior)); }
    void PlayPresetVibration(EVibrationPreset Preset, bool bLooping, bool) override
    {
        Played.push_back("named preset " + std::to_string(int32(Preset)) + (bLooping ? " looping" : ""));
    }
    void PlayDataTableVibration(FName Name, bool, bool) override { Played.push_back("row " + Name.ToString()); }
    void StopVibration(UFeedbackBehavior* Behavior) override { Played.push_back("stop behaviour " + NameOf(Behavior)); }
    void StopPresetVibration(EVibrationPreset Preset) override { Played.push_back("stop named preset " + std::to_string(int32(Preset))); }
    void StopDataTableVibration(FName Name) override { Played.push_back("stop row " + Name.ToString()); }
    void StopAllVibrations() override { Played.push_back("stop all"); }
    std::vector<FString> Played;

private:
    static FString NameOf(const UFeedbackBehavior* Behavior) { return Behavior ? Behavior->GetName() : FString("none"); }
};
