/*
 * Keeps the world's voxel grid, its chunks by coordinate and the runtime state of its layers. A
 * subsystem remembers the registered grid, so that chunks and export components can find it
 * through GetVoxelGrid. Layers can be switched by a direct call or by the state of a data layer;
 * the second path first loads the layer's asset, then compares states. Both paths store an
 * override and end in ApplyLayerChanges, which refreshes the affected chunks in the navigation
 * system.
 */
#include "OstraNavigationVoxelGrid.h"
#include "Content/AssetManager.h"
#include "Framework/DataLayerManager.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationSystem.h"
#include "Object/BoxProperty.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationGridSubsystem.h"
#include "OstraNavigationVoxelChunk.h"
#include "OstraNavigationVoxelExportComponent.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FOstraNavigationLayerRegistryEntry, "OstraNavigation", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Color);
    QS_PROPERTY(S, Role);
    QS_PROPERTY(S, AreaClassOverride);
    QS_PROPERTY(S, bCanEverAffectNavigation);
    QS_PROPERTY(S, bImmutable);
    QS_PROPERTY(S, bSyncWithDataLayer);
    QS_PROPERTY(S, DataLayerAsset);
    QS_PROPERTY(S, bInitiallyEnabledInRuntime);
    QS_PROPERTY(S, bEnabledInEditor);
    QS_PROPERTY(S, bVisibleInEditor);
    QS_PROPERTY(S, Id);
})
QS_IMPLEMENT_STRUCT(FOstraNavigationVoxelSpan, "OstraNavigation", [](auto& S) {
    QS_PROPERTY(S, ZMin);
    QS_PROPERTY(S, ZMax);
})
QS_IMPLEMENT_STRUCT(FOstraNavigationVoxelColumn, "OstraNavigation", [](auto& S) { QS_PROPERTY(S, Spans); })
QS_IMPLEMENT_STRUCT(FOstraNavigationLayerCachedEntry, "OstraNavigation", [](auto& S) {
    QS_PROPERTY(S, LayerName);
    QS_PROPERTY(S, LayerId);
    QS_PROPERTY(S, Boxes);
})
QS_IMPLEMENT_STRUCT(FOstraNavigationExportStats, "OstraNavigation", [](auto& S) {
    QS_PROPERTY(S, NumBoxes);
    QS_PROPERTY(S, MemUsage);
})
QS_IMPLEMENT_STRUCT(FOstraNavigationDebugBoxEntry, "OstraNavigation", [](auto& S) {
    QS_PROPERTY(S, Box);
    QS_PROPERTY(S, Color);
})
QS_IMPLEMENT_CLASS(AOstraNavigationVoxelGrid, "OstraNavigation", [](auto& C) {
    QS_PROPERTY(C, CellSize);
    QS_PROPERTY(C, CellPadding);
    QS_PROPERTY(C, VoxelHeight);
    QS_PROPERTY(C, ChunkSize);
    QS_PROPERTY(C, ExportScale);
    QS_PROPERTY(C, bEnableNavigationDataExport);
    QS_PROPERTY(C, LayerRegistry);
})
QS_IMPLEMENT_CLASS(UOstraNavigationGridSubsystem, "OstraNavigation")

// --- the grid subsystem ---

void UOstraNavigationGridSubsystem::Initialize(FSubsystemCollectionBase&) { RegisteredGrid.Reset(); }

void UOstraNavigationGridSubsystem::Deinitialize() { RegisteredGrid.Reset(); }

void UOstraNavigationGridSubsystem::RegisterGrid(AOstraNavigationVoxelGrid* Grid)
{
    // Registering the same grid again does not broadcast, so listeners hear of a change of grid
    // only. A different grid replaces the one held before.
    if (!Grid || RegisteredGrid.Get() == Grid)
    {
        return;
    }
    RegisteredGrid = Grid;
    OnGridRegistered.Broadcast(Grid);
}

// --- the grid ---

AOstraNavigationVoxelGrid* AOstraNavigationVoxelGrid::GetVoxelGrid(const UWorld* World)
{
    // Tries the subsystem first and scans the world's actors only if no live grid is registered. A
    // grid found by the scan is registered on the way out, which broadcasts OnGridRegistered and
    // spares later calls the scan. Returns null without a world or a grid.
    if (!World)
    {
        return nullptr;
    }
    UOstraNavigationGridSubsystem* Grids = World->GetSubsystem<UOstraNavigationGridSubsystem>();
    if (Grids)
    {
        if (AOstraNavigationVoxelGrid* Registered = Grids->RegisteredGrid.Get())
        {
            return Registered;
        }
    }
    for (AActor* Actor : World->GetActors())
    {
        if (auto* Grid = Cast<AOstraNavigationVoxelGrid>(Actor); Grid && !Grid->IsActorBeingDestroyed())
        {
            if (Grids)
            {
                Grids->RegisterGrid(Grid);
            }
            return Grid;
        }
    }
    return nullptr;
}

