#pragma once
// One region of the open world: a row of the region table. The row's place in the table is the region index
// that the region map's pixels hold.
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Tags/GameplayTagContainer.h"

struct FRegionData : public FTableRowBase
{
    QS_DERIVED_STRUCT(FRegionData, FTableRowBase)
    FRegionData();

    // Identity of the region; "Region.None" (or a child of it) marks a row that is not a real region.
    FGameplayTag RegionTag;
    // Glossary entry unlocked on discovery, and the tag of the region's loot.
    FGameplayTag GlossaryEntry;
    FGameplayTag LootRegionTag;
    FText RegionDisplayText;
    // Level range of the region's NPCs; the region's own level is the player's plus the modifier, kept inside it.
    uint8 MinNpcLevel = 0;
    uint8 MaxNpcLevel = 0;
    uint8 NpcLevelModifier = 0;
    // Experience for discovering the region.
    int32 DiscoveryXp = 0;

    // The row is a real region (its tag does not match "Region.None").
    bool IsRealRegion() const;
};
