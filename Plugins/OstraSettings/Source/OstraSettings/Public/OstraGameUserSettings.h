#pragma once
// The game's user settings: every option is a setting named by an EOstraSetting and holding one float,
// organised in groups that the menus confirm, reset and list together.
#include "OstraSettingsTypes.h"
#include "Framework/GameUserSettings.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

// The values a setting can hold, both ends included.
struct FOstraSettingRange
{
    float Min = 0.0f;
    float Max = 0.0f;
};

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

    // --- ranges ---
    // What the setting's kind allows: booleans 0 to 1, volumes 0 to 100, qualities 0 to 3, the combat difficulties
    // Story to Nightmare, the camera distances their pickers' choices (exploration 0 to 1, combat 0 to 2). A setting
    // of no known kind takes any finite value until the settings rows exist.
    static FOstraSettingRange GetSettingRange(EOstraSetting InSetting);
    // A value as it enters the settings (from a save, a script): one that is not finite is refused (none), one
    // outside the range is clamped into it, each with a warning that names Source, the setting and the value.
    static std::optional<float> CheckSettingValue(EOstraSetting InSetting, float Value, std::string_view Source);
    // The value as an integer: truncated toward zero and held to the range (a NaN reads as 0 held to it). Every
    // integer reader of a setting converts through here.
    static int32 SettingValueToInteger(EOstraSetting InSetting, float Value);
    int32 GetSettingAsInteger(EOstraSetting InSetting) const { return SettingValueToInteger(InSetting, GetSettingValue(InSetting)); }

    // --- values ---
    // The confirmed value of a setting (0 for one never set or an invalid id); a bool is a value other than 0.
    float GetSettingValue(EOstraSetting InSetting) const;
    bool GetSettingBool(EOstraSetting InSetting) const { return GetSettingValue(InSetting) != 0.0f; }
    // The unconfirmed change of a setting, when it has one.
    bool GetPendingSettingValue(EOstraSetting InSetting, float& OutValue) const;
    // The pending value when there is one, else the confirmed value.
    float GetEffectiveSettingValue(EOstraSetting InSetting) const;
    // Regular: the value, checked as CheckSettingValue does, becomes the setting's pending change (a refused one
    // changes nothing). ResetToDefault: the pending change is the default (0).
    // ResetUnconfirmed: the pending change is dropped. The override modes leave values alone. Invalid ids are refused.
    void SetSettingValue(EOstraSetting InSetting, float Value, EOstraSettingChangeMode Mode);
    // (setting, its effective value now, the mode) after a change of a setting's value by SetSettingValue.
    TMulticastDelegate<void(EOstraSetting, float, EOstraSettingChangeMode)> OnSettingChanged;
    // Applies every pending change (confirming each setting, in id order), then raises OnAllSettingsConfirmedNative
    // and OnAllSettingsConfirmed. bInSave: the confirmation comes from a save being loaded. Answers whether anything
    // was pending.
    bool ConfirmSettings(bool bInSave);
    TMulticastDelegate<void()> OnAllSettingsConfirmedNative;
    TMulticastDelegate<void()> OnAllSettingsConfirmed;

    // The settings and values of each difficulty preset (Story to Nightmare).
    std::map<EOstraGameDifficulty, std::vector<std::pair<EOstraSetting, float>>> DifficultyPresets;

    // Applies a Streamline frame-generation mode. There is no renderer: the mode is kept for whoever asks.
    virtual void ApplyFramegenMode(uint8 InMode) { AppliedFramegenMode = InMode; }
    std::optional<uint8> GetAppliedFramegenMode() const { return AppliedFramegenMode; }

    // Temporary overrides (a dialogue's settings, the cinematics' console variables): while active, the effective
    // value of a setting is the override's; removing one gives back the user's value. A console variable's value
    // from before its first active override is kept and put back when it is removed.
    void ActivateSettingOverride(EOstraSetting InSetting, float Value);
    void DeactivateSettingOverride(EOstraSetting InSetting);
    std::optional<float> GetSettingOverride(EOstraSetting InSetting) const;
    // An unknown console variable is ignored.
    void ActivateCVarOverride(const FString& Name, float Value);
    void DeactivateCVarOverride(const FString& Name);
    // The console variables that cinematics override while one plays, by name (configuration).
    std::map<FString, float> CinematicCVarOverrides;
    void ApplyCinematicOverrides();
    void RemoveCinematicOverrides();

private:
    std::map<EOstraSetting, float> SettingOverrides;
    std::map<FString, float> CVarValuesBeforeOverride;
    std::map<EOstraSettingGroup, std::vector<EOstraSetting>> SettingsByGroup;
    std::map<EOstraSetting, float> Values;
    std::map<EOstraSetting, float> PendingValues;
    std::optional<uint8> AppliedFramegenMode;
};
