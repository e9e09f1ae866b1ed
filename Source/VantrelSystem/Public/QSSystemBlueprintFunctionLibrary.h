#pragma once
// Designers' functions of the system module.
#include "Object/BlueprintFunctionLibrary.h"

class UInputMappingContext;

class UQSSystemBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UQSSystemBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // "ov.NpcLevelOverride": above 0 it overrides every new NPC's level.
    static int32 GetNpcLevelOverride();
    // Sets it with the set-by-code priority.
    static void SetNpcLevelOverride(int32 NewLevel);

    // On the first local player's enhanced input of the object's world; nothing without one. Keys held at the
    // change count once released; adding tells the user settings, removing does not.
    static void AddInputMappingContext(const UObject* WorldContextObject, const UInputMappingContext* MappingContext, int32 Priority);
    static void RemoveInputMappingContext(const UObject* WorldContextObject, const UInputMappingContext* MappingContext);
    // Clears the input tags of every gameplay-tag input modifier of the actions the first local player has mapped,
    // on the ability system of the player controller's pawn.
    static void ClearAllInputTags(const UObject* WorldContextObject);
    // The maximum blood of the first player controller's pawn, asked of the owner of the pawn's ability system
    // through its vampire state; 0 when any of them is missing.
    static float GetMaxPlayerBlood(const UObject* WorldContextObject);
};
