#pragma once
// A widget switcher whose children are activatable widgets: the child it switches to is activated, the one it switches
// from deactivated first (children that are no activatable widgets are only shown); when it goes on the screen its
// shown child activates.
#include "Core/Delegate.h"
#include "UI/CommonUI/CommonWidgetTransition.h"
#include "UI/WidgetSwitcher.h"

class UCommonActivatableWidgetSwitcher : public UWidgetSwitcher
{
    QS_CLASS(UCommonActivatableWidgetSwitcher, UWidgetSwitcher)
public:
    UCommonActivatableWidgetSwitcher();
    void SetActiveWidgetIndex(int32 Index) override;
    // Activates the shown child now (a switcher that starts showing one).
    void ActivateActiveWidget();

    // Seconds a switch takes (0: none).
    float TransitionDuration = 0.0f;
    bool IsTransitioning() const { return Transition.IsTransitioning(); }
    TMulticastDelegate<void(UWidget* ActiveWidget, int32 ActiveIndex)> OnActiveWidgetIndexChanged;
    TMulticastDelegate<void(bool bIsTransitioning)> OnTransitioningChanged;

protected:
    void OnLiveChanged(bool bNowLive) override;

private:
    FCommonWidgetTransition Transition;
};
