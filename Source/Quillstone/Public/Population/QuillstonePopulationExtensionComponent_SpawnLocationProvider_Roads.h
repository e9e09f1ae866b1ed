#pragma once
// Finds spawn places on the roads: random road locations inside the area's boxes (or around a centre), facing along
// the lane.
#include "Extensions/PopulationExtensionComponent_SpawnLocationProvider.h"

class UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads : public UPopulationExtensionComponent_SpawnLocationProvider
{
    QS_CLASS(UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads, UPopulationExtensionComponent_SpawnLocationProvider)
public:
    // The scope of the entry's road configuration (either road extension's); EntryGroup for another record or none.
    EPopulationSpawnDistributionScope GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request) override;
    // Appends the road network's random locations for the request (location, then the lane's rotation as pitch, yaw,
    // roll); true when it appended one. False without a road network or roads in the boxes.
    bool ProvideLocations(const FPopulationSpawnLocationRequest& Request, std::vector<FPopulationSpawnLocation>& OutLocations) override;
};
