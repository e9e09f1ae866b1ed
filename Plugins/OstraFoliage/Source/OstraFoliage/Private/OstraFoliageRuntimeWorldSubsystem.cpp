/*
 * Keeps foliage chunks loaded while partition actors cover them and publishes the instances near
 * the player's pawn. Actors coming and going change reference counts; a first cover starts a
 * worker that reads the file, and Tick drops records nobody covers and starts the next query.
 * Workers never write to the subsystem: they post their result to the game thread, where it is
 * stored if the subsystem is still alive. ChunksLock guards the map of records, while a chunk's
 * bLoadRequested flag tells queries when its data may be read.
 */
#include "OstraFoliageRuntimeWorldSubsystem.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/Actor.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFoliageHierarchicalInstancedStaticMeshComponent.h"
#include "OstraFoliageMetadataDataAsset.h"
#include "OstraFoliageSettings.h"

#include <mutex>

static QS_DEFINE_LOG_CATEGORY(LogOstraFoliage, Log);

QS_IMPLEMENT_STRUCT(FOstraFoliageMetadataEntry, "OstraFoliage", [](auto& S) {
    QS_PROPERTY(S, AudioTag);
    QS_PROPERTY(S, VFXTag);
})
QS_IMPLEMENT_CLASS(UOstraFoliageSettings, "OstraFoliage", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, FoliageMetadataDataAsset);
    QS_CONFIG_PROPERTY(C, DetectionRadius);
})
QS_IMPLEMENT_CLASS(UOstraFoliageMetadataDataAsset, "OstraFoliage", [](auto& C) { QS_PROPERTY(C, FoliageMetadata); })
QS_IMPLEMENT_CLASS(UOstraFoliageHierarchicalInstancedStaticMeshComponent, "OstraFoliage", [](auto& C) { QS_PROPERTY(C, MetadataId); })
QS_IMPLEMENT_CLASS(UOstraFoliageRuntimeWorldSubsystem, "OstraFoliage", [](auto& C) { QS_PROPERTY(C, SettingsPtr); })

namespace
{
// The rendered foliage's quality: instances whose threshold is at or above it are thinned out.
const FConsoleVariableHandle CVarFoliageDensityScale("foliage.DensityScale");

using FFoliageChunkSet = std::vector<std::pair<FOstraFoliageChunkKey, std::shared_ptr<FOstraFoliageChunk>>>;
using FFoliageLife = std::shared_ptr<std::atomic<bool>>;
} // namespace

// What a query works on: the chunks copied for it and the instances it finds. Queries run one at a time, so one
// set of buffers serves them all while nothing of the last query holds it.
struct FOstraFoliageQueryBuffers
{
    FFoliageChunkSet Chunks;
    std::vector<FOstraFoliageNearbyInstance> Results;
};

