#pragma once
// The harvestables' configuration asset, named by the world settings: the actor painted plants become, which item
// each plant mesh gives, and whether harvested plants grow back with every new day.
#include "Content/DataAsset.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"

#include <map>

class AActor;
class UItemBaseDataAsset;
class UStaticMesh;

// What one plant mesh gives when harvested.
struct FHarvestableConfig
{
    QS_STRUCT(FHarvestableConfig)
    // None: the plant shows "< MISSING ITEM >" and cannot be used.
    UItemBaseDataAsset* Item = nullptr;
    // The quantity's bounds (either order, at least 1).
    int32 MinQuantity = 1;
    int32 MaxQuantity = 1;
};

class UHarvestablesConfig : public UDataAsset
{
    QS_CLASS(UHarvestablesConfig, UDataAsset)
public:
    bool bRegenerateHarvestablesEveryDay = true;
    // The actor an instance in range becomes; a class that is no harvestable gives none.
    TSubclassOf<AActor> HarvestableActor;
    // By the instanced component's mesh.
    std::map<TSoftObjectPtr<UStaticMesh>, FHarvestableConfig> Harvestables;
    // The entry of the mesh's path; an empty configuration (no item, 1 to 1) for a mesh without one.
    FHarvestableConfig FindConfig(const FSoftObjectPath& Mesh) const;
};
