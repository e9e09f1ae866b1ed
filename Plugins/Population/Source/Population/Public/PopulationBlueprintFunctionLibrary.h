#pragma once
// What blueprints ask of the population about an actor.
#include "Object/BlueprintFunctionLibrary.h"

class AActor;
class UActorComponent;
class UActorStub;

class UPopulationBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UPopulationBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Whether the stub bound to the actor keeps the actor hidden for its postponed reveal; false for no actor, no
    // actor-stub component or no stub.
    static bool IsInPostponedSpawnRevealState(const AActor* Actor);
    // As IsInPostponedSpawnRevealState, for the owner of the component.
    static bool IsComponentOwnerInPostponedSpawnRevealState(const UActorComponent* ActorComponent);
    // Whether the world's population sees the stub's place; false for no stub, no world or no population.
    static bool IsStubVisible(const UObject* WorldContextObject, const UActorStub* Stub);
};