// Runtime layer changes count in game and play-in-editor worlds; in other world types they are
// refused or have no effect on navigation.
bool AOstraNavigationVoxelGrid::IsInGameWorld() const
{
    const UWorld* World = GetWorld();
    return World && (World->WorldType == EWorldType::Game || World->WorldType == EWorldType::PIE);
}

void AOstraNavigationVoxelGrid::BeginPlay()
{
    Super::BeginPlay();
    if (UWorld* World = GetWorld())
    {
        if (auto* Grids = World->GetSubsystem<UOstraNavigationGridSubsystem>())
        {
            Grids->RegisterGrid(this);
        }
    }
    BindDataLayerEvents();
    SyncDataLayers();
}

void AOstraNavigationVoxelGrid::EndPlay(EEndPlayReason Reason)
{
    // Unbinding comes first, so that no data layer event or retry timer reaches a grid that is
    // shutting down.
    UnbindDataLayerEvents();
    if (UWorld* World = GetWorld())
    {
        // Clears the registration only if it still points here, as another grid may have taken the
        // place meanwhile.
        if (auto* Grids = World->GetSubsystem<UOstraNavigationGridSubsystem>(); Grids && Grids->RegisteredGrid.Get() == this)
        {
            Grids->RegisteredGrid.Reset();
        }
    }
    Super::EndPlay(Reason);
}

// Serves both as the first attempt and as the callback of its own retry timer. The bound flag
// keeps the handler from being added twice.
void AOstraNavigationVoxelGrid::BindDataLayerEvents()
{
    UWorld* World = GetWorld();
    if (!World || bDataLayerEventsBound)
    {
        return;
    }
    if (UDataLayerManager* Layers = World->GetSubsystem<UDataLayerManager>())
    {
        DataLayerEventHandle = Layers->OnDataLayerInstanceRuntimeStateChanged.AddUObject(this, &AOstraNavigationVoxelGrid::HandleDataLayerInstanceRuntimeStateChanged);
        bDataLayerEventsBound = true;
        // Data layers may have changed state before the handler was bound, so the layers are
        // synchronised at once instead of waiting for the next event.
        SyncDataLayers();
        // Ends the repeating retry, which has no more use once the binding stands.
        World->GetTimerManager().ClearTimer(DataLayerRetryTimerHandle);
        return;
    }
    // The world's data layers may come later: asked again every second while the grid lives.
    if (!World->GetTimerManager().IsTimerActive(DataLayerRetryTimerHandle))
    {
        World->GetTimerManager().SetTimer(DataLayerRetryTimerHandle, this, &AOstraNavigationVoxelGrid::BindDataLayerEvents, 1.0f, true);
    }
}

// Undoes BindDataLayerEvents and drops loads still under way. The timer, the handles and the
// pending ids are cleared even if the world has no data layer manager.
void AOstraNavigationVoxelGrid::UnbindDataLayerEvents()
{
    UWorld* World = GetWorld();
    if (World)
    {
        World->GetTimerManager().ClearTimer(DataLayerRetryTimerHandle);
    }
    // The map may hold empty handles, hence the test before each release.
    for (auto& [Id, Handle] : LayerLoadHandles)
    {
        if (Handle)
            Handle->ReleaseHandle();
    }
    LayerLoadHandles.clear();
    PendingDataLayerLoads.clear();
    if (UDataLayerManager* Layers = World ? World->GetSubsystem<UDataLayerManager>() : nullptr)
    {
        Layers->OnDataLayerInstanceRuntimeStateChanged.Remove(DataLayerEventHandle);
    }
    DataLayerEventHandle.Reset();
    bDataLayerEventsBound = false;
}

