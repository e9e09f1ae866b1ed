#pragma once
// A spawner of one kind of NPC at one place on demand, without an authored population area. Declared with what the
// formations use: one configured entry, a spawn request through the population that produces stubs, binding those
// stubs to the spawner, and the despawn of its stubs and their pawns. The community table, spawn points and
// activators behind it come with the population's own spawner.
#include "Framework/Actor.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "PopulationSpawnTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UActorStub;
class UCommunityNPCDefinitionBase;

// The spawner's one entry: who is spawned and how it is set up.
struct FPopulationSimpleSpawnerEntry
{
    TSoftClassPtr<UCommunityNPCDefinitionBase> NPCDefinitionClass;
    TSoftClassPtr<UObject> AIDefinitionClass;
    FGameplayTag QuestTag;
    EHostileOverride OverrideIsEnemy = EHostileOverride::Default;
    FSpawnLevelSettings SpawnLevelSettings;
    FGameplayTag AIFaction;
    TSubclassOf<UObject> ReactionConfig;
};

class APopulationSimpleSpawner : public AActor
{
    QS_CLASS(APopulationSimpleSpawner, AActor)
public:
    // The configured entry.
    FPopulationSimpleSpawnerEntry Entry;
    // Stub ids bound to this spawner, in the order bound.
    std::vector<uint32> SpawnedStubIds;

    // Asks the world's population to spawn the entry at the transform: the request's id (0: nothing was requested)
    // and the stubs it produced.
    uint32 RequestSpawn(const FTransform& Transform, std::vector<UActorStub*>& OutStubs);
    // The population tells this spawner of the stub's pawn from now on.
    void BindStub(UActorStub& Stub);
    // Releases every bound stub and its pawn through the population.
    void DespawnStubs();

    // The population's answers for a bound stub (game thread); the formation spawner hands them on.
    virtual void OnStubPawnSpawned(UActorStub& Stub, APawn& Pawn) {}
    virtual void OnStubSpawnFailed(UActorStub& Stub) {}
};
