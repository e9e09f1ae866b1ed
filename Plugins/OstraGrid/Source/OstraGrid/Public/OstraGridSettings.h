#pragma once
// Which configuration asset lists the actor grids ([/Script/OstraGrid.OstraGridSettings] of the game configuration).
#include "Content/DataAsset.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

struct FOstraGridDef
{
    QS_STRUCT(FOstraGridDef)
    // The grid's name.
    FGameplayTag Tag;
    // The edge of a level-0 cell in centimetres.
    float CellSize = 250.0f;
};

class UOstraGridsConfig : public UDataAsset
{
    QS_CLASS(UOstraGridsConfig, UDataAsset)
public:
    std::vector<FOstraGridDef> Grids;
};

class UOstraGridSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraGridSettings, UDeveloperSettings)
public:
    // None: no grids exist.
    TSoftObjectPtr<UOstraGridsConfig> Config;
};
