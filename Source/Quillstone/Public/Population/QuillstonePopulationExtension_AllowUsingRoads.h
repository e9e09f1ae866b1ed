#pragma once
// The extension that puts an entry's NPCs on the roads: they spawn at random places on the roads inside the area and
// may use roads as they move. The game's entry processor gives it to every crowd entry. Game thread only.
#include "Extensions/PopulationExtension.h"
#include "Extensions/PopulationExtensionComponent_Flags.h"
#include "Extensions/PopulationExtensionComponent_Roads.h"
#include "Extensions/PopulationExtensionComponent_SpawnLocationProvider.h"
#include "OstraRoadsAgentInterface.h"

class UQuillstonePopulationExtensionComponent_Roads;
class UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads;
class UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads;

class UQuillstonePopulationExtension_AllowUsingRoads : public UPopulationExtension,
                                                       public IPopulationExtensionInterface_Flags,
                                                       public IPopulationExtensionInterface_Roads,
                                                       public IPopulationExtensionInterface_SpawnLocationProvider
{
    QS_CLASS(UQuillstonePopulationExtension_AllowUsingRoads, UPopulationExtension)
public:
    UQuillstonePopulationExtension_AllowUsingRoads();

    // True for an allow-using-roads record (or one derived from it) whose mode is not Disable.
    bool IsUsingRoadsAllowed(const FInstancedStruct* Config) const override;
    bool QueryRoadsInRadius(const FPopulationRoadsQuery& Query, std::vector<int64>& OutSegments) override;
    // The record's scope; EntryGroup for another record or none.
    EPopulationSpawnDistributionScope GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request) override;
    bool ProvideLocations(const FPopulationSpawnLocationRequest& Request, std::vector<FPopulationSpawnLocation>& OutLocations) override;

    // Its own, made with it and listed in Components (not copied from the default object).
    UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads* Trait_AllowUsingRoads = nullptr;
    UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads* SpawnLocationProvider_Roads = nullptr;
    UQuillstonePopulationExtensionComponent_Roads* Roads = nullptr;
};

// The configuration of an entry whose NPCs use roads.
struct FPopulationExtensionConfig_AllowUsingRoads : FPopulationExtensionConfig
{
    QS_DERIVED_STRUCT(FPopulationExtensionConfig_AllowUsingRoads, FPopulationExtensionConfig)
    FPopulationExtensionConfig_AllowUsingRoads();
    // How the NPCs may use roads (their road agent's trait vote).
    EOstraRoadsUseMode Mode = EOstraRoadsUseMode::Enable;
    // Whether the entry's spawn places come from the pool of the entries that share the extension, or its own.
    EPopulationSpawnDistributionScope SpawnDistributionScope = EPopulationSpawnDistributionScope::EntryGroup;
};
