/*
 * Passes key lookups on to the input mapping subsystem and builds the rich-text tag of a key; it
 * keeps no state, and a null subsystem is answered with a default FMappedOstraInput instead of a
 * call.
 */
#include "OstraInputDisplayBlueprintFunctionLibrary.h"
#include "OstraInputMappingSubsystem.h"
#include "OstraSettingEntry.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraInputDisplayBlueprintFunctionLibrary, "OstraInputDisplay")

FMappedOstraInput UOstraInputDisplayBlueprintFunctionLibrary::GetKeyFromBindingName(const UOstraInputMappingSubsystem* InSystem, FName InName, bool bIncludePending)
{
    return InSystem ? InSystem->GetInputForMapping(InName, bIncludePending) : FMappedOstraInput();
}

FMappedOstraInput UOstraInputDisplayBlueprintFunctionLibrary::GetKeyFromBindingSetting(const UOstraInputMappingSubsystem* InSystem, const FOstraSettingEntry& InEntry,
                                                                                       bool bIncludePending)
{
    if (!InSystem)
    {
        return FMappedOstraInput();
    }
    const auto* Control = InEntry.ControlType.GetPtr<FOstraSettingControlType>();
    // Both tests must pass: the entry has to hold an FKeybindControl, and its control type has to
    // be Binding. Control is read only once Keybind is known to be set.
    if (const auto* Keybind = InEntry.ControlType.GetPtr<FKeybindControl>(); Keybind && Control->GetControlType() == EOstraSettingControlType::Binding)
    {
        return GetKeyFromBindingName(InSystem, Keybind->MappingName, bIncludePending);
    }
    return InSystem->GetInputForMapping(NAME_None, false);
}

FText UOstraInputDisplayBlueprintFunctionLibrary::GetRichDisplayTextForKey(const FKey& InKey)
{
    return FText::FromString("<key id=\"" + InKey.GetFName().ToString() + "\"/>");
}
