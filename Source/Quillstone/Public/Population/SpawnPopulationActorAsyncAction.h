#pragma once
// A script node that brings one NPC to a place: it puts a simple spawner where the player stands and starts it with
// the NPC's definitions, location and yaw. Spawned reports the NPC's pawn once it is spawned, Failed a notification
// of the population about the NPC's stub; a spawner that cannot be placed or started ends the action at once
// without either. Game thread only.
#include "Core/Math.h"
#include "Core/ScriptDelegate.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

class APawn;
class APopulationSimpleSpawner;
class UActorStub;
class UWorld;

class USpawnPopulationActorAsyncAction : public UBlueprintAsyncActionBase
{
    QS_CLASS(USpawnPopulationActorAsyncAction, UBlueprintAsyncActionBase)
public:
    // The action for the context's world, holding the parameters until Activate; null without a world context.
    static USpawnPopulationActorAsyncAction* RunAsyncAction(UObject* WorldContext, const TSoftClassPtr<UObject>& NPCDefinitionClass,
                                                           const TSoftClassPtr<UObject>& AIDefinitionClass, const FVector& Location, float Rotation);
    void Activate() override;

    // (the spawner, the NPC's pawn); the pawn is none for Failed.
    TScriptMulticastDelegate<void(APopulationSimpleSpawner* Spawner, APawn* Pawn)> Spawned;
    TScriptMulticastDelegate<void(APopulationSimpleSpawner* Spawner, APawn* Pawn)> Failed;
    // The spawner placed by Activate; none before or when it could not be placed.
    APopulationSimpleSpawner* Spawner = nullptr;
    TWeakObjectPtr<UWorld> ContextWorld;

    TSoftClassPtr<UObject> NPCDefinitionClass;
    TSoftClassPtr<UObject> AIDefinitionClass;
    // Where the NPC appears, and its yaw in degrees.
    FVector Location = FVector::ZeroVector();
    float Rotation = 0.0f;

private:
    void OnStubSpawned(APawn* Pawn, UActorStub* Stub);
    void OnStubNotified(UActorStub* Stub);
};
