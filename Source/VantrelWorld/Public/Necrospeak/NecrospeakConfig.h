#pragma once
// What one speaking with the dead needs: the items that serve as its catalyst and its identifier.
#include "Content/DataAsset.h"
#include "Core/Name.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UNecrospeakConfig : public UPrimaryDataAsset
{
    QS_CLASS(UNecrospeakConfig, UPrimaryDataAsset)
public:
    // The item data assets (UItemBaseDataAsset) that serve as catalyst, by path: the items belong to the inventory
    // module, which builds on this one; a reader loads them when it needs them.
    std::vector<FSoftObjectPath> CatalystItems;
    FName NecrospeakID;
    // Of the type "QS_NecrospeakConfig", named by NecrospeakID.
    FPrimaryAssetId GetPrimaryAssetId() const override;
};
