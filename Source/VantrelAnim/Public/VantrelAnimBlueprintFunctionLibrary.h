#pragma once
// Questions the game's animation graphs ask of the game.
#include "Object/BlueprintFunctionLibrary.h"

class UVantrelAnimBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UVantrelAnimBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // True unless the combat settings list the current sales region among those without combat blood.
    static bool ShouldBloodBeVisibleInCurrentSKURegion();
};
