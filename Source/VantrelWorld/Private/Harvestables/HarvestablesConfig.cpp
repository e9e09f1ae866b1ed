/*
 * Registers the harvest settings for reflection and finds the item and quantities that belong to a
 * mesh.
 */
#include "Harvestables/HarvestablesConfig.h"
#include "Items/ItemBaseDataAsset.h"
#include "Framework/Actor.h"
#include "Framework/StaticMesh.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FHarvestableConfig, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, MinQuantity);
    QS_PROPERTY(S, MaxQuantity);
})

QS_IMPLEMENT_CLASS(UHarvestablesConfig, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, bRegenerateHarvestablesEveryDay);
    QS_PROPERTY(C, HarvestableActor);
    QS_PROPERTY(C, Harvestables);
})

FHarvestableConfig UHarvestablesConfig::FindConfig(const FSoftObjectPath& Mesh) const
{
    for (const auto& [Key, Config] : Harvestables)
    {
        // Compared by path, so the listed meshes need not be loaded. The first match wins, and an
        // unlisted mesh gets a default config.
        if (Key.ToSoftObjectPath() == Mesh)
        {
            return Config;
        }
    }
    return FHarvestableConfig();
}
