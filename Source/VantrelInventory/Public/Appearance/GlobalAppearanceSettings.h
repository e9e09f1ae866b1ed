#pragma once
// The project-wide appearance configuration (configuration file "Game", section
// [/Script/VantrelInventory.GlobalAppearanceSettings]): levels of detail of appearance meshes, the two tables the
// appearance service loads at start, and the product regions without dismemberment. Code reads the class default.
#include "OstraBlueprintFunctionLibrary.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UDataTable;

class UGlobalAppearanceSettings : public UDeveloperSettings
{
    QS_CLASS(UGlobalAppearanceSettings, UDeveloperSettings)
public:
    static const UGlobalAppearanceSettings* Get() { return GetDefault<UGlobalAppearanceSettings>(); }

    // Lowest level of detail of appearance meshes outside cinematics.
    int32 DefaultMinLOD = 1;
    // Level forced in cinematics unless "ov.Appearance.OverrideCinematicLOD" is not -1.
    int32 CinematicModeForcedLOD = 0;
    // Written into every appearance skeletal mesh's post-process threshold.
    int32 PostProcessAnimBlueprintLODThreshold = 4;
    // FAppearanceLocalizationOverride rows.
    TSoftObjectPtr<UDataTable> LocalizationRemapTable;
    std::vector<EOstraSKURegion> DismembermentBlockedRegions;
    // FAppearanceMeshQualityOverride rows.
    TSoftObjectPtr<UDataTable> MeshQualityTable;
};
