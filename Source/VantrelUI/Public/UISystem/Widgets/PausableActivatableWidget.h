#pragma once
// A screen that opens the pause menu on a tap of the pause key (the settings' PauseActionHandle): the press and the
// release are two bindings that never consume the key, and a release at most 0.45 s (single precision) after its
// press, on the platform clock (so time dilation and pause do not count), asks the front end for the pause menu.
// A longer hold opens nothing. Bound once on initialisation, until UnbindFromPauseAction or destruction.
#include "UI/CommonUI/UIActionBinding.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

class UPausableActivatableWidget : public UQSActivatableWidget
{
    QS_CLASS(UPausableActivatableWidget, UQSActivatableWidget)
public:
    static constexpr float MaxPauseTapSeconds = 0.45f;

    bool IsBoundToPauseAction() const { return PressBinding.IsValid() || ReleaseBinding.IsValid(); }

protected:
    void NativeOnInitialized() override;
    void UnbindFromPauseAction();

private:
    void HandlePausePressed();
    void HandlePauseReleased();

    FUIActionBindingHandle PressBinding;
    FUIActionBindingHandle ReleaseBinding;
    bool bPausePressed = false;
    double PausePressTime = 0.0;
};
