/*
 * Converts settings between the map keyed by enumerator that the game works with and the map keyed
 * by name that the save record holds. StoreSettings replaces the record's whole content, and
 * ReadSettings turns the names back into ids and checks every value on the way out. HandlePostLoad
 * repairs the record in place, so it has to run before ReadSettings for the repair to show.
 */
#include "OstraSettingsSave.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsLog.h"
#include "Core/StringUtils.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraSettingsSave, "OstraSettings", [](auto& C) { QS_PROPERTY(C, SavedSettings, EPropertyFlags::SaveGame); })

void UOstraSettingsSave::HandlePostLoad()
{
    for (auto& [Name, Value] : SavedSettings)
    {
        // Replaced by 1, not raised to the limit: a saved 0.3 becomes 1.0, while 0.5 and 0.75 stay
        // as they are.
        if (QS::EqualsIgnoreCase(Name, "Game_UserInterface_Scale") && Value < 0.5f)
        {
            Value = 1.0f;
        }
    }
}

void UOstraSettingsSave::StoreSettings(const std::map<EOstraSetting, float>& InSettings)
{
    // Without this, names missing from InSettings would survive from an earlier store.
    SavedSettings.clear();
    const UEnum* Enum = StaticEnum<EOstraSetting>();
    for (const auto& [Setting, Value] : InSettings)
    {
        SavedSettings[Enum->GetNameStringByValue(int64(Setting))] = Value;
    }
}

std::map<EOstraSetting, float> UOstraSettingsSave::ReadSettings() const
{
    std::map<EOstraSetting, float> Settings;
    const UEnum* Enum = StaticEnum<EOstraSetting>();
    for (const auto& [Name, Value] : SavedSettings)
    {
        // The enumerator's own name only (not "EOstraSetting::..."), and never Invalid or MAX.
        const int64 Id = Name.find(':') == FString::npos ? Enum->GetValueByName(Name) : INDEX_NONE;
        if (Id == INDEX_NONE || !UOstraGameUserSettings::IsSettingValid(EOstraSetting(Id)))
        {
            QS_LOG(LogOstraSettings, Warning, "OstraSettings: the saved key %s names no setting; dropped", Name.c_str());
            continue;
        }
        // A refused value leaves no entry, so the caller sees the setting as if it had never been
        // saved.
        if (const std::optional<float> Checked = UOstraGameUserSettings::CheckSettingValue(EOstraSetting(Id), Value, "OstraSettings"))
        {
            Settings[EOstraSetting(Id)] = *Checked;
        }
    }
    return Settings;
}