namespace
{

// False also for a null flag, which is what a subsystem has before Initialize.
bool IsFoliageAlive(const FFoliageLife& Alive)
{
    return Alive && Alive->load(std::memory_order_acquire);
}

// Worker: reads and parses the file; hands the data to the game thread while the chunk is still covered.
void LoadFoliageChunk(TWeakObjectPtr<UOstraFoliageRuntimeWorldSubsystem> Owner, FFoliageLife Alive, std::shared_ptr<FOstraFoliageChunk> Chunk,
                      FString Path)
{
    std::vector<uint8> Bytes;
    auto Data = std::make_shared<FOstraFoliageChunkData>();
    // A file that cannot be loaded counts as WrongMagic, which keeps coordinates without foliage
    // out of the log.
    const EOstraFoliageChunkReadResult Result = FFileHelper::LoadFileToBytes(Bytes, Path) ? OstraFoliageChunk::Read(Bytes, *Data)
                                                                                         : EOstraFoliageChunkReadResult::WrongMagic;
    if (Result != EOstraFoliageChunkReadResult::Read || !IsFoliageAlive(Alive) || Chunk->RefCount.load(std::memory_order_acquire) <= 0)
    {
        // A damaged file (not merely a missing or foreign one) is worth a line: it is never queried.
        if (Result != EOstraFoliageChunkReadResult::Read && Result != EOstraFoliageChunkReadResult::WrongMagic &&
            Result != EOstraFoliageChunkReadResult::UnsupportedVersion)
        {
            QS_LOG(LogOstraFoliage, Error, "Foliage chunk %s refused: %s", Path.c_str(), OstraFoliageChunk::DescribeReadResult(Result));
        }
        // The record stays without data, so the next actor to cover these coordinates requests the
        // file again.
        Chunk->bLoadRequested.store(false, std::memory_order_release);
        return;
    }
    FGameThreadQueue::Enqueue([Owner, Alive, Chunk, Data]() mutable {
        // The weak pointer is resolved here, on the game thread; the worker itself only looks at
        // the shared flag and the chunk.
        UOstraFoliageRuntimeWorldSubsystem* Subsystem = Owner.Get();
        // Only into the record that asked for it: a record made again for the coordinates, or another chunk whose
        // coordinates the file names, has a read of its own under way that workers wait on.
        const std::shared_ptr<FOstraFoliageChunk> Found = Subsystem && IsFoliageAlive(Alive) ? Subsystem->FindChunk(Data->Key) : nullptr;
        if (Found == Chunk && Chunk->RefCount.load(std::memory_order_relaxed) > 0)
        {
            Chunk->Data = std::move(*Data);
        }
        // Cleared after the data is in place. The release pairs with the acquire in
        // QueryNearbyFoliage, so a worker that sees the flag cleared by this store also sees the
        // complete data. Clearing it first would let a query read the arrays while they are being
        // moved.
        Chunk->bLoadRequested.store(false, std::memory_order_release);
    });
}

// Worker: the instances of every loaded chunk near the point, nearest first, handed to the game thread.
void QueryNearbyFoliage(TWeakObjectPtr<UOstraFoliageRuntimeWorldSubsystem> Owner, FFoliageLife Alive, FOstraFoliagePosition Point, float Radius,
                        std::shared_ptr<FOstraFoliageQueryBuffers> Buffers)
{
    // Read once, so that one query applies the same density to every chunk.
    const float DensityScale = CVarFoliageDensityScale.GetFloat(1.0f);
    std::vector<FOstraFoliageNearbyInstance>& Results = Buffers->Results;
    // The buffers may carry an earlier published list, swapped in when the last query finished;
    // CollectNearby would append to it.
    Results.clear();
    for (const auto& [Key, Chunk] : Buffers->Chunks)
    {
        // The flag has to be tested before the data: while it is set, the game thread may be
        // writing to Data.
        if (!Chunk->bLoadRequested.load(std::memory_order_acquire) && Chunk->Data.bLoaded)
        {
            OstraFoliageChunk::CollectNearby(Chunk->Data, Point, Radius, DensityScale, Results);
        }
    }
    // The chunks' references go with the query, as a copy of them would.
    Buffers->Chunks.clear();
    OstraFoliageChunk::SortByDistance(Results);
    if (!IsFoliageAlive(Alive))
    {
        return;
    }
    FGameThreadQueue::Enqueue([Owner, Alive, Buffers]() {
        UOstraFoliageRuntimeWorldSubsystem* Subsystem = Owner.Get();
        // Tested again because the subsystem can be deinitialised between the post and its turn on
        // the game thread.
        if (Subsystem && IsFoliageAlive(Alive))
        {
            // The published list's storage goes back into the buffers for the next query.
            std::swap(Subsystem->NearbyInstances, Buffers->Results);
            Subsystem->FinishQuery();
        }
    });
}
} // namespace

void UOstraFoliageRuntimeWorldSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UTickableWorldSubsystem::Initialize(Collection);
    // Each Initialize makes a new flag. A task left from an earlier life holds the old one, which
    // stays false, so its result is dropped even if the object itself is still valid.
    Alive = std::make_shared<std::atomic<bool>>(true);
    AddedHandle = ABiomesPartitionActor::OnPartitionActorRegistered().AddScopedUObject(this, &UOstraFoliageRuntimeWorldSubsystem::OnPartitionActorAdded);
    RemovedHandle = ABiomesPartitionActor::OnPartitionActorUnregistered().AddScopedUObject(this, &UOstraFoliageRuntimeWorldSubsystem::OnPartitionActorRemoved);
    const FSoftObjectPath& Metadata = GetDefault<UOstraFoliageSettings>()->FoliageMetadataDataAsset.ToSoftObjectPath();
    SettingsLoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        Metadata, FStreamableDelegate::CreateUObject(this, &UOstraFoliageRuntimeWorldSubsystem::OnSettingsDataAssetLoaded));
}

void UOstraFoliageRuntimeWorldSubsystem::OnSettingsDataAssetLoaded()
{
    // Deinitialize resets the handle, so a callback that still arrives after it does nothing.
    if (!SettingsLoadHandle)
    {
        return;
    }
    // The asset itself is kept: the audio asks it for each kind's tags.
    SettingsPtr = Cast<UOstraFoliageMetadataDataAsset>(SettingsLoadHandle->GetLoadedAsset());
    // The handle is let go only after SettingsPtr has taken the asset from it.
    SettingsLoadHandle->ReleaseHandle();
    SettingsLoadHandle.reset();
}

