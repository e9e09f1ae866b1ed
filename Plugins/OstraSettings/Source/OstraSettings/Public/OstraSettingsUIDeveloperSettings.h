#pragma once
// The settings screens' project settings (configuration file "Game"): the settings pages and the string tables their
// texts come from.
#include "Core/Text.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UDataTable;
class UStringTable;

// One settings page: its tab's tag, its name and the table of its lines (FOstraSettingEntry rows).
struct FSettingCategory
{
    QS_STRUCT(FSettingCategory)
    FGameplayTag SettingTabTag;
    FText CategoryName;
    std::map<EOstraPlatformType, FText> PlatformNameOverrides;
    TSoftObjectPtr<UDataTable> SettingsTable;
};

class UOstraSettingsUIDeveloperSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraSettingsUIDeveloperSettings, UDeveloperSettings)
public:
    std::vector<FSettingCategory> Settings;
    TSoftObjectPtr<UStringTable> CategoriesStringTable;
    // The languages' names, keyed by their codes ("en", "zh-Hans").
    TSoftObjectPtr<UStringTable> LanguageStringTable;
    // The options' shared texts ("Option_On", "PercentageValueFormat", ...).
    TSoftObjectPtr<UStringTable> GenericOptionsStringTable;

    // The id under which a table's texts are found: the loaded table's own, else its path (a table without its own
    // id registers under its path).
    static FName GetStringTableId(const TSoftObjectPtr<UStringTable>& Table);
    FName GetGenericOptionsStringTableId() const { return GetStringTableId(GenericOptionsStringTable); }
    // A text of the generic-options table by its key.
    static FText GetGenericOption(std::string_view Key);
};
