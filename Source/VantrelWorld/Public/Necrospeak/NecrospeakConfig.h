#pragma once
// What one speaking with the dead needs: the items that serve as its catalyst and its identifier.
#include "Content/DataAsset.h"
#include "Core/Name.h"

#include <vector>

class UItemBaseDataAsset;

class UNecrospeakConfig : public UPrimaryDataAsset
{
    QS_CLASS(UNecrospeakConfig, UPrimaryDataAsset)
public:
    std::vector<UItemBaseDataAsset*> CatalystItems;
    FName NecrospeakID;
};
