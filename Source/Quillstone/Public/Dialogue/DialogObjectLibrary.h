#pragma once
// Facts for dialogue scripts, in the facts database of the quest system of the context's game.
#include "Object/BlueprintFunctionLibrary.h"
#include "Tags/GameplayTagContainer.h"

// The two execution outputs of BoolFactBranch.
QS_ENUM(EDialogFunctionReturnValue, uint8, OutTrue = 0, OutFalse = 1)

class UDialogObjectLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UDialogObjectLibrary, UBlueprintFunctionLibrary)
public:
    // Nothing without a facts database.
    static void SetIntFact(const UObject* WorldContextObject, const FGameplayTag& Tag, int32 NewValue);
    static void SetBoolFact(const UObject* WorldContextObject, const FGameplayTag& Tag, bool bNewValue);
    // OutTrue only for a fact of exactly 1 (an unknown fact reads 0).
    static EDialogFunctionReturnValue BoolFactBranch(const UObject* WorldContextObject, const FGameplayTag& Tag);
};