void UOstraFoliageRuntimeWorldSubsystem::Deinitialize()
{
    // Stops the actor notifications first, so that no new chunk is requested during the rest of
    // the shutdown.
    AddedHandle.Reset();
    RemovedHandle.Reset();
    if (SettingsLoadHandle)
    {
        SettingsLoadHandle->CancelHandle();
        SettingsLoadHandle->ReleaseHandle();
        SettingsLoadHandle.reset();
    }
    SettingsPtr = nullptr;
    if (Alive)
    {
        // Running workers are not waited for here; they notice the cleared flag and drop their
        // results.
        Alive->store(false, std::memory_order_release);
    }
    UTickableWorldSubsystem::Deinitialize();
}

// Null until the settings asset has loaded, and for a type without an entry. The two tag getters
// turn that into an empty tag, so callers cannot tell the cases apart.
const FOstraFoliageMetadataEntry* UOstraFoliageRuntimeWorldSubsystem::FindMetadata(EOstraFoliageMetadataType Type) const
{
    if (!SettingsPtr)
    {
        return nullptr;
    }
    const auto Found = SettingsPtr->FoliageMetadata.find(Type);
    return Found != SettingsPtr->FoliageMetadata.end() ? &Found->second : nullptr;
}

FGameplayTag UOstraFoliageRuntimeWorldSubsystem::GetAudioTag(EOstraFoliageMetadataType Type) const
{
    const FOstraFoliageMetadataEntry* Entry = FindMetadata(Type);
    return Entry ? Entry->AudioTag : FGameplayTag();
}

FGameplayTag UOstraFoliageRuntimeWorldSubsystem::GetVFXTag(EOstraFoliageMetadataType Type) const
{
    const FOstraFoliageMetadataEntry* Entry = FindMetadata(Type);
    return Entry ? Entry->VFXTag : FGameplayTag();
}

// A chunk's RefCount is the number of actors covering it. Two actors announcing (3, 4) bring it to
// 2; when one leaves, 1 remains and the data stays. An actor may announce more components later,
// and only the new ones are counted.
void UOstraFoliageRuntimeWorldSubsystem::OnPartitionActorAdded(ABiomesPartitionActor* Actor, const FBiomesComponentXYSet& ComponentXYs)
{
    auto& Registered = ActorChunks[Actor];
    for (const FIntPoint& XY : ComponentXYs)
    {
        const FOstraFoliageChunkKey Key{XY.X, XY.Y};
        // The same actor announcing a component twice covers it once.
        if (!Registered.insert(Key).second)
        {
            continue;
        }
        std::shared_ptr<FOstraFoliageChunk>* Slot = nullptr;
        {
            // Exclusive, because the lookup inserts a slot for coordinates not seen before.
            std::unique_lock Lock(ChunksLock);
            Slot = &Chunks[Key];
            if (!*Slot)
            {
                *Slot = std::make_shared<FOstraFoliageChunk>();
            }
        }
        const std::shared_ptr<FOstraFoliageChunk> Chunk = *Slot;
        // Raised before the load is requested: LoadFoliageChunk gives up on a chunk whose count is
        // 0.
        Chunk->RefCount.fetch_add(1, std::memory_order_acq_rel);
        // A loaded chunk is not read again, and a read under way serves actors that join in the
        // meantime.
        if (!Chunk->Data.bLoaded && !Chunk->bLoadRequested.load(std::memory_order_acquire))
        {
            RequestChunkLoad(Key, Chunk);
        }
    }
}

// Only lowers the counts. The records go in the next Tick, so coordinates covered again before
// then keep their data.
void UOstraFoliageRuntimeWorldSubsystem::OnPartitionActorRemoved(ABiomesPartitionActor* Actor)
{
    const auto Found = ActorChunks.find(Actor);
    if (Found == ActorChunks.end())
    {
        return;
    }
    // Moved out first, since erasing the entry destroys the set it holds.
    const auto Keys = std::move(Found->second);
    ActorChunks.erase(Found);
    for (const FOstraFoliageChunkKey& Key : Keys)
    {
        if (const std::shared_ptr<FOstraFoliageChunk> Chunk = FindChunk(Key))
        {
            Chunk->RefCount.fetch_sub(1, std::memory_order_acq_rel);
        }
    }
}

