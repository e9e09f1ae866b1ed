#pragma once
// The foliage instances near the player, for the audio to place its foliage emitters.
//
// Each landscape component that a biomes partition actor covers has a chunk of foliage data, read from its file on a
// worker while any registered actor covers it and removed by the first tick after none does. Every tick after the
// last query finished starts the next one on a worker: the instances within DetectionRadius of the player's pawn
// (horizontally, present at the current foliage density scale), published nearest first in NearbyInstances.
//
//   chunk:  not loaded --RequestChunkLoad--> loading --read, parsed, still covered--> loaded
//                ^                              |
//                +----- unreadable, refused ----+
//
// Threads: the maps, chunk data, NearbyInstances and bQueryInFlight change on the game thread only. Workers get
// chunks through shared pointers and read a chunk's data only when its bLoadRequested reads clear; what they find
// comes back through game-thread posts, which the subsystem's weak pointer drops once it is gone.
#include "BiomesPartitionActor.h"
#include "Core/Tasks.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "OstraFoliageChunk.h"
#include "OstraFoliageTypes.h"

#include <atomic>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FStreamableHandle;
struct FOstraFoliageQueryBuffers;
class UOstraFoliageMetadataDataAsset;

class UOstraFoliageRuntimeWorldSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraFoliageRuntimeWorldSubsystem, UTickableWorldSubsystem)
public:
    QS_NONCOPYABLE(UOstraFoliageRuntimeWorldSubsystem)
    UOstraFoliageRuntimeWorldSubsystem() = default;

    // Follows the biomes kit's partition actors and starts loading the metadata asset of the settings.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Stops following them and lets the metadata go; chunks stay until destruction.
    void Deinitialize() override;
    // Removes the chunks no actor covers, then starts a query when none is in flight.
    void Tick(float DeltaTime) override;

    // Takes the metadata asset from the load (kept only when it is one) and releases the handle.
    void OnSettingsDataAssetLoaded();

    void OnPartitionActorAdded(ABiomesPartitionActor* Actor, const FBiomesComponentXYSet& ComponentXYs);
    void OnPartitionActorRemoved(ABiomesPartitionActor* Actor);
    // A query's results arrived (game thread): the next tick starts another.
    void FinishQuery();

    // The instances the last finished query found, nearest first. Game thread; replaced whole per query.
    std::vector<FOstraFoliageNearbyInstance> NearbyInstances;
    // The loaded metadata asset; null until it loaded, or without one.
    UOstraFoliageMetadataDataAsset* SettingsPtr = nullptr;
    // A kind's audio or effect tag from the metadata (empty without an entry or metadata).
    FGameplayTag GetAudioTag(EOstraFoliageMetadataType Type) const;
    FGameplayTag GetVFXTag(EOstraFoliageMetadataType Type) const;

    // The file of a chunk of this world under the project's content directory.
    FString GetChunkFilePath(const FOstraFoliageChunkKey& Key) const;
    // The chunk of those coordinates (null without one), and every chunk; for listings and tests.
    std::shared_ptr<FOstraFoliageChunk> FindChunk(const FOstraFoliageChunkKey& Key) const;
    const std::unordered_map<FOstraFoliageChunkKey, std::shared_ptr<FOstraFoliageChunk>, FOstraFoliageChunkKeyHash>& GetChunks() const { return Chunks; }
    bool IsQueryInFlight() const { return bQueryInFlight; }
    // The reads and queries launched and not known to be finished: tests wait on them, then drain the game-thread
    // queue for their results.
    std::vector<FTaskHandle> GetWorkerTasks() const;

private:
    using FChunkMap = std::unordered_map<FOstraFoliageChunkKey, std::shared_ptr<FOstraFoliageChunk>, FOstraFoliageChunkKeyHash>;
    void RequestChunkLoad(const FOstraFoliageChunkKey& Key, const std::shared_ptr<FOstraFoliageChunk>& Chunk);
    void StartQuery();
    void AddWorkerTask(FTaskHandle Task);
    const FOstraFoliageMetadataEntry* FindMetadata(EOstraFoliageMetadataType Type) const;

    FChunkMap Chunks;
    std::unordered_map<const ABiomesPartitionActor*, std::unordered_set<FOstraFoliageChunkKey, FOstraFoliageChunkKeyHash>> ActorChunks;
    // Held for reading while a query copies Chunks; for writing while the game thread changes it.
    mutable std::shared_mutex ChunksLock;
    bool bQueryInFlight = false;
    std::shared_ptr<FStreamableHandle> SettingsLoadHandle;
    // Cleared at Deinitialize: workers stop handing back what they found.
    std::shared_ptr<std::atomic<bool>> Alive;
    std::vector<FTaskHandle> WorkerTasks;
    std::shared_ptr<FOstraFoliageQueryBuffers> QueryBuffers;
    FTaskHandle QueryTask;
    FScopedDelegateBinding AddedHandle;
    FScopedDelegateBinding RemovedHandle;
};
