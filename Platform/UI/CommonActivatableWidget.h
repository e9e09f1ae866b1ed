#pragma once
// A widget of the common UI toolkit that is activated and deactivated: by the container that shows it (a stack, a
// queue, a switcher; CommonUI/), or by itself. Activation runs NativeOnActivated, then the OnActivated event;
// deactivation NativeOnDeactivated, then OnDeactivated; each only on a change. With bAutoActivate it activates when it
// constructs; it deactivates when it destructs. A back handler (bIsBackHandler) deactivates itself on the back action
// unless a subclass handles it otherwise. Nothing is drawn. While active it may ask for an input configuration, which
// its player's action router applies when it is the topmost active widget asking for one (CommonUIActionRouterBase.h);
// the router works the input mode out again after each activation and deactivation, once the widget's events ran.
#include "Core/Delegate.h"
#include "UI/CommonUI/CommonUserWidget.h"
#include "UI/CommonUI/UIInputConfig.h"

#include <optional>

class UCommonActivatableWidget : public UCommonUserWidget
{
    QS_CLASS(UCommonActivatableWidget, UCommonUserWidget)
public:
    void ActivateWidget();
    void DeactivateWidget();
    bool IsActivated() const { return bIsActive; }
    // While it deactivates because it destructs (its screen went away, not the widget asking to leave).
    bool IsDeactivatingToDestruct() const { return bDeactivatingToDestruct; }
    TMulticastDelegate<void()>& OnActivated() const { return OnActivatedEvent; }
    TMulticastDelegate<void()>& OnDeactivated() const { return OnDeactivatedEvent; }
    // Asked to deactivate while inactive (covered in its container, say): the widget is done all the same, so the
    // container that holds it lets it go rather than show it again later.
    TMulticastDelegate<void()>& OnDeactivateRequestedWhileInactive() const { return DeactivateRequestedWhileInactiveEvent; }

    // The widget that takes the focus when this one activates: NativeGetDesiredFocusTarget's, null for none.
    UWidget* GetDesiredFocusTarget() const { return NativeGetDesiredFocusTarget(); }
    // The input configuration the widget asks for while active; none leaves the choice to the widgets below (and, with
    // none at all, the mode is All).
    virtual std::optional<FUIInputConfig> GetDesiredInputConfig() const { return std::nullopt; }
    // The back action reached the widget: whether it handled it.
    bool HandleBackAction() { return NativeOnHandleBackAction(); }

    void SetOverrideActionDomain(bool bOverride) { bOverrideActionDomain = bOverride; }
    bool GetOverrideActionDomain() const { return bOverrideActionDomain; }

    bool bAutoActivate = false;
    bool bIsBackHandler = false;

protected:
    virtual void NativeOnActivated() {}
    virtual void NativeOnDeactivated() {}
    virtual UWidget* NativeGetDesiredFocusTarget() const { return nullptr; }
    // A back handler that is active deactivates and answers handled; any other widget answers not handled.
    virtual bool NativeOnHandleBackAction();
    void OnLiveChanged(bool bNowLive) override;

    // Whether the widget's actions go to its own action domain rather than its screen's.
    bool bOverrideActionDomain = false;

private:
    bool bIsActive = false;
    bool bDeactivatingToDestruct = false;
    mutable TMulticastDelegate<void()> OnActivatedEvent;
    mutable TMulticastDelegate<void()> OnDeactivatedEvent;
    mutable TMulticastDelegate<void()> DeactivateRequestedWhileInactiveEvent;
};
