#pragma once
// The extension whose NPCs spawn on the roads inside the area and walk about them: each spawned pawn with a
// behaviour component runs the random road walk with the configured behaviour tree, in the entry's road zone. It
// is ready once the tree has loaded. Game thread only.
#include "Extensions/PopulationExtension.h"
#include "Extensions/PopulationExtensionComponent_SpawnLocationProvider.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>

class FStreamableHandle;
class UBehaviorTree;
class UQuillstoneNPCBehavior_RandomWalkingOnRoads;
class UQuillstonePopulationExtensionComponent_Behavior;
class UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads;
class UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads;

class UQuillstonePopulationExtension_RandomWalkingOnRoads : public UPopulationExtension, public IPopulationExtensionInterface_SpawnLocationProvider
{
    QS_CLASS(UQuillstonePopulationExtension_RandomWalkingOnRoads, UPopulationExtension)
public:
    UQuillstonePopulationExtension_RandomWalkingOnRoads();

    // Loads BehaviorTree; ready when the load completes (LoadedBehaviorTree null when it is no behaviour tree).
    void Initialize(FStreamableManager& StreamableManager) override;
    // The record's scope; EntryGroup for another record or none.
    EPopulationSpawnDistributionScope GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request) override;
    bool ProvideLocations(const FPopulationSpawnLocationRequest& Request, std::vector<FPopulationSpawnLocation>& OutLocations) override;

    // The tree the walking NPCs run (game configuration).
    TSoftObjectPtr<UBehaviorTree> BehaviorTree;
    UBehaviorTree* LoadedBehaviorTree = nullptr;

    // Its own, made with it; all but RuntimeBehavior are listed in Components.
    UQuillstonePopulationExtensionComponent_Behavior* Behavior = nullptr;
    UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads* Trait_AllowUsingRoads = nullptr;
    UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads* SpawnLocationProvider_Roads = nullptr;
    UQuillstoneNPCBehavior_RandomWalkingOnRoads* RuntimeBehavior = nullptr;

private:
    std::shared_ptr<FStreamableHandle> TreeLoad;
};

// The configuration of an entry whose NPCs walk about the roads.
struct FPopulationExtensionConfig_RandomWalkingOnRoads : FPopulationExtensionConfig
{
    QS_DERIVED_STRUCT(FPopulationExtensionConfig_RandomWalkingOnRoads, FPopulationExtensionConfig)
    FPopulationExtensionConfig_RandomWalkingOnRoads();
    EPopulationSpawnDistributionScope SpawnDistributionScope = EPopulationSpawnDistributionScope::EntryGroup;
    // The road zone to walk in; none for no zone.
    FGameplayTag ZoneTag;
};