FString UOstraFoliageRuntimeWorldSubsystem::GetChunkFilePath(const FOstraFoliageChunkKey& Key) const
{
    const UWorld* World = GetWorld();
    const UObject* Package = World ? World->GetOutermost() : nullptr;
    // The package's name is preferred; a world that is its own outermost object falls back to its
    // map name. Without a world the name is empty.
    const FString Name = OstraFoliageChunk::WorldName(Package && Package != World ? Package->GetName() : (World ? World->GetMapName() : FString()));
    return OstraFoliageChunk::FilePath(FPaths::ProjectContentDir(), Name, Key);
}

// Returns a shared reference, so the record outlives its removal from the map for as long as the
// caller holds it.
std::shared_ptr<FOstraFoliageChunk> UOstraFoliageRuntimeWorldSubsystem::FindChunk(const FOstraFoliageChunkKey& Key) const
{
    std::shared_lock Lock(ChunksLock);
    const auto Found = Chunks.find(Key);
    return Found != Chunks.end() ? Found->second : nullptr;
}

void UOstraFoliageRuntimeWorldSubsystem::RequestChunkLoad(const FOstraFoliageChunkKey& Key, const std::shared_ptr<FOstraFoliageChunk>& Chunk)
{
    FString Path = GetChunkFilePath(Key);
    // Set before the launch. Set afterwards, it could overwrite the clearing done by a task that
    // had already finished, and queries would skip the chunk from then on.
    Chunk->bLoadRequested.store(true, std::memory_order_release);
    AddWorkerTask(FTasks::Launch([Owner = TWeakObjectPtr<UOstraFoliageRuntimeWorldSubsystem>(this), Life = Alive, Chunk, Path = std::move(Path)]() {
        LoadFoliageChunk(Owner, Life, Chunk, Path);
    }));
}

void UOstraFoliageRuntimeWorldSubsystem::Tick(float DeltaTime)
{
    {
        std::unique_lock Lock(ChunksLock);
        // This drops the map's reference only; a query that copied the record keeps it until it is
        // done.
        std::erase_if(Chunks, [](const auto& Entry) { return Entry.second->RefCount.load(std::memory_order_acquire) <= 0; });
    }
    // A new query waits until the last result is published, so one that takes longer than a frame
    // skips ticks rather than piling up.
    if (!bQueryInFlight)
    {
        StartQuery();
    }
}

void UOstraFoliageRuntimeWorldSubsystem::StartQuery()
{
    // Without a pawn or a root component the query runs around the world origin.
    FVector Point = FVector::ZeroVector();
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr)
    {
        Point = Root->GetComponentLocation();
    }
    const float Radius = GetDefault<UOstraFoliageSettings>()->DetectionRadius;
    // The last query's buffers once its task is over and no post of it is pending (a query abandoned at a
    // deinitialisation may still hold them): then no worker touches them.
    if (!QueryBuffers || !QueryTask.IsCompleted() || QueryBuffers.use_count() != 1)
    {
        QueryBuffers = std::make_shared<FOstraFoliageQueryBuffers>();
    }
    FFoliageChunkSet& Copied = QueryBuffers->Chunks;
    Copied.clear();
    {
        // The records are copied under a shared lock, so the worker can walk its own list without
        // holding up changes to the map.
        std::shared_lock Lock(ChunksLock);
        for (const auto& [Key, Chunk] : Chunks)
        {
            if (Chunk)
            {
                Copied.emplace_back(Key, Chunk);
            }
        }
    }
    // Stays set until FinishQuery clears it on the game thread, after the results have been
    // swapped in.
    bQueryInFlight = true;
    const FOstraFoliagePosition At{float(Point.X), float(Point.Y), float(Point.Z)};
    QueryTask = FTasks::Launch([Owner = TWeakObjectPtr<UOstraFoliageRuntimeWorldSubsystem>(this), Life = Alive, At, Radius, Buffers = QueryBuffers]() {
        QueryNearbyFoliage(Owner, Life, At, Radius, Buffers);
    });
    AddWorkerTask(QueryTask);
}

void UOstraFoliageRuntimeWorldSubsystem::FinishQuery()
{
    bQueryInFlight = false;
}

void UOstraFoliageRuntimeWorldSubsystem::AddWorkerTask(FTaskHandle Task)
{
    // Finished handles are removed with each addition; otherwise the list would grow by one for
    // every query.
    std::erase_if(WorkerTasks, [](const FTaskHandle& Handle) { return Handle.IsCompleted(); });
    WorkerTasks.push_back(Task);
}

// A copy of the handles, which may include tasks that have finished since the last addition.
std::vector<FTaskHandle> UOstraFoliageRuntimeWorldSubsystem::GetWorkerTasks() const
{
    return WorkerTasks;
}
