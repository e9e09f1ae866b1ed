#pragma once
// The hub screen: the tabbed menu pushed onto "UI.Layer.GameMenu". Initialised, it copies the hub manager's tab rows,
// follows its switcher's transitions and binds each tab's action to switching there and the hub launch action to
// closing. Each tab's page is made once, wrapped in a page holder in HubSwitcher and recorded with the hub manager;
// switching shows it there. While active it holds the world back from being drawn ("GameHub"). Game thread only.
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <vector>

class UCommonActivatableWidgetSwitcher;
class UHubMessage;
class UHubPageHolder;

class UQSHUBWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UQSHUBWidgetBase, UQSActivatableWidget)
public:
    // The tab the hub opens on: the requested one, else the default tab (also for a requested tab without a page).
    void SetInitialArguments(const FGameplayTag& Tag) override;
    const FGameplayTag& GetInitialTab() const { return InitialTab; }
    // Shows the tab's page in the switcher (the empty tag and a tab without a page: the default tab) and tells the
    // hub manager.
    virtual void RequestSwitchToTab(const FGameplayTag& TabTag);
    // Closes the hub through FadeOutAndDeactivate.
    virtual void RequestCloseHub() { FadeOutAndDeactivate(); }
    // The designer's closing (a fade, then the deactivation); deactivates at once by default.
    virtual void FadeOutAndDeactivate() { DeactivateWidget(); }
    // The switcher started (true) or ended (false) a change of page; the designer's screen answers it (after this
    // body, which keeps the state).
    virtual void OnTransitioningChanged(bool bIsTransitioning) { bPageTransitioning = bIsTransitioning; }
    // Between the start and the end of a change of page.
    bool IsPageTransitioning() const { return bPageTransitioning; }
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
    // The tab's page holder in the switcher, made on first use; null without a switcher or a page class.
    UHubPageHolder* FindOrMakeTabPage(UHUBManagerSubystem& Hub, const FGameplayTag& Tab);
    void ShowTabPage(UHUBManagerSubystem& Hub, const FGameplayTag& Tab);
    FGameplayTag InitialTab;
    bool bPageTransitioning = false;
};
