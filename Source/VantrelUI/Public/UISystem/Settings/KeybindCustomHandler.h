#pragma once
// The settings line of one input mapping: a click opens the key-binding screen (KeyBindingWidget of the UI settings)
// on "UI.Layer.Modal" of the clicking player's front end, input held while it loads, aimed at the mapping. Without a
// front end nothing opens and the click is not handled. Its state is the input mapping subsystem's (of the context's
// first player): a pending key is its unapplied change, the keyboard preset's key its default.
#include "OstraSettingEntry.h"

struct FKeybindCustomHandler : public FClickCustomHandler
{
    QS_DERIVED_STRUCT(FKeybindCustomHandler, FClickCustomHandler)
    FReply OnRowClicked(UObject* Context) override;
    bool TracksAppliedState(const UObject* WorldContext) const override { return true; }
    bool HasUnappliedValue(const UObject* WorldContext) const override;
    // Drops the pending key and settles the conflicts of the key in effect again; true without a subsystem.
    bool RevertToApplied(const UObject* WorldContext) const override;
    bool TracksDefaultState(const UObject* WorldContext) const override { return true; }
    bool IsAtDefault(const UObject* WorldContext) const override;
    // Writes the default key at once and answers false: a page's reset of its lines never counts key bindings.
    bool RevertToDefault(const UObject* WorldContext) const override;

    // Not reflected: the settings page sets it when it lists the inputs.
    FName MappingName;
};
