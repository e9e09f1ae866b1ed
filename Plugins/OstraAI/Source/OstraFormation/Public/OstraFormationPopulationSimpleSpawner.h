#pragma once
// The population spawner of one formation pawn: it spawns the pawn data's NPC at the group's spawn position and
// hands the spawned pawn (or the failure) back through the callbacks given to Start.
#include "Actors/PopulationSimpleSpawner.h"

#include <functional>
#include <vector>

class UActorStub;
class UPopulationSystemInterface;

class AOstraFormationPopulationSimpleSpawner : public APopulationSimpleSpawner
{
    QS_CLASS(AOstraFormationPopulationSimpleSpawner, APopulationSimpleSpawner)
public:
    using FSpawnedCallback = std::function<void(APawn&)>;
    using FFailedCallback = std::function<void()>;

    bool bStarted = false;
    FVector SpawnLocation;
    FRotator SpawnRotation;
    FSpawnedCallback OnSpawned;
    FFailedCallback OnFailed;
    // The population's id of the last request; 0: none.
    uint32 RequestId = 0;
    // The stubs of the last spawn.
    std::vector<UActorStub*> SpawnedStubs;

    // Configures the one entry and asks the population to spawn it: false when the request produced no stub (the
    // failed callback is not called then; the caller decides).
    bool Start(const FPopulationSimpleSpawnerEntry& EntryData, const FTransform& Transform, FSpawnedCallback Spawned, FFailedCallback Failed);

    void OnStubPawnSpawned(UActorStub& Stub, APawn& Pawn) override;
    void OnStubSpawnFailed(UActorStub& Stub) override;
};
