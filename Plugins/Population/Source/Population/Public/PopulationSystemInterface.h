#pragma once
// The world's population service: which NPCs exist where and when. Operations are declared as the game
// needs them; the implementation lives with the population system.
#include "Core/Box.h"
#include "Core/Guid.h"
#include "Framework/SceneView.h"
#include "Framework/Subsystems.h"
#include "PopulationTypes.h"

#include <functional>
#include <vector>

class AActor;
class APopulationSimpleSpawner;
class UActorStub;

// How the actor-stub debug drawing shows the stubs; the defaults are what the debug tools ask for.
struct FActorStubDebugDrawOptions
{
};

class UPopulationSystemInterface : public UWorldSubsystem
{
    QS_CLASS(UPopulationSystemInterface, UWorldSubsystem)
public:
    // Enters a registry record for the stub, replacing (after releasing) the record of its id; false for null.
    virtual bool RegisterStub(UActorStub* Stub) = 0;
    // Takes the stub's record out (its pawn is destroyed by the next tick); nothing for null or an unregistered stub.
    virtual void UnregisterStub(UActorStub* Stub) = 0;
    // The stub registered under the id; null for none.
    virtual UActorStub* FindStub(uint32 StubId) const = 0;
    // Fills the statistics; answers the number of pawns in the best movement quality.
    virtual int32 GetStats(FPopulationStats& OutStats) const = 0;
    // Keeps a copy of the camera's view frustum as the current one and marks it valid. Called every time
    // the engine computes the player's view.
    virtual void SetViewFrustum(const FConvexVolume& ViewFrustum) = 0;
    // The function that labels actors in the population system's diagnostics.
    virtual void SetActorLabelFunction(std::function<FString(const AActor*)> LabelFunction) = 0;
    // Enables or disables the population area of the GUID.
    virtual void SetPopulationAreaEnabled(const FGuid& AreaGuid, bool bEnabled) = 0;
    // A new day phase of the game clock: 1 day, 2 night.
    virtual void NotifyDayPhaseChanged(uint8 DayPhase) = 0;
    // The actor-stub debug drawing runs while any requester name is registered; a removal takes the name.
    virtual void AddActorStubDebugDrawRequester(FName Requester, const FActorStubDebugDrawOptions& Options) = 0;
    virtual void RemoveActorStubDebugDrawRequester(FName Requester) = 0;
    // Sets the state flag (a bit of the stub record's state, meaning the population system's) on the record of the
    // stub; false when there is no record of that identifier.
    virtual bool SetStubStateFlag(uint32 StubId, uint8 Flag) = 0;
    // Where the player character stands; told every frame.
    virtual void SetPlayerLocation(const FVector& Location) = 0;
    // The spawned actor of the identifier; null when none is spawned for it.
    virtual AActor* FindSpawnedActor(uint32 Id) const = 0;
    // The pawn of the stub, hidden as it plays its spawn presentation, is shown again after that many frames;
    // nothing here.
    virtual void QueuePawnUnhide(uint32 StubId, int32 Frames) {}
    // Whether the box lies in the current view frustum; false until the population exists.
    virtual bool IsBoxInViewFrustum(const FBox& Box) const { return false; }
    // The world time at which the stub's pawn was last seen; -1 (never) until the population exists.
    virtual float GetStubLastRenderTime(const UActorStub& Stub) const { return -1.0f; }

    // --- the crowd's pawn requests (nothing until the crowd hand-over exists) ---
    // Gets the stub's pawn ready to spawn, then spawns it hidden.
    virtual void PrepareCrowdPawn(UActorStub& Stub) {}
    virtual void SpawnCrowdPawn(UActorStub& Stub) {}
    // Gives the stub's pawn back; whether that may happen now (false while its pawn cannot leave yet).
    virtual void ReleaseCrowdPawn(UActorStub& Stub) {}
    virtual bool CanReleaseCrowdPawn(const UActorStub& Stub) const { return true; }
    // Whether the player sees the stub's pawn.
    virtual bool IsCrowdPawnSeen(const UActorStub& Stub) const { return false; }

    // --- simple spawners ---
    // Spawns the spawner's entry at the transform: the request id (0: none, until the population's spawner exists)
    // and the stubs it made.
    virtual uint32 RequestSimpleSpawn(APopulationSimpleSpawner& Spawner, const FTransform& Transform, std::vector<UActorStub*>& OutStubs)
    {
        return 0;
    }
    // The stub's pawn is reported to the spawner (OnStubPawnSpawned, OnStubSpawnFailed) from now on.
    virtual void BindStubToSpawner(UActorStub& Stub, APopulationSimpleSpawner& Spawner) {}
    // Releases the stub and its pawn (the pawn goes back to the pool or is destroyed).
    virtual void DespawnSimpleSpawnerStub(uint32 StubId) {}
};
