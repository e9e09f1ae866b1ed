#pragma once
// The keys of a key-binding line or mapping name (from the input mapping subsystem, pending keys when asked) and the
// rich-text tag that shows a key's icon.
#include "OstraInputTypes.h"
#include "Core/Text.h"
#include "Framework/InputCoreTypes.h"
#include "Object/Object.h"

class UOstraInputMappingSubsystem;
struct FOstraSettingEntry;

class UOstraInputDisplayBlueprintFunctionLibrary : public UObject
{
    QS_CLASS(UOstraInputDisplayBlueprintFunctionLibrary, UObject)
public:
    // Two empty keys without the subsystem.
    static FMappedOstraInput GetKeyFromBindingName(const UOstraInputMappingSubsystem* InSystem, FName InName, bool bIncludePending);
    // The keys of the line's key-binding control; for any other line the mapping called None, without pending keys.
    static FMappedOstraInput GetKeyFromBindingSetting(const UOstraInputMappingSubsystem* InSystem, const FOstraSettingEntry& InEntry, bool bIncludePending);
    // <key id="Name"/>
    static FText GetRichDisplayTextForKey(const FKey& InKey);
};
