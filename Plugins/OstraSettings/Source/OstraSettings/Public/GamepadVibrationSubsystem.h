#pragma once
// The gamepad vibration service of a local player: plays vibrations from its table by row name, feedback behaviours and
// presets. Abstract here; its implementation waits until the settings and input exist. Game thread.
#include "Core/Name.h"
#include "Framework/Subsystems.h"

class UFeedbackBehavior : public UObject
{
    QS_CLASS(UFeedbackBehavior, UObject)
};

// A built-in vibration shape.
QS_ENUM(EGamepadVibrationPreset, uint8, None = 0, Light = 1, Medium = 2, Heavy = 3)
// The service's named presets, strong or weak, long or short, constant or repeating.
QS_ENUM(EVibrationPreset, uint8, StrongLongConstant = 0, StrongLongRepeating = 1, StrongShortConstant = 2, StrongShortRepeating = 3, WeakLongConstant = 4,
        WeakLongRepeating = 5, WeakShortConstant = 6, WeakShortRepeating = 7)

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
    // The named presets; without a behaviour for the preset nothing plays.
    virtual void PlayPresetVibration(EVibrationPreset Preset, bool bLoop, float StartTime) {}
    virtual void StopPresetVibration(EVibrationPreset Preset) {}
};
