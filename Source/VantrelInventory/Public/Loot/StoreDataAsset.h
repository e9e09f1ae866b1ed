#pragma once
// One store: the merchants it serves, its timed item sets and the item types its merchants buy.
#include "Items/ItemTypes.h"
#include "Loot/LootTypes.h"
#include "Content/DataAsset.h"

class UStoreDataAsset : public UDataAsset
{
    QS_CLASS(UStoreDataAsset, UDataAsset)
public:
    FGameplayTagContainer MerchantTags;
    std::vector<FStoreItemSet> ItemSets;
    std::vector<EItemType> ItemTypesToBuy;
};