// Starts an asynchronous load for each layer that follows a data layer. The result arrives in
// OnDataLayerAssetLoaded, which applies the state the data layer has by then.
void AOstraNavigationVoxelGrid::SyncDataLayers()
{
    UWorld* World = GetWorld();
    if (!World || !World->GetSubsystem<UDataLayerManager>())
    {
        return;
    }
    for (const FOstraNavigationLayerRegistryEntry& Entry : LayerRegistry)
    {
        // The pending set stops a second request for a layer whose load is still running, for
        // instance when BeginPlay calls this right after BindDataLayerEvents has done so.
        if (!Entry.bCanEverAffectNavigation || !Entry.bSyncWithDataLayer || Entry.DataLayerAsset.IsNull() || PendingDataLayerLoads.contains(Entry.Id))
        {
            continue;
        }
        PendingDataLayerLoads.insert(Entry.Id);
        const FGuid Id = Entry.Id;
        // The load may outlast the grid, so the callback holds a weak pointer and the layer's id.
        // A pointer to the registry entry could dangle by then.
        TWeakObjectPtr<AOstraNavigationVoxelGrid> WeakThis(this);
        LayerLoadHandles[Id] = UAssetManager::GetStreamableManager().RequestAsyncLoad(Entry.DataLayerAsset.ToSoftObjectPath(), [WeakThis, Id] {
            if (AOstraNavigationVoxelGrid* Grid = WeakThis.Get())
            {
                Grid->OnDataLayerAssetLoaded(Id);
            }
        });
    }
}

void AOstraNavigationVoxelGrid::OnDataLayerAssetLoaded(FGuid LayerId)
{
    // Taken off the pending set before the checks below, so that a later sync can ask for this
    // layer again whatever they decide.
    PendingDataLayerLoads.erase(LayerId);
    if (const auto It = LayerLoadHandles.find(LayerId); It != LayerLoadHandles.end())
    {
        if (It->second)
            It->second->ReleaseHandle();
        LayerLoadHandles.erase(It);
    }
    // Looked up afresh, since the registry may have changed during the load. A removed layer gives
    // null and the result is dropped.
    const FOstraNavigationLayerRegistryEntry* Entry = FindLayerEntry(LayerId);
    UWorld* World = GetWorld();
    UDataLayerManager* Layers = World ? World->GetSubsystem<UDataLayerManager>() : nullptr;
    if (!Entry || !Layers || !IsInGameWorld())
    {
        return;
    }
    if (const FDataLayerInstance* Instance = Layers->GetDataLayerInstanceFromAsset(Entry->DataLayerAsset.Get()))
    {
        // Replays the present state as if it had just changed, which covers changes that came
        // while the asset was not yet loaded.
        HandleDataLayerInstanceRuntimeStateChanged(*Instance, Instance->State);
    }
}

// Brings the overrides of the layers tied to this instance's asset in line with the data layer.
// Several layers may share one asset, so the changed ids are collected and applied in one go.
void AOstraNavigationVoxelGrid::HandleDataLayerInstanceRuntimeStateChanged(const FDataLayerInstance& Instance, EDataLayerRuntimeState)
{
    UWorld* World = GetWorld();
    UDataLayerManager* Layers = World ? World->GetSubsystem<UDataLayerManager>() : nullptr;
    if (!Layers || !Instance.Asset)
    {
        return;
    }
    std::vector<FGuid> Changed;
    for (const FOstraNavigationLayerRegistryEntry& Entry : LayerRegistry)
    {
        // Get() yields an asset only once it is loaded, which is why SyncDataLayers requests the
        // assets.
        if (!Entry.bCanEverAffectNavigation || !Entry.bSyncWithDataLayer || Entry.DataLayerAsset.Get() != Instance.Asset)
        {
            continue;
        }
        // The state is read from the manager and not from the event's argument. Only Activated
        // counts as enabled; a layer that is merely loaded counts as off.
        const FDataLayerInstance* Current = Layers->GetDataLayerInstanceFromAsset(Instance.Asset);
        const bool bEnabled = Current && Current->State == EDataLayerRuntimeState::Activated;
        const auto It = RuntimeLayerStateOverrides.find(Entry.Id);
        const bool bWas = It != RuntimeLayerStateOverrides.end() && It->second;
        if (bEnabled != bWas)
        {
            RuntimeLayerStateOverrides[Entry.Id] = bEnabled;
            Changed.push_back(Entry.Id);
        }
    }
    if (!Changed.empty())
    {
        ApplyLayerChanges(Changed);
    }
}

// Refuses layers that follow a data layer, so that the two sources of state do not overwrite each
// other. True means that the override was stored, even if it equals the old value.
bool AOstraNavigationVoxelGrid::SetLayerEnabledAtRuntime(const FGuid& LayerId, bool bEnabled)
{
    const FOstraNavigationLayerRegistryEntry* Entry = FindLayerEntry(LayerId);
    if (!IsInGameWorld() || !Entry || !Entry->bCanEverAffectNavigation || Entry->bSyncWithDataLayer)
    {
        return false;
    }
    RuntimeLayerStateOverrides[LayerId] = bEnabled;
    ApplyLayerChanges({LayerId});
    return true;
}

