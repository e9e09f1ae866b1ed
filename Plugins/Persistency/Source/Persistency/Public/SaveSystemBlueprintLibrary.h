#pragma once
// Autosaves asked for by visual scripts.
#include "Object/BlueprintFunctionLibrary.h"

class USaveSystemInterface;

class USaveSystemBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(USaveSystemBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    // A default autosave on the given service that respects the save lock; Source and SourceLocation name the
    // request in diagnostics. False without a service.
    static bool ScheduleAutosave(USaveSystemInterface* SaveSystem, const FString& Source, const FString& SourceLocation);
};
