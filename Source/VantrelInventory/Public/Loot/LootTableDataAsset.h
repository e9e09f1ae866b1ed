#pragma once
// A loot table: level sets by owner level, optionally inheriting a parent table.
#include "Loot/LootTypes.h"
#include "Content/DataAsset.h"

class ULootTableDataAsset : public UDataAsset
{
    QS_CLASS(ULootTableDataAsset, UDataAsset)
public:
    ULootTableDataAsset* InheritLootTable = nullptr;
    std::vector<FLootTableLevelSetConfig> LootTableLevelSets;

    // The first level set that admits the level; bFound false and the defaults when none does.
    FLootTableLevelSetConfig GetLevelSet(int32 InLevel, bool& bFound) const;
};
