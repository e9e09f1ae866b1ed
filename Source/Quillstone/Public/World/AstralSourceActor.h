#pragma once
// A source the population's pawns appear from: while waiting, every pawn whose spawn starts is hidden, its AI
// blocked, and a trail effect arcs from this actor to it over SpawnVfxDuration; once the trail has arrived and the
// spawn is done, the pawn shows, its AI is let go and a hit effect plays where it stands. Game thread only; ticks
// only while waiting.
#include "Core/Delegate.h"
#include "Framework/Actor.h"

#include <vector>

class UNiagaraComponent;
class UNiagaraSystem;
struct FPopulationSpawnRequest;

// One pawn's arrival.
struct FExtendedSpawnData
{
    QS_STRUCT(FExtendedSpawnData)
    // Where the pawn stood when its spawn started.
    FVector TargetLocation;
    // World seconds at the spawn's start.
    float StartTime = 0.0f;
    uint32 SpawnHandle = 0;
    bool bSpawnDone = false;
    bool bTrailArrived = false;
    UNiagaraComponent* Vfx = nullptr;
};

class AAstralSourceActor : public AActor
{
    QS_CLASS(AAstralSourceActor, AActor)
public:
    AAstralSourceActor();

    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Follows the population's spawns until StopWaiting; a second call while waiting changes nothing.
    void StartWaiting();
    void StopWaiting();
    bool IsWaiting() const { return SpawnStartedHandle.IsValid(); }

    UNiagaraSystem* SpawnTrailFX = nullptr;
    UNiagaraSystem* SpawnHitFX = nullptr;
    // Seconds the trail takes; 0.01 or less counts as one second.
    float SpawnVfxDuration = 0.8f;
    // How high the trail arcs, as a share of the distance at its middle (x 0.25).
    float SpawnVfxBulgeFactor = 1.5f;
    std::vector<FExtendedSpawnData> ActiveSpawns;

private:
    void HandleSpawnStarted(const FPopulationSpawnRequest& Request);
    void HandleSpawnFinished(bool bFailed, uint32 Handle);
    // Hides (starting) or shows the pawn and blocks or frees its AI, with the trail or the hit effect.
    void StartOrEndSpawn(FExtendedSpawnData& Spawn, bool bStarting);

    FDelegateHandle SpawnStartedHandle;
    FDelegateHandle SpawnFinishedHandle;
};
