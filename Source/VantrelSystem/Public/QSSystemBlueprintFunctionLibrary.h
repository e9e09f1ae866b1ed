#pragma once
// Designers' functions of the system module.
#include "Object/BlueprintFunctionLibrary.h"

class UQSSystemBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UQSSystemBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // "ov.NpcLevelOverride": above 0 it overrides every new NPC's level.
    static int32 GetNpcLevelOverride();
    // Sets it with the set-by-code priority.
    static void SetNpcLevelOverride(int32 NewLevel);
};
