#pragma once
// The in-game HUD: one screen whose pieces (compass, bars, quick slots, indicators) sit in named toggleable
// containers that the world's HUD manager shows and hides. Initialised, it binds its bound windows, then registers
// every container of its tree and itself with the HUD manager; constructed, it asks the manager to apply visibility,
// so a HUD made anew at once reflects the preset on top and the player's option. A tap of the pause key opens the
// pause menu.
//
// The hub: each tab's own action opens the hub on that tab; the hub launch action opens it on LaunchHoldTabTag once
// held HubLaunchHoldSeconds (platform clock) and on the default tab when let go before; one press launches once.
// Without the enhanced launch action, the launch row opens the hub on its default tab. Game thread only.
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/Widgets/PausableActivatableWidget.h"
#include "UISystem/Widgets/QSHUDWidgetBase.h"

#include <vector>

class UHUDManagerSubsystem;

class UGameHUDWidget : public UPausableActivatableWidget
{
    QS_CLASS(UGameHUDWidget, UPausableActivatableWidget)
public:
    static constexpr float HubLaunchHoldSeconds = 0.5f;

    std::vector<FBoundWindowSetup> BoundWindows;

protected:
    void NativeOnInitialized() override;
    void NativeConstruct() override;
    void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
    UHUDManagerSubsystem* GetHUDManager() const;
    void BindHubLaunch();
    void HandleHubLaunchPressed();
    void HandleHubLaunchReleased();
    void LaunchHubOnce(const FGameplayTag& Tab);

    // A copy of the hub's tab rows.
    std::vector<FHubTabRow> HubTabs;
    bool bHubLaunchHandled = false;
    bool bHubLaunchHeld = false;
    double HubLaunchPressTime = 0.0;
};
