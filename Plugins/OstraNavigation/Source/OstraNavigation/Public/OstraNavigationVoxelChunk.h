#pragma once
// One square of the voxel grid: it finds its grid when it begins play and takes its place there by its location.
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Framework/Actor.h"

class UOstraNavigationVoxelExportComponent;

class AOstraNavigationVoxelChunk : public AActor
{
    QS_CLASS(AOstraNavigationVoxelChunk, AActor)
public:
    AOstraNavigationVoxelChunk();
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnConstruction(const FTransform& Transform) override;

    FGuid PersistentGuid;
    bool bHasSourceCoords = false;
    FIntPoint SourceCoords;
    // The chunk's square in the grid of chunks, written when it registers.
    FIntPoint Coords;
    uint64 VoxelRevision = 1;
    USceneComponent* SceneComponent = nullptr;
    UOstraNavigationVoxelExportComponent* VoxelExportComponent = nullptr;
    FString DebugId;
};
