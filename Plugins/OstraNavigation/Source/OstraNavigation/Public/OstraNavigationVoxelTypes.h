#pragma once
// What designers paint as navigation voxels, and what the game reads of it: the layers of the registry and the boxes
// each chunk caches per layer.
#include "Core/Box.h"
#include "Core/Color.h"
#include "Core/Guid.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"

#include <map>
#include <vector>

class UDataLayerAsset;
class UNavArea;

QS_ENUM(EOstraNavigationLayerRole, uint8, AreaOverride = 0)

// A named layer of voxels: the area its boxes give the navigation mesh and whether (and how) it is switched at run
// time.
struct FOstraNavigationLayerRegistryEntry
{
    QS_STRUCT(FOstraNavigationLayerRegistryEntry)

    FName Name;
    // Shown in the authoring tools.
    FLinearColor Color;
    EOstraNavigationLayerRole Role = EOstraNavigationLayerRole::AreaOverride;
    // The area of the layer's boxes; none: the chunk's default area.
    TSubclassOf<UNavArea> AreaClassOverride;
    // Without it the layer never exports boxes and cannot be switched.
    bool bCanEverAffectNavigation = true;
    bool bImmutable = false;
    // The layer follows the activation of DataLayerAsset's layer and cannot be switched by code.
    bool bSyncWithDataLayer = false;
    TSoftObjectPtr<UDataLayerAsset> DataLayerAsset;
    // The state until it is switched.
    bool bInitiallyEnabledInRuntime = true;
    bool bEnabledInEditor = true;
    bool bVisibleInEditor = true;
    FGuid Id;
};

// A vertical run of solid cells (cell indices), and the runs of one column of the painted grid.
struct FOstraNavigationVoxelSpan
{
    QS_STRUCT(FOstraNavigationVoxelSpan)
    int32 ZMin = 0;
    int32 ZMax = 0;
};

struct FOstraNavigationVoxelColumn
{
    QS_STRUCT(FOstraNavigationVoxelColumn)
    std::vector<FOstraNavigationVoxelSpan> Spans;
};

// The boxes of one layer in a chunk, in the chunk's local space.
struct FOstraNavigationLayerCachedEntry
{
    QS_STRUCT(FOstraNavigationLayerCachedEntry)

    FName LayerName;
    FGuid LayerId;
    std::vector<FBox> Boxes;
};

struct FOstraNavigationExportStats
{
    QS_STRUCT(FOstraNavigationExportStats)
    int32 NumBoxes = 0;
    int32 MemUsage = 0;
};

struct FOstraNavigationDebugBoxEntry
{
    QS_STRUCT(FOstraNavigationDebugBoxEntry)
    FBox Box;
    FColor Color;
};
