#pragma once
// A row of the toolkit's input-action tables: an action of the UI (accept, back, next tab...) with the name it shows
// and its key on each kind of device, which a press or a hold of that long triggers. A UI action binding names a row
// by its handle (UIActionBinding.h).
//   {"Class": "DataTable", "RowStruct": "CommonInputActionDataBase", "Rows": [{"RowName": "Back",
//     "DisplayName": "Back", "KeyboardInputTypeInfo": {"Key": "Escape"}, "GamepadInputTypeInfo": {"Key": "Gamepad_FaceButton_Right"},
//     "HoldTime": 0}]}
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Input/CommonInputTypes.h"

struct FCommonInputTypeInfo
{
    QS_STRUCT(FCommonInputTypeInfo)
    // None: the action has no key on that kind of device.
    FKey Key;
};

struct FCommonInputActionDataBase : FTableRowBase
{
    QS_DERIVED_STRUCT(FCommonInputActionDataBase, FTableRowBase)

    FText DisplayName;
    // The name a hold of the action shows (the display name when empty).
    FText HoldDisplayName;
    FCommonInputTypeInfo KeyboardInputTypeInfo;
    FCommonInputTypeInfo GamepadInputTypeInfo;
    FCommonInputTypeInfo TouchInputTypeInfo;
    // Seconds of the platform clock the key must be held before the action triggers; 0 triggers on the press.
    float HoldTime = 0.0f;

    const FCommonInputTypeInfo& GetInputTypeInfo(ECommonInputType InputType) const
    {
        return InputType == ECommonInputType::Gamepad ? GamepadInputTypeInfo : InputType == ECommonInputType::Touch ? TouchInputTypeInfo : KeyboardInputTypeInfo;
    }
    bool RequiresHold() const { return HoldTime > 0.0f; }
};
