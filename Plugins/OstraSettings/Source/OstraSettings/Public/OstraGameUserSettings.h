#pragma once
// The game's user settings: every option is a setting named by an EOstraSetting and holding one float,
// organised in groups that the menus confirm, reset and list together.
#include "OstraSettingsTypes.h"
#include "Framework/GameUserSettings.h"

#include <map>
#include <optional>
#include <vector>

class UOstraGameUserSettings : public UGameUserSettings
{
    QS_CLASS(UOstraGameUserSettings, UGameUserSettings)
public:
    UOstraGameUserSettings();

    // Identifiers 1 to 97; Invalid and MAX are refused by every operation.
    static bool IsSettingValid(EOstraSetting InSetting);
    bool IsSettingFromSettingGroup(EOstraSetting InSetting, EOstraSettingGroup InSettingGroup) const;
    // The group's members in the order group operations visit them (empty for a group without a list).
    void GetSettingsForSettingGroup(EOstraSettingGroup InSettingGroup, std::vector<EOstraSetting>& OutSettings) const;
    static bool IsQualityValid(EOstraQuality InQuality);
    // Values 0..6 map to the quality (value truncated, plus one); others fail.
    static bool ConvertFloatToQuality(float InValue, EOstraQuality& OutQuality);
    static bool ConvertQualityToFloat(EOstraQuality InQuality, float& OutValue);
    // Values 0..5 map to the difficulty (value truncated); others fail.
    static bool ConvertFloatToDifficulty(float InValue, EOstraGameDifficulty& OutValue);

    // Confirms one setting: raises the native event, then the script event.
    void ConfirmSetting(EOstraSetting InSetting);
    TMulticastDelegate<void(EOstraSetting)> OnSettingConfirmedNative;
    TMulticastDelegate<void(EOstraSetting)> OnSettingConfirmed;

    // Applies a Streamline frame-generation mode. There is no renderer: the mode is kept for whoever asks.
    virtual void ApplyFramegenMode(uint8 InMode) { AppliedFramegenMode = InMode; }
    std::optional<uint8> GetAppliedFramegenMode() const { return AppliedFramegenMode; }

private:
    std::map<EOstraSettingGroup, std::vector<EOstraSetting>> SettingsByGroup;
    std::optional<uint8> AppliedFramegenMode;
};
