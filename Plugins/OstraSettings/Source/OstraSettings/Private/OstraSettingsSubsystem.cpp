/*
 * Loads the string tables and settings tables that the project settings name, keeps them for the
 * settings menu, and then starts the initialisation of the user settings. The pages are loaded
 * first, so they are in place when BeginInitialization runs. LoadSettingsPages fills a list of
 * categories for the tab order and a map from tag to table, which GetSettingTabTable reads without
 * loading anything.
 */
#include "OstraSettingsSubsystem.h"
#include "OstraGameUserSettings.h"
#include "Content/DataTable.h"
#include "Content/StringTable.h"
#include "Core/ConsoleManager.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraSettingsSubsystem, "OstraSettings")

namespace
{
// Registered for the console platforms' look of the screens; nothing reads it.
TAutoConsoleVariable<bool> CVarSimulateConsoleDisplay("ov.SettingsUI.SimulateConsoleDisplay", false, "");
} // namespace

void UOstraSettingsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UGameInstanceSubsystem::Initialize(Collection);
    LoadSettingsPages();
    UEngine* Engine = GetGameInstance() ? GetGameInstance()->GetEngine() : nullptr;
    // Without a game instance, an engine or settings of this class the step is skipped, and the
    // pages stay loaded all the same.
    if (auto* Settings = Engine ? Cast<UOstraGameUserSettings>(Engine->GetGameUserSettings()) : nullptr)
    {
        Settings->BeginInitialization();
    }
}

void UOstraSettingsSubsystem::LoadSettingsPages()
{
    const auto* UISettings = GetDefault<UOstraSettingsUIDeveloperSettings>();
    // Loaded again, only what the settings name now stays.
    LoadedStringTables.clear();
    LoadedSettingsTables.clear();
    // The list holds pointers to the members, so the soft pointers themselves are not copied.
    for (const TSoftObjectPtr<UStringTable>* Table : {&UISettings->CategoriesStringTable, &UISettings->LanguageStringTable, &UISettings->GenericOptionsStringTable})
    {
        LoadedStringTables.push_back(Table->LoadSynchronous());
    }
    SettingCategories.clear();
    for (const FSettingCategory& Page : UISettings->Settings)
    {
        // The tag is the key of both containers, so a page without a valid one could not be looked
        // up.
        if (!Page.SettingTabTag.IsValid())
        {
            continue;
        }
        // A later page with the same tag takes the place of the earlier one.
        LoadedSettingsTables[Page.SettingTabTag] = Page.SettingsTable.LoadSynchronous();
        // Replacing in place keeps the earlier position: pages tagged A, B, A give the tabs A, B,
        // with A showing the last page's content.
        const auto Same = std::find_if(SettingCategories.begin(), SettingCategories.end(),
                                       [&](const FSettingCategory& Known) { return Known.SettingTabTag == Page.SettingTabTag; });
        if (Same != SettingCategories.end())
        {
            *Same = Page;
        }
        else
        {
            SettingCategories.push_back(Page);
        }
    }
}

UDataTable* UOstraSettingsSubsystem::GetSettingTabTable(const FGameplayTag& Tag) const
{
    const auto It = LoadedSettingsTables.find(Tag);
    return It != LoadedSettingsTables.end() ? It->second : nullptr;
}
