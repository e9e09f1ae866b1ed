#pragma once
// The base of every screen of the game (menus, dialogs, the hub, the HUD, the loading screen): the input mode it
// asks for while active, whether it is a popup of its player's UI manager, whether it holds back the loading screen,
// its page's open and close sounds, and a back action that climbs to the enclosing screens.
//
// Activation, in this order, after the toolkit's: the loading-screen blocker registration (with
// bSupportsLoadingScreenPrevention), OnWidgetActivated, the popup registration (with bRegisterAsPopup), the input
// component (a class declaring input key bindings, QS_BIND_INPUT_KEY: made on the first activation, then put back on
// the player's input stack), the page's open sound (a screen implementing IUITypeInterface).
// Deactivation undoes them in reverse: the close sound, the input component leaves the stack, OnWidgetDeactivated
// (which ends the popup registration), the blocker. A screen destroyed while active deactivates first, so it never stays registered. Game thread only.
#include "Core/Delegate.h"
#include "OstraLoadingSystem.h"
#include "UI/CommonActivatableWidget.h"

class FGameplayTag;

// What input a screen wants while it is the topmost one asking: Default keeps the configuration in force.
QS_ENUM(EQSWidgetInputMode, uint8, Default = 0, GameAndMenu = 1, Game = 2, Menu = 3)

class UQSActivatableWidget : public UCommonActivatableWidget, public ILoadingScreenBlockerInterface
{
    QS_CLASS(UQSActivatableWidget, UCommonActivatableWidget)
public:
    UQSActivatableWidget();

    // Answers InputConfig unless the screen answers per state.
    virtual EQSWidgetInputMode GetInputModeOverride() const { return InputConfig; }
    std::optional<FUIInputConfig> GetDesiredInputConfig() const override;
    // The screen's own cancel; handled stops the back action here. A screen with nothing of its own to cancel (most:
    // the designers' scripts add one where a screen needs it) leaves the back action to go on, so false here.
    virtual bool HandleCancelAction() { return false; }
    bool IsPopup() const { return bRegisterAsPopup; }
    void SetActionDomainOverrideEnabled(bool bEnabled) { SetOverrideActionDomain(bEnabled); }
    // The start-up tag its pusher hands over (the hub's requested tab). Nothing by default.
    virtual void SetInitialArguments(const FGameplayTag& Tag) {}
    // Whether the screen holds back the loading screen now; only asked with bSupportsLoadingScreenPrevention. A screen
    // waits on nothing of its own unless its script says so, so it holds nothing back here.
    virtual bool ShouldBlockLoading() const { return false; }
    bool BlocksLoadingScreen() const override { return bSupportsLoadingScreenPrevention && ShouldBlockLoading(); }

    // The screen's own back handling; answers whether it handled it.
    bool TriggerBackAction() { return HandleBackAction(); }
    // Offers the back action to the enclosing screens, inner first, until one handles it; stops at a screen that is
    // not active or is being destroyed.
    void TriggerBackActionInParent();

    EQSWidgetInputMode InputConfig = EQSWidgetInputMode::Default;
    EMouseCaptureMode GameMouseCaptureMode = EMouseCaptureMode::CapturePermanently;
    bool bRegisterAsPopup = false;
    bool bSupportsLoadingScreenPrevention = false;

    // Each passes the widget; raised after the toolkit's own events' work (popup bookkeeping listens here).
    TMulticastDelegate<void(UQSActivatableWidget*)> OnWidgetActivated;
    TMulticastDelegate<void(UQSActivatableWidget*)> OnWidgetDeactivated;

protected:
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;
    bool NativeOnHandleBackAction() override;

private:
    void PlayPageSound(bool bOpen);
};
