#pragma once
// Rarity weights of loot by rarity pool, region and player level.
#include "Items/ItemTypes.h"
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

// Applies below MaxPlayerLevel; a region's settings are authored by rising level and the first that fits wins.
struct FLootRaritySetting
{
    QS_STRUCT(FLootRaritySetting)
    int32 MaxPlayerLevel = 0;
    std::map<EItemRarityType, float> RarityProbabilities;
};

struct FLootRegionRarityPool
{
    QS_STRUCT(FLootRegionRarityPool)
    std::vector<FLootRaritySetting> RaritySettings;
};

struct FLootRarityPool
{
    QS_STRUCT(FLootRarityPool)
    std::map<FGameplayTag, FLootRegionRarityPool> RegionRarityPools;
};

class ULootRarityPoolsDataAsset : public UDataAsset
{
    QS_CLASS(ULootRarityPoolsDataAsset, UDataAsset)
public:
    std::map<FGameplayTag, FLootRarityPool> Pools;
};
