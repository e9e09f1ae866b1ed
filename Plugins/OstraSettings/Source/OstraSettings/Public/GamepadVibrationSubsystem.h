#pragma once
// The gamepad vibration service of a local player: plays vibrations from its table by row name, feedback
// behaviours and presets. Abstract here; its implementation comes with the settings and input work. Game thread.
#include "Core/Name.h"
#include "Framework/Subsystems.h"

class UFeedbackBehavior : public UObject
{
    QS_CLASS(UFeedbackBehavior, UObject)
};

// A built-in vibration shape.
QS_ENUM(EGamepadVibrationPreset, uint8, None = 0, Light = 1, Medium = 2, Heavy = 3)

class UGamepadVibrationSubsystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UGamepadVibrationSubsystem, ULocalPlayerSubsystem)
public:
    // Context object -> world -> first local player -> its service, or none.
    static UGamepadVibrationSubsystem* Get(const UObject* Context);

    // The row of the service's vibration table.
    virtual void PlayDataTableVibration(FName RowName, bool bLoop, int32 Priority) = 0;
    virtual void PlayFeedbackBehavior(UFeedbackBehavior* Behavior, bool bLoop, int32 Priority) = 0;
    virtual void PlayPresetVibration(EGamepadVibrationPreset Preset, bool bLoop, int32 Priority) = 0;
    // Stop a looping row or behaviour.
    virtual void StopDataTableVibration(FName RowName) {}
    virtual void StopFeedbackBehavior(UFeedbackBehavior* Behavior) {}
};
