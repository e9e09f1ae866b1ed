#pragma once
// The trait that lets a spawned NPC use roads: when its pawn is bound, the pawn's road agent takes the entry's
// road-use mode on the trait channel.
#include "Extensions/PopulationExtension.h"

class UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads : public UPopulationExtensionComponent_Trait
{
    QS_CLASS(UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads, UPopulationExtensionComponent_Trait)
public:
    // Nothing without a pawn that is a road agent, or for a configuration that is not an allow-using-roads record.
    void OnStubEvent(const FPopulationExtensionContext& Context) override;
};
