#pragma once
// The world's navigation voxel grid: the registry of voxel layers, the chunks that tile the world in squares of
// ChunkSize, and the run-time state of each layer. A layer is switched by code (SetLayerEnabledAtRuntime) or
// follows the activation of a data layer (bSyncWithDataLayer); a change refreshes the chunks that hold boxes of the
// layer and marks their area dirty, so that the navigation mesh rebuilds those tiles with the layer's boxes or
// without them. Game thread only.
#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Framework/TimerManager.h"
#include "OstraNavigationVoxelTypes.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class AOstraNavigationVoxelChunk;
class FStreamableHandle;
struct FDataLayerInstance;
enum class EDataLayerRuntimeState : uint8;

struct FOstraNavigationChunkCoordsLess
{
    bool operator()(const FIntPoint& A, const FIntPoint& B) const { return A.X != B.X ? A.X < B.X : A.Y < B.Y; }
};

class AOstraNavigationVoxelGrid : public AActor
{
    QS_CLASS(AOstraNavigationVoxelGrid, AActor)
public:
    // The grid the world's grid subsystem knows, else the first grid among the world's actors (which it then
    // knows); null without one.
    static AOstraNavigationVoxelGrid* GetVoxelGrid(const UWorld* World);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Switches a layer that code may switch: false outside a game world, for an id no layer has, a layer that
    // cannot affect navigation or one that follows a data layer. The change is applied even when the state stays.
    bool SetLayerEnabledAtRuntime(const FGuid& LayerId, bool bEnabled);
    // A data layer's state changed: the synced layers of its asset follow it.
    void HandleDataLayerInstanceRuntimeStateChanged(const FDataLayerInstance& Instance, EDataLayerRuntimeState State);

    // A chunk takes its place by its location; a second one at the same place hides and goes after 0.25 s.
    void RegisterChunk(AOstraNavigationVoxelChunk* Chunk);
    void UnregisterChunk(AOstraNavigationVoxelChunk* Chunk);
    // The layers that export their boxes now: those that can affect navigation, by their run-time state.
    std::unordered_set<FGuid> GetEnabledLayerIds() const;
    const FOstraNavigationLayerRegistryEntry* FindLayerEntry(const FGuid& LayerId) const;
    // Refreshes the chunks with boxes of the layers and marks their bounds dirty for the navigation mesh.
    void ApplyLayerChanges(const std::vector<FGuid>& LayerIds);
    bool AreDataLayerEventsBound() const { return bDataLayerEventsBound; }

    // World units.
    float CellSize = 19.0f;
    int32 CellPadding = 1;
    float VoxelHeight = 20.0f;
    // The side of a chunk's square.
    float ChunkSize = 2584.0f;
    int32 ExportScale = 2;
    bool bEnableNavigationDataExport = true;
    std::vector<FOstraNavigationLayerRegistryEntry> LayerRegistry;
    std::map<FIntPoint, TWeakObjectPtr<AOstraNavigationVoxelChunk>, FOstraNavigationChunkCoordsLess> ChunkMap;
    // Chunks waiting for the authoring tools; a chunk that ends play leaves it.
    std::vector<TWeakObjectPtr<AOstraNavigationVoxelChunk>> PendingChunks;
    // Not saved: the states set since the grid began play.
    std::unordered_map<FGuid, bool> RuntimeLayerStateOverrides;

private:
    void BindDataLayerEvents();
    void UnbindDataLayerEvents();
    // Loads the data-layer asset of every synced layer and takes its layer's state.
    void SyncDataLayers();
    void OnDataLayerAssetLoaded(FGuid LayerId);
    bool IsInGameWorld() const;

    std::unordered_set<FGuid> PendingDataLayerLoads;
    std::unordered_map<FGuid, std::shared_ptr<FStreamableHandle>> LayerLoadHandles;
    bool bDataLayerEventsBound = false;
    FTimerHandle DataLayerRetryTimerHandle;
    FDelegateHandle DataLayerEventHandle;
};
