#pragma once
// Save operations for designers: each finds the save system and calls the operation of the same name,
// answering false (or doing nothing) when there is none.
#include "Object/BlueprintFunctionLibrary.h"

class USaveSystemBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(USaveSystemBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    static bool HasSavesToLoad();
    static bool IsSavingLocked();
    static bool IsUpdatingSaveList();
    static bool LoadLastSave();
    static bool TryQuickload();
    static bool TryQuicksave();
    static void TriggerSaveListUpdate();
};
