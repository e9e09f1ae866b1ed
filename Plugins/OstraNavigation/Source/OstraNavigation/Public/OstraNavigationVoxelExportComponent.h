#pragma once
// Hands a chunk's cached boxes to the navigation build: one area modifier per box of every layer enabled now. The
// boxes are cached when the voxels are authored and only read at run time.
#include "Core/Box.h"
#include "Navigation/NavRelevantComponent.h"
#include "Object/SubclassOf.h"
#include "OstraNavigationVoxelTypes.h"

#include <map>
#include <vector>

class UNavArea;

class UOstraNavigationVoxelExportComponent : public UNavRelevantComponent
{
    QS_CLASS(UOstraNavigationVoxelExportComponent, UNavRelevantComponent)
public:
    UOstraNavigationVoxelExportComponent();

    void GetNavigationData(FNavigationRelevantData& Data) const override;
    // The cached boxes' bounds placed by the owner; 1 each way about the owner without boxes.
    FBox GetNavigationBounds() const override;
    // Whether a layer of the ids has at least one box here.
    bool HasBoxesOfAnyLayer(const std::vector<FGuid>& LayerIds) const;

    // The area of a layer's boxes when its entry names none (the null area: no navigation there).
    TSubclassOf<UNavArea> DefaultAreaClass;
    std::vector<FOstraNavigationLayerCachedEntry> LocalCachedBoxesByLayer;
    std::vector<FName> CachedLayerOrder;
    // Around every cached box, in the chunk's local space.
    FBox LocalCachedCombinedBounds;
    uint64 CachedRevision = 0;
    FOstraNavigationExportStats DebugStats;
    // Authoring data: a layer's extrusion height by its name.
    std::map<FName, float> LayerExtrudeOverrideZ;
};
