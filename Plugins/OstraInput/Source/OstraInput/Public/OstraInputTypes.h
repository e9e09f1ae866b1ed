#pragma once
// The game's model of a bindable input: a row of the input table (its mapping name is the row name) and the pair of
// keys it is bound to. Keys compare by name; an unset key is the empty key (None).
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Framework/InputCoreTypes.h"

#include <set>

QS_ENUM(EOstraInputType, uint8, None = 0, UserMappable = 1, PresetOnly = 2)
QS_ENUM(EOstraInputPresetType, uint8, Gamepad = 0, Keyboard = 1)
QS_ENUM(EOstraInputConflictGroup, uint8, General = 0, Combat = 1, BloodDrinking = 2, PhotoMode = 3)
QS_ENUM(EOstraInputDisplayGroup, uint8, None = 0, General = 1, Movement = 2, Combat = 3, Abilities = 4, Shortcuts = 5, PhotoMode = 6)
QS_ENUM(EOstraInputDeviceType, uint8, Invalid = 0, KeyboardMouse = 1, Gamepad = 2)

struct FOstraInputRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FOstraInputRow, FTableRowBase)
    FText DisplayName;
    FText Description;
    // The input must keep a keyboard key.
    bool bIsMandatory = false;
    EOstraInputDisplayGroup DisplayGroup = EOstraInputDisplayGroup::None;
    // Keyboard keys are unique within a group.
    EOstraInputConflictGroup ConflictGroup = EOstraInputConflictGroup::General;
    // Lower first among the rows bound to one key.
    int32 DisplayPriority = 0;
    EOstraInputType InputType = EOstraInputType::None;
    // The player-mappable mapping names this input drives.
    std::set<FName> MappedActionNames;
};

struct FMappedOstraInput
{
    QS_STRUCT(FMappedOstraInput)
    FKey KeyboardKey;
    FKey GamepadKey;
};

struct FOstraPresetMappingSettings
{
    QS_STRUCT(FOstraPresetMappingSettings)
    FKey Key;
};
