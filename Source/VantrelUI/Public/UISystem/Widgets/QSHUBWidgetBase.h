#pragma once
// The hub screen: the tabbed menu pushed onto "UI.Layer.GameMenu". Initialised, it copies the hub manager's tab rows
// and binds each tab's action to switching there and the hub launch action to closing. While active it holds the
// world back from being drawn ("GameHub"). Game thread only.
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <vector>

class UCommonActivatableWidgetSwitcher;
class UHubMessage;

class UQSHUBWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UQSHUBWidgetBase, UQSActivatableWidget)
public:
    // The tab the hub opens on: the requested one, else the default tab (also for a requested tab without a page).
    void SetInitialArguments(const FGameplayTag& Tag) override;
    const FGameplayTag& GetInitialTab() const { return InitialTab; }
    // Shows the tab (the empty tag and a tab without a page: the default tab) and tells the hub manager.
    virtual void RequestSwitchToTab(const FGameplayTag& TabTag);
    // Closes the hub.
    virtual void RequestCloseHub() { DeactivateWidget(); }
    // Hands the message to the page shown when it takes messages.
    virtual void ProcessHubMessage(UHubMessage* InMessage);

    // Holds the tab pages.
    UCommonActivatableWidgetSwitcher* HubSwitcher = nullptr;

protected:
    void NativeOnInitialized() override;
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;

    std::vector<FHubTabRow> RegisteredTabs;

private:
    UHUBManagerSubystem* GetHubManager() const;
    FGameplayTag ResolveTab(const FGameplayTag& TabTag) const;
    FGameplayTag InitialTab;
};
