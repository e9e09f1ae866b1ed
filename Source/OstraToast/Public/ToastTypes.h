#pragma once
// The toast messages: one line of text named by a gameplay tag under "UI.Toast".
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Tags/GameplayTagContainer.h"
#include "Tags/NativeGameplayTags.h"

// The root of every toast message's tag.
QS_DECLARE_NATIVE_TAG(TAG_UI_Toast);

// For the designer widget's styling; the game's code does not read it.
QS_ENUM(EToastType, uint8, Info = 0, Warning = 1)

// A row of the toast message table.
struct FToastMessage : public FTableRowBase
{
    QS_DERIVED_STRUCT(FToastMessage, FTableRowBase)
    // The message's key: the tag code pushes.
    FGameplayTag Tag;
    EToastType Type = EToastType::Info;
    FText Message;
};
