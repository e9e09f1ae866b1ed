#pragma once
// Every store of the game by merchant tag.
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UStoreDataAsset;

class UStoresContainerDataAsset : public UDataAsset
{
    QS_CLASS(UStoresContainerDataAsset, UDataAsset)
public:
    std::map<FGameplayTag, UStoreDataAsset*> StoresMap;
};
