#pragma once
// The in-game HUD: one screen whose pieces (compass, bars, quick slots, indicators) sit in named toggleable
// containers that the world's HUD manager shows and hides. Initialised, it binds its bound windows, then registers
// every container of its tree and itself with the HUD manager; constructed, it asks the manager to apply visibility,
// so a HUD made anew at once reflects the preset on top and the player's option. A tap of the pause key opens the
// pause menu. Game thread only.
#include "UISystem/Widgets/PausableActivatableWidget.h"
#include "UISystem/Widgets/QSHUDWidgetBase.h"

#include <vector>

class UHUDManagerSubsystem;

class UGameHUDWidget : public UPausableActivatableWidget
{
    QS_CLASS(UGameHUDWidget, UPausableActivatableWidget)
public:
    std::vector<FBoundWindowSetup> BoundWindows;

protected:
    void NativeOnInitialized() override;
    void NativeConstruct() override;

private:
    UHUDManagerSubsystem* GetHUDManager() const;
};
