#pragma once
// The loot bags' configuration asset, named by the world settings: the bag actor's class and which bags are worth
// keeping.
#include "Content/DataAsset.h"
#include "Items/ItemTypes.h"
#include "Object/ObjectMacros.h"
#include "Object/SubclassOf.h"

#include <set>

class AActor;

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
    // The pooled bag actor; a class that is no loot bag container spawns none (the records are kept all the same).
    TSubclassOf<AActor> LootBag;
    FLoogBagsPreservationConfig PreservationConfig;
};
