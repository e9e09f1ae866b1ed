#pragma once
// The loot bags' configuration asset, named by the world settings: which bags are worth keeping. The bag actor's
// class joins it with the loot bag containers.
#include "Content/DataAsset.h"
#include "Items/ItemTypes.h"
#include "Object/ObjectMacros.h"

#include <set>

// Which bags stay in the world (the spelling is the one content and configuration use).
struct FLoogBagsPreservationConfig
{
    QS_STRUCT(FLoogBagsPreservationConfig)
    // A bag is kept while it holds anything at all.
    bool bPreserveBagsWithAnyItems = true;
    // Otherwise only while it holds an item of one of these types or rarities.
    std::set<EItemType> PreservingItemTypes;
    std::set<EItemRarityType> PreservingItemRarities;
};

class ULootBagsConfig : public UDataAsset
{
    QS_CLASS(ULootBagsConfig, UDataAsset)
public:
    FLoogBagsPreservationConfig PreservationConfig;
};
