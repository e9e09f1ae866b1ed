/*
 * Builds a dashboard's tab list from a data table when the widget initializes, letting an override
 * table replace the configured one and accepting only tables whose rows are FDashboardRow.
 */
#include "UISystem/Widgets/DashboardWidgetBase.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_DEFINE_LOG_CATEGORY(LogDashboardWidget, Log);

QS_IMPLEMENT_CLASS(UDashboardTabInterface, "VantrelUI")
QS_IMPLEMENT_CLASS(UDashboardWidgetBase, "VantrelUI", [](auto& C) { QS_PROPERTY(C, DashboardSetup); })

void UDashboardWidgetBase::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    if (UDataTable* Override = GetCustomSetupOverride())
    {
        DashboardSetup = Override;
    }
    // Cleared before the early returns, so a missing or mismatched table leaves no tabs rather
    // than stale ones.
    Tabs.clear();
    if (!DashboardSetup)
    {
        return;
    }
    const UScriptStruct* RowStruct = DashboardSetup->GetRowStruct();
    // A struct derived from FDashboardRow passes too.
    if (!RowStruct || !RowStruct->IsChildOf(FDashboardRow::StaticStruct()))
    {
        QS_LOG(LogDashboardWidget, Warning, "%s: %s's setup %s holds rows of %s, not FDashboardRow: it has no tabs", __func__, GetName().c_str(),
               DashboardSetup->GetPathName().c_str(), RowStruct ? RowStruct->GetName().c_str() : "no structure");
        return;
    }
    DashboardSetup->ForeachRow<FDashboardRow>("UDashboardWidgetBase::NativeOnInitialized", [this](FName, const FDashboardRow& Row) { Tabs.push_back(Row); });
}
