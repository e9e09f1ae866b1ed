#pragma once
// Questions about an AI agent's board as blueprints and the game's code ask them. Declared with the ones the road
// following of the game's NPCs asks; the AI's board issues add the rest.
#include "Object/BlueprintFunctionLibrary.h"

class UOstraAIStub;

class UOstraAIBoardBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraAIBoardBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The agent leads the player and waits for them, follows them or follows them for a while; false for no stub.
    static bool IsLeaderOrFollowerOfPlayer(const UOstraAIStub* Stub);
};
