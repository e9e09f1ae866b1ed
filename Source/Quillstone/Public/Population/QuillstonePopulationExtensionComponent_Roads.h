#pragma once
// Answers which roads lie around a place from the world's road network.
#include "Extensions/PopulationExtensionComponent_Roads.h"

class UQuillstonePopulationExtensionComponent_Roads : public UPopulationExtensionComponent_Roads
{
    QS_CLASS(UQuillstonePopulationExtensionComponent_Roads, UPopulationExtensionComponent_Roads)
public:
    // The road network's segments within the query's radius of its centre; false without a road network.
    bool QueryRoadsInRadius(const FPopulationRoadsQuery& Query, std::vector<int64>& OutSegments) override;
};
