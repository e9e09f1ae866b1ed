/*
 * Registers the menu's page list and string tables as properties read from the "Game" config, and
 * looks up shared option texts by key. GetGenericOption works on the class's default object, so
 * callers need no instance.
 */
#include "OstraSettingsUIDeveloperSettings.h"
#include "Content/DataTable.h"
#include "Content/StringTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSettingCategory, "OstraSettings", [](auto& S) {
    QS_PROPERTY(S, SettingTabTag);
    QS_PROPERTY(S, CategoryName);
    QS_PROPERTY(S, PlatformNameOverrides);
    QS_PROPERTY(S, SettingsTable);
})

QS_IMPLEMENT_CLASS(UOstraSettingsUIDeveloperSettings, "OstraSettings", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, Settings);
    QS_CONFIG_PROPERTY(C, CategoriesStringTable);
    QS_CONFIG_PROPERTY(C, LanguageStringTable);
    QS_CONFIG_PROPERTY(C, GenericOptionsStringTable);
})

FName UOstraSettingsUIDeveloperSettings::GetStringTableId(const TSoftObjectPtr<UStringTable>& Table)
{
    if (const UStringTable* Loaded = Table.Get())
    {
        return Loaded->GetStringTableId();
    }
    // A table that is not in memory is named by its asset path; asking for the id does not load
    // it.
    return FName(Table.ToSoftObjectPath().ToString());
}

FText UOstraSettingsUIDeveloperSettings::GetGenericOption(std::string_view Key)
{
    return FText::FromStringTable(GetDefault<UOstraSettingsUIDeveloperSettings>()->GetGenericOptionsStringTableId(), FString(Key));
}
