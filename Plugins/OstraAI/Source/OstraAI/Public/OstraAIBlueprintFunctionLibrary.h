#pragma once
// The AI agents as blueprints and the game's AI code reach them. Declared with the lookups the game's
// framework and combat use.
#include "Object/BlueprintFunctionLibrary.h"

class APawn;
class UOstraAIStub;

class UOstraAIBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraAIBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The stub the pawn's actor-stub component holds when it is an AI agent; null otherwise or for no pawn.
    static UOstraAIStub* GetAIStub(const APawn* Pawn);
};
