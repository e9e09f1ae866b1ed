#pragma once
// The settings save: the confirmed values of the game settings of one player, in the slot "OstraSettings", keyed by
// the setting's enumerator name without its prefix ("Game_UserInterface_Scale"). Plain data: the settings object
// fills it before a write (StoreSettings) and reads it after a load (ReadSettings). A key absent from the map means
// that the setting has no stored value.
#include "OstraSettingsTypes.h"
#include "SaveGame/LocalPlayerSaveGame.h"

#include <map>

QS_ENUM(EOstraSettingsSaveVersion, uint8, Invalid = 0, InitialRelease = 1)

class UOstraSettingsSave : public ULocalPlayerSaveGame
{
    QS_CLASS(UOstraSettingsSave, ULocalPlayerSaveGame)
public:
    int32 GetLatestDataVersion() const override { return int32(EOstraSettingsSaveVersion::InitialRelease); }
    // Whatever version wrote it: an interface scale below 0.5 (too small to read) becomes 1.0.
    void HandlePostLoad() override;

    // Replaces the stored values with these.
    void StoreSettings(const std::map<EOstraSetting, float>& InSettings);
    // The stored values by setting. A key that names no setting is dropped with a warning naming it; a value goes
    // through the entry check (UOstraGameUserSettings::CheckSettingValue, source "OstraSettings"): one that is not
    // finite is dropped, one outside its setting's range clamped, each with its warning. Names match in any case.
    std::map<EOstraSetting, float> ReadSettings() const;

    // Setting name to value; saved.
    std::map<FString, float> SavedSettings;
};
