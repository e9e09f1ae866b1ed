#pragma once
// One line of a settings page, as a row of a settings table, and the custom handlers a line may carry instead of the
// settings model (an instanced structure of one FOstraSettingCustomHandler kind). Declared with what the UI's
// settings screens read; the rest of the row (controls, platform and region filters, underlying settings) and the
// handlers' state questions belong to the settings pages and wait until the settings and input exist.
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Object/InstancedStruct.h"
#include "UI/Reply.h"

class UObject;

// A line that edits settings, a separator between sections, or the place where the page lists one line per
// rebindable input.
QS_ENUM(EOstraSettingEntryType, uint8, Setting = 0, Separator = 1, Keybindings = 2)

struct FOstraSettingCustomHandler
{
    QS_STRUCT(FOstraSettingCustomHandler)
    virtual ~FOstraSettingCustomHandler() = default;
};

// A handler of lines that act on a click (open a screen, ask a question).
struct FClickCustomHandler : public FOstraSettingCustomHandler
{
    QS_DERIVED_STRUCT(FClickCustomHandler, FOstraSettingCustomHandler)
    // Context: an object of the world whose player clicked (the row's widget). The base handles nothing.
    virtual FReply OnRowClicked(UObject* Context) { return FReply::Unhandled(); }
};

struct FOstraSettingEntry : public FTableRowBase
{
    QS_DERIVED_STRUCT(FOstraSettingEntry, FTableRowBase)

    EOstraSettingEntryType Type = EOstraSettingEntryType::Setting;
    FText DisplayName;
    FText SettingDescription;
    // Empty, or one FOstraSettingCustomHandler kind.
    FInstancedStruct CustomHandler;
};
