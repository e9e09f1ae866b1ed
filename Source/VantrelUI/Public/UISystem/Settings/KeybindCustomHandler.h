#pragma once
// The settings line of one input mapping: a click opens the key-binding screen (KeyBindingWidget of the UI settings)
// on "UI.Layer.Modal" of the clicking player's front end, input held while it loads, aimed at the mapping. Without a
// front end nothing opens and the click is not handled.
#include "OstraSettingEntry.h"

struct FKeybindCustomHandler : public FClickCustomHandler
{
    QS_DERIVED_STRUCT(FKeybindCustomHandler, FClickCustomHandler)
    FReply OnRowClicked(UObject* Context) override;

    // Not reflected: the settings page sets it when it lists the inputs.
    FName MappingName;
};
