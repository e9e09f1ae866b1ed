#pragma once
// The settings module's service of the game instance: it loads the settings pages and the string tables of their
// texts once, keeps them loaded, and begins the initialisation of the engine's settings object when the game instance
// starts. The settings object outlives it: the initialisation runs once per process.
#include "OstraSettingsUIDeveloperSettings.h"
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UDataTable;
class UStringTable;

class UOstraSettingsSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UOstraSettingsSubsystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Loads the string tables and the pages that UOstraSettingsUIDeveloperSettings names (done at initialisation).
    void LoadSettingsPages();

    // The table of the page with this tab tag; none for a tag no page uses.
    UDataTable* GetSettingTabTable(const FGameplayTag& Tag) const;
    // The pages in their configured order, one per tab tag, each with its table in LoadedSettingsTables.
    const std::vector<FSettingCategory>& GetSettingCategories() const { return SettingCategories; }

    // Held so that the pages' texts stay loaded; an entry per configured table, empty where it did not resolve.
    std::vector<UStringTable*> LoadedStringTables;
    std::map<FGameplayTag, UDataTable*> LoadedSettingsTables;

private:
    std::vector<FSettingCategory> SettingCategories;
};