// Puts the chunk into the slot of the grid square under its root. A chunk registering again finds
// itself as holder and passes the test below.
void AOstraNavigationVoxelGrid::RegisterChunk(AOstraNavigationVoxelChunk* Chunk)
{
    if (!Chunk || Chunk->IsActorBeingDestroyed())
    {
        return;
    }
    const USceneComponent* Root = Chunk->GetRootComponent();
    const FVector Location = Root ? Root->GetComponentLocation() : FVector();
    // Floor, not truncation, keeps the squares even across zero: with a ChunkSize of 1000, X = -1
    // gives -1 and X = 999 gives 0, while truncation would put both into 0.
    Chunk->Coords = FIntPoint(int32(std::floor(Location.X / ChunkSize)), int32(std::floor(Location.Y / ChunkSize)));
    auto& Slot = ChunkMap[Chunk->Coords];
    AOstraNavigationVoxelChunk* Holder = Slot.Get();
    if (Holder && Holder != Chunk && !Holder->IsActorBeingDestroyed())
    {
        // A copy of a chunk that is already there (a level placed twice): it takes itself away.
        Chunk->SetActorHiddenInGame(true);
        Chunk->SetActorEnableCollision(false);
        // The short life span defers the removal, so the chunk is not destroyed in the middle of
        // its own construction or BeginPlay.
        Chunk->SetLifeSpan(0.25f);
        return;
    }
    Slot = Chunk;
}

void AOstraNavigationVoxelGrid::UnregisterChunk(AOstraNavigationVoxelChunk* Chunk)
{
    if (!Chunk)
    {
        return;
    }
    // A refused copy carries the same coordinates as the real holder, so the slot is erased only
    // if it points to this very chunk.
    if (const auto It = ChunkMap.find(Chunk->Coords); It != ChunkMap.end() && It->second.Get() == Chunk)
    {
        ChunkMap.erase(It);
    }
    std::erase_if(PendingChunks, [Chunk](const TWeakObjectPtr<AOstraNavigationVoxelChunk>& Pending) { return Pending.Get() == Chunk; });
}

// Returns the first entry with this id, or null. The pointer leads into LayerRegistry, so it must
// not be kept across changes to the registry.
const FOstraNavigationLayerRegistryEntry* AOstraNavigationVoxelGrid::FindLayerEntry(const FGuid& LayerId) const
{
    for (const FOstraNavigationLayerRegistryEntry& Entry : LayerRegistry)
    {
        if (Entry.Id == LayerId)
            return &Entry;
    }
    return nullptr;
}

// Works out the layer set that the chunks export. Layers barred from navigation stay out whatever
// their override says.
std::unordered_set<FGuid> AOstraNavigationVoxelGrid::GetEnabledLayerIds() const
{
    std::unordered_set<FGuid> Enabled;
    for (const FOstraNavigationLayerRegistryEntry& Entry : LayerRegistry)
    {
        if (!Entry.bCanEverAffectNavigation)
            continue;
        const auto It = RuntimeLayerStateOverrides.find(Entry.Id);
        // An override beats the initial setting: a layer that starts enabled but has an override
        // of false is left out.
        if (It != RuntimeLayerStateOverrides.end() ? It->second : Entry.bInitiallyEnabledInRuntime)
            Enabled.insert(Entry.Id);
    }
    return Enabled;
}

// Refreshes only chunks that have boxes of the given layers. The override must be stored
// beforehand, as the export reads the enabled layers from the grid when its data is gathered.
void AOstraNavigationVoxelGrid::ApplyLayerChanges(const std::vector<FGuid>& LayerIds)
{
    UWorld* World = GetWorld();
    if (LayerIds.empty() || !IsInGameWorld())
    {
        return;
    }
    UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World);
    FBox Dirty;
    for (const auto& [Coords, WeakChunk] : ChunkMap)
    {
        AOstraNavigationVoxelChunk* Chunk = WeakChunk.Get();
        // Chunks already gone or being destroyed give a null component and are passed over.
        UOstraNavigationVoxelExportComponent* Export = Chunk && !Chunk->IsActorBeingDestroyed() ? Chunk->VoxelExportComponent : nullptr;
        if (!Export || !Export->HasBoxesOfAnyLayer(LayerIds))
        {
            continue;
        }
        if (Navigation)
        {
            Navigation->UpdateComponentInNavOctree(*Export);
        }
        // The bounds of the affected chunks grow into one box. Chunks far apart thus mark the
        // space between them as dirty too.
        Dirty += Export->GetNavigationBounds();
    }
    if (Dirty.bIsValid && Navigation)
    {
        // Marked after the loop, when the octree entries of the affected chunks have been updated,
        // so that a rebuild finds the new modifiers.
        Navigation->AddDirtyArea(Dirty, ENavigationDirtyFlag::DynamicModifier);
    }
}
