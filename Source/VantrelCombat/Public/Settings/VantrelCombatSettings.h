#pragma once
// Project-wide combat settings (configuration file "Game"): the combat and difficulty configurations, the sales
// regions without combat blood, the physical-impact thresholds and the dropped-weapon class.
#include "Core/Text.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraSettingEntry.h"

#include <vector>

class ADroppedWeaponBase;
class UCombatConfig;
class UDifficultyConfig;

class UVantrelCombatSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelCombatSettings, UDeveloperSettings)
public:
    TSoftObjectPtr<UCombatConfig> Config;
    TSoftObjectPtr<UDifficultyConfig> DifficultyConfig;
    std::vector<EOstraSKURegion> SKURegionsWithNoCombatBlood;
    // The weakest impact impulse of a dropped weapon that is reported.
    float MinImpactImpulseStrength = 500.0f;
    // Seconds between two impact reports of one dropped weapon.
    double ImpactDelegateCooldown = 0.15;
    TSoftClassPtr<ADroppedWeaponBase> DroppedWeapon;

    static const UVantrelCombatSettings* GetVantrelCombatSettings();
};

// The settings screen's difficulty picker: the options below, each index its value.
struct FDifficultyPresetPicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FDifficultyPresetPicker, FPickerControlBase)
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
    bool bShowCustom = false;
};

struct FDifficultyOptionEntry
{
    int32 Value = 0;
    FText Text;
};

// Each difficulty the settings' difficulty configuration names (resolved if in memory, never loaded), in order,
// then the custom entry (the last value plus one, 0 for none; its text the UI string table's
// "Option_Difficulty_Custom") when the picker shows it.
std::vector<FDifficultyOptionEntry> GetDifficultyPresetOptions(const FDifficultyPresetPicker& Picker);
