#pragma once
// Questions the settings screens ask about their pages and lines. The pages and the settings model behind the lines
// belong to the settings subsystem: until the settings and input exist, the dashboard has no pages and every line
// answers false (nothing unapplied, nothing reset, nothing missing).
#include "OstraSettingEntry.h"
#include "Content/DataTable.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

class USettingTabWidget;
class UTexture2D;

// A page of the settings dashboard.
struct FDashboardRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FDashboardRow, FTableRowBase)
    FGameplayTag TabTag;
    FText DisplayName;
    TSubclassOf<USettingTabWidget> WidgetClass;
    TSoftObjectPtr<UTexture2D> Background;
};

class USettingsFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(USettingsFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // A new table of FDashboardRow, one row per page not skipped, each showing WidgetClass.
    static UDataTable* ConstructDashboardDataTable(const UObject* WorldContextObject, const FGameplayTagContainer& TabsToSkip,
                                                   TSubclassOf<USettingTabWidget> WidgetClass);
    static bool HasMissingKeyboardBindings(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool HasUnappliedChanges(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool IsSetToDefault(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool ResetToApplied(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool ResetToDefault(const UObject* InWorldContextObject, const FOstraSettingEntry& Entry);
    static bool ResetTableToDefault(const UObject* InWorldContextObject, const UDataTable* InTable);
};
