#pragma once
// A tabbed screen whose tabs come from a table of FDashboardRow rows: DashboardSetup, or the table the screen's
// GetCustomSetupOverride answers instead. Initialised, it copies the rows into Tabs in table order; a table of another
// row structure gives no tabs and a warning. Game thread only.
#include "Content/DataTable.h"
#include "UISystem/Settings/SettingsFunctionLibrary.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <vector>

// A dashboard page that may hold the player on it (unsaved changes and the like).
class UDashboardTabInterface : public UInterface
{
    QS_CLASS(UDashboardTabInterface, UInterface)
};

class IDashboardTabInterface
{
    QS_INTERFACE(UDashboardTabInterface)
public:
    virtual ~IDashboardTabInterface() = default;
    // Whether the player may leave the page now.
    virtual bool CanExitTab() const = 0;
};

class UDashboardWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UDashboardWidgetBase, UQSActivatableWidget)
public:
    // The screen's own table in place of DashboardSetup; none (DashboardSetup stays) by default.
    virtual UDataTable* GetCustomSetupOverride() const { return nullptr; }

    UDataTable* DashboardSetup = nullptr;
    // The tabs, in table order, from initialisation on.
    std::vector<FDashboardRow> Tabs;

protected:
    void NativeOnInitialized() override;
};
