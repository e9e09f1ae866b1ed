/*
 * Ties a chunk actor to the world's voxel grid and exports its cached boxes as navigation
 * modifiers. The chunk registers with the grid during construction and again at play, and leaves
 * it when play ends. Its export component keeps boxes per layer in the space of the owner's root,
 * and asks the grid which layers are enabled each time navigation data is gathered, so switching a
 * layer needs no change to the cached boxes.
 */
#include "OstraNavigationVoxelChunk.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavModifier.h"
#include "Navigation/NavRelevantInterface.h"
#include "Object/BoxProperty.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationHelpers.h"
#include "OstraNavigationVoxelExportComponent.h"
#include "OstraNavigationVoxelGrid.h"

#include <algorithm>
#include <unordered_set>

QS_IMPLEMENT_CLASS(AOstraNavigationVoxelChunk, "OstraNavigation", [](auto& C) {
    QS_PROPERTY(C, PersistentGuid);
    QS_PROPERTY(C, bHasSourceCoords);
    QS_PROPERTY(C, VoxelRevision);
    QS_PROPERTY(C, DebugId);
})
QS_IMPLEMENT_CLASS(UOstraNavigationVoxelExportComponent, "OstraNavigation", [](auto& C) {
    QS_PROPERTY(C, DefaultAreaClass);
    QS_PROPERTY(C, LocalCachedBoxesByLayer);
    QS_PROPERTY(C, CachedLayerOrder);
    QS_PROPERTY(C, LocalCachedCombinedBounds);
    QS_PROPERTY(C, CachedRevision);
    QS_PROPERTY(C, DebugStats);
})

// --- the chunk ---

AOstraNavigationVoxelChunk::AOstraNavigationVoxelChunk()
{
    SceneComponent = CreateDefaultSubobject<USceneComponent>("SceneComponent");
    SetRootComponent(SceneComponent);
    VoxelExportComponent = CreateDefaultSubobject<UOstraNavigationVoxelExportComponent>("VoxelExportComponent");
}

void AOstraNavigationVoxelChunk::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    // Without a grid the chunk stays unregistered for now; BeginPlay tries again. Registering the
    // same chunk twice at one place simply stores it in the same slot again.
    if (AOstraNavigationVoxelGrid* Grid = AOstraNavigationVoxelGrid::GetVoxelGrid(GetWorld()))
    {
        Grid->RegisterChunk(this);
    }
}

void AOstraNavigationVoxelChunk::BeginPlay()
{
    Super::BeginPlay();
    if (AOstraNavigationVoxelGrid* Grid = AOstraNavigationVoxelGrid::GetVoxelGrid(GetWorld()))
    {
        Grid->RegisterChunk(this);
    }
}

void AOstraNavigationVoxelChunk::EndPlay(EEndPlayReason Reason)
{
    // Leaves the grid before the base class ends play, while the chunk can still be matched
    // against its slot.
    if (AOstraNavigationVoxelGrid* Grid = AOstraNavigationVoxelGrid::GetVoxelGrid(GetWorld()))
    {
        Grid->UnregisterChunk(this);
    }
    Super::EndPlay(Reason);
}

// --- the export component ---

UOstraNavigationVoxelExportComponent::UOstraNavigationVoxelExportComponent()
{
    DefaultAreaClass = UNavArea_Null::StaticClass();
    bCanEverAffectNavigation = true;
}

// Lets the grid pass over chunks that a layer change cannot affect. An entry whose layer matches
// but whose box list is empty does not count.
bool UOstraNavigationVoxelExportComponent::HasBoxesOfAnyLayer(const std::vector<FGuid>& LayerIds) const
{
    for (const FOstraNavigationLayerCachedEntry& Entry : LocalCachedBoxesByLayer)
    {
        if (!Entry.Boxes.empty() && std::find(LayerIds.begin(), LayerIds.end(), Entry.LayerId) != LayerIds.end())
            return true;
    }
    return false;
}

void UOstraNavigationVoxelExportComponent::GetNavigationData(FNavigationRelevantData& Data) const
{
    if (LocalCachedBoxesByLayer.empty())
    {
        return;
    }
    const FTransform Transform = OstraNavigation::GetOwnerRootTransform(*this);
    const AOstraNavigationVoxelGrid* Grid = AOstraNavigationVoxelGrid::GetVoxelGrid(GetWorld());
    // Layer state lives in the grid, so without one no layer can be judged enabled and nothing is
    // exported.
    if (!Grid)
    {
        return;
    }
    const std::unordered_set<FGuid> Enabled = Grid->GetEnabledLayerIds();
    // In the registry's order, so that the modifiers come alike in every run.
    for (const FOstraNavigationLayerRegistryEntry& Layer : Grid->LayerRegistry)
    {
        if (!Enabled.contains(Layer.Id))
            continue;
        // A layer's own area class wins; the component's default serves layers that set none.
        const TSubclassOf<UNavArea> Area = Layer.AreaClassOverride.Get() ? Layer.AreaClassOverride : DefaultAreaClass;
        for (const FOstraNavigationLayerCachedEntry& Entry : LocalCachedBoxesByLayer)
        {
            if (Entry.LayerId != Layer.Id)
                continue;
            for (const FBox& Box : Entry.Boxes)
                Data.Modifiers.Add(FAreaNavModifier(Box, Transform, Area));
        }
    }
}

FBox UOstraNavigationVoxelExportComponent::GetNavigationBounds() const
{
    const FTransform Transform = OstraNavigation::GetOwnerRootTransform(*this);
    // With no valid cached bounds, a box of half size 1 about the owner's root stands in, so the
    // result is still a valid box.
    if (!LocalCachedCombinedBounds.bIsValid)
    {
        const FVector Centre = Transform.GetLocation();
        return FBox(Centre - FVector(1.0), Centre + FVector(1.0));
    }
    FBox Bounds;
    const FBox& Local = LocalCachedCombinedBounds;
    // All eight corners are needed: under rotation the local minimum and maximum need no longer be
    // the extremes in the world.
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        AddToBox(Bounds, Transform.TransformPosition(OstraNavigation::BoxCorner(Local, Corner)));
    }
    return Bounds;
}
