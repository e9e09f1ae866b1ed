#pragma once
// A page of the settings screen: it reads one settings table and raises CreateSettingWidget once per visible line,
// in the table's order (runs of separators kept as their last); the key-binding placeholder line becomes one line per user-mappable input of the owning
// player's input mapping subsystem (photo-mode inputs left out), grouped by display group, each group after a
// separator line. A table of another row structure shows nothing (with a warning).
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "OstraSettingEntry.h"

#include <deque>

class UDataTable;

class USettingTabWidget : public UQSActivatableWidget
{
    QS_CLASS(USettingTabWidget, UQSActivatableWidget)
public:
    virtual void SetupPanelFromTable(UDataTable* InTable);
    // The page's script makes the line's widget; the native part makes none.
    virtual void CreateSettingWidget(const FOstraSettingEntry& InEntry) {}

    // The lines the page made itself (key bindings and their separators); kept until the next setup, since their
    // widgets refer to them.
    const std::deque<FOstraSettingEntry>& GetGeneratedEntries() const { return GeneratedEntries; }

private:
    void ExpandKeybindings(const FOstraSettingEntry& Placeholder);

    std::deque<FOstraSettingEntry> GeneratedEntries;
};
