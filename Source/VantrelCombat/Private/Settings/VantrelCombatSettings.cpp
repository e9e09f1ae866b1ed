/*
 * Exposes the combat settings to reflection and builds the list of difficulty choices for a
 * settings picker. GetDifficultyPresetOptions reads the names from the difficulty config in enum
 * order and may add a Custom entry; GetPickerSettings only repacks that list.
 */
#include "Settings/VantrelCombatSettings.h"
#include "Content/StringTable.h"
#include "DifficultyConfig.h"
#include "Object/ClassRegistration.h"
#include "OstraSettingsUIDeveloperSettings.h"
#include "Settings/CombatConfig.h"
#include "Weapons/DroppedWeaponBase.h"

QS_IMPLEMENT_CLASS(UVantrelCombatSettings, "VantrelCombat", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, Config);
    QS_CONFIG_PROPERTY(C, DifficultyConfig);
    QS_CONFIG_PROPERTY(C, SKURegionsWithNoCombatBlood);
    QS_CONFIG_PROPERTY(C, MinImpactImpulseStrength);
    QS_CONFIG_PROPERTY(C, ImpactDelegateCooldown);
    QS_CONFIG_PROPERTY(C, DroppedWeapon);
})
QS_IMPLEMENT_STRUCT(FDifficultyPresetPicker, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, bShowCustom); })

const UVantrelCombatSettings* UVantrelCombatSettings::GetVantrelCombatSettings() { return GetDefault<UVantrelCombatSettings>(); }

std::vector<FPickerSetting> FDifficultyPresetPicker::GetPickerSettings(const UObject*) const
{
    std::vector<FPickerSetting> Choices;
    for (const FDifficultyOptionEntry& Option : GetDifficultyPresetOptions(*this))
    {
        Choices.push_back({Option.Value, Option.Text, true});
    }
    return Choices;
}

std::vector<FDifficultyOptionEntry> GetDifficultyPresetOptions(const FDifficultyPresetPicker& Picker)
{
    std::vector<FDifficultyOptionEntry> Options;
    // Resolved only: the options screen shows what is in memory and never waits for a load.
    const UDifficultyConfig* Config = Cast<UDifficultyConfig>(GetDefault<UVantrelCombatSettings>()->DifficultyConfig.ToSoftObjectPath().ResolveObject());
    // While the config is not in memory no presets are listed, and the result is empty or holds
    // just Custom.
    if (Config)
    {
        for (uint8 Value = uint8(EOstraGameDifficulty::Story); Value < uint8(EOstraGameDifficulty::MAX); ++Value)
        {
            const auto Found = Config->DifficultyNames.find(EOstraGameDifficulty(Value));
            // A level without a name is left out, so the values in the list can have gaps.
            if (Found != Config->DifficultyNames.end())
            {
                Options.push_back({int32(Value), Found->second});
            }
        }
    }
    if (Picker.bShowCustom)
    {
        // Custom takes the value after the last listed preset, so it cannot match a listed one:
        // after a last value of 3 it becomes 4, and with no presets it is 0.
        Options.push_back({Options.empty() ? 0 : Options.back().Value + 1, FText::FromStringTable(GetDefault<UOstraSettingsUIDeveloperSettings>()->GetGenericOptionsStringTableId(), "Option_Difficulty_Custom")});
    }
    return Options;
}
