#pragma once
// Project settings of gamepad vibration (section [/Script/GamepadVibration.GamepadVibrationSettings] of the game's
// configuration): the behaviour of each preset, the slow-motion damping and the table of named vibrations.
#include "Content/DataTable.h"
#include "Object/DeveloperSettings.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UFeedbackBehavior;

// The fixed vibrations callers name without an asset of their own.
QS_ENUM(EVibrationPreset, uint8, StrongLongConstant = 0, StrongLongRepeating = 1, StrongShortConstant = 2, StrongShortRepeating = 3, WeakLongConstant = 4,
        WeakLongRepeating = 5, WeakShortConstant = 6, WeakShortRepeating = 7)

// A named vibration of the table (the field's spelling is the stored one).
struct FGamepadVibrationGroupRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FGamepadVibrationGroupRow, FTableRowBase)
    FName VibartionName;
    TSoftObjectPtr<UFeedbackBehavior> FeedbackBehavior;
};

class UGamepadVibrationSettings : public UDeveloperSettings
{
    QS_CLASS(UGamepadVibrationSettings, UDeveloperSettings)
public:
    // The behaviour each preset plays; a preset left out plays nothing.
    std::map<EVibrationPreset, TSoftObjectPtr<UFeedbackBehavior>> VibrationPresetMap;
    // In slow motion the vibration scale is the time dilation times this (0.2: a half-speed world vibrates at 0.1).
    float VibrationTimeScaleModifier = 0.2f;
    // A table of FGamepadVibrationGroupRow: the vibrations played by name.
    TSoftObjectPtr<UDataTable> VibrationsConfig;
};
