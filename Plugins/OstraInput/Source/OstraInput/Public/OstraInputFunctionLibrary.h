#pragma once
// Script-callable input helpers: blocking input for a while, the engine's player-mappable names, and the inputs a
// preset binds to a key.
#include "OstraInputTypes.h"
#include "Object/BlueprintFunctionLibrary.h"

#include <vector>

class UOstraInputMappingSubsystem;
class UOstraInputPreset;

class UOstraInputFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraInputFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Adds to the running block; a duration at or below 0, or not finite, adds nothing (it would cut another
    // caller's block short).
    static void DisableInputForDuration(float Duration);
    // The names of every player-mappable key settings object, duplicates kept.
    static std::vector<FName> GetAvailableActionNames();
    // The rows the preset binds to the key, lowest display priority first.
    static std::vector<FOstraInputRow> GetPrioritizedInputsForKey(const UOstraInputMappingSubsystem* InOstraInputSystem,
                                                                  const UOstraInputPreset* InPreset, const FKey& InKey);
};
