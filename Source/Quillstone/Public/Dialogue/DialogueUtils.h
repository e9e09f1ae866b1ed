#pragma once
// The players of a world as dialogue scripts ask for them.
#include "Object/BlueprintFunctionLibrary.h"

class AQuillstonePlayerCharacter;
class AQuillstonePlayerControllerBase;

class UDialogueUtils : public UBlueprintFunctionLibrary
{
    QS_CLASS(UDialogueUtils, UBlueprintFunctionLibrary)
public:
    // The first of the world's player controllers that is the game's and not being destroyed; null otherwise.
    static AQuillstonePlayerControllerBase* K2_GetQuillstonePlayerController(const UObject* WorldContextObject);
    // The pawn of the world's player controller at PlayerIndex when it is the game's player character; null for an
    // index beyond the controllers.
    static AQuillstonePlayerCharacter* K2_GetPlayer(const UObject* WorldContextObject, int32 PlayerIndex);
};
