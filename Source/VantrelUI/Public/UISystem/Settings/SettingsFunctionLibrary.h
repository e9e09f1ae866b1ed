#pragma once
// Questions the settings screens ask about their pages and lines: a line's handler answers when it says it tracks the
// state asked about, else the settings model answers for the line's settings. The pages are the settings subsystem's
// (of the context's game instance): the dashboard lists those with a visible setting line.
#include "OstraSettingEntry.h"
#include "Content/DataTable.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

class USettingTabWidget;
class UTexture2D;
class UUserWidget;

// A tab of a dashboard screen: the settings dashboard makes one per settings page, each showing a settings tab.
struct FDashboardRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FDashboardRow, FTableRowBase)
    FGameplayTag TabTag;
    FText DisplayName;
    // The widget the tab shows.
    TSubclassOf<UUserWidget> WidgetClass;
    TSoftObjectPtr<UTexture2D> Background;
};

class USettingsFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(USettingsFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // A new table of FDashboardRow, one row per page not skipped that has a visible setting line, each showing
    // WidgetClass, in the pages' order and named by their tags.
    static UDataTable* ConstructDashboardDataTable(const UObject* WorldContextObject, const FGameplayTagContainer& TabsToSkip,
                                                   TSubclassOf<USettingTabWidget> WidgetClass);
    // A mandatory input's line whose applied keyboard key is empty.
    static bool HasMissingKeyboardBindings(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool HasUnappliedChanges(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool IsSetToDefault(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool ResetToApplied(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool ResetToDefault(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool ResetTableToDefault(const UObject* InWorldContextObject, const UDataTable* InTable);
};
