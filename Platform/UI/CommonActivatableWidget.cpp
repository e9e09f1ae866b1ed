/*
 * Switches a widget between active and inactive, by direct call, by the back action or as it goes
 * on and off the screen. Each change sets the flag, runs the native hook, broadcasts the event and
 * then notifies the action router, whose refresh is deferred around the whole sequence.
 */
#include "UI/CommonActivatableWidget.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"

QS_IMPLEMENT_CLASS(UCommonActivatableWidget, "CommonUI", [](auto& C) {
    QS_PROPERTY(C, bAutoActivate);
    QS_PROPERTY(C, bIsBackHandler);
    QS_PROPERTY(C, bOverrideActionDomain);
})

void UCommonActivatableWidget::ActivateWidget()
{
    if (bIsActive)
    {
        return;
    }
    // The router works itself out after the events, whatever they change meanwhile.
    UCommonUIActionRouterBase::FDeferredRefresh Refresh;
    // Set before the hooks run, so a handler sees the new state and a nested ActivateWidget
    // returns at once.
    bIsActive = true;
    FEventScope Scope(*this);
    NativeOnActivated();
    if (CanRaiseEvents())
    {
        OnActivatedEvent.Broadcast();
    }
    UCommonUIActionRouterBase::NotifyActivationChanged();
}

void UCommonActivatableWidget::DeactivateWidget()
{
    if (!bIsActive)
    {
        if (CanRaiseEvents())
        {
            DeactivateRequestedWhileInactiveEvent.Broadcast();
        }
        return;
    }
    UCommonUIActionRouterBase::FDeferredRefresh Refresh;
    bIsActive = false;
    FEventScope Scope(*this);
    NativeOnDeactivated();
    if (CanRaiseEvents())
    {
        OnDeactivatedEvent.Broadcast();
    }
    UCommonUIActionRouterBase::NotifyActivationChanged();
}

bool UCommonActivatableWidget::NativeOnHandleBackAction()
{
    if (!bIsBackHandler || !bIsActive)
    {
        return false;
    }
    DeactivateWidget();
    return true;
}

void UCommonActivatableWidget::OnLiveChanged(bool bNowLive)
{
    UCommonUIActionRouterBase::FDeferredRefresh Refresh;
    // An active widget that comes onto or leaves the screen changes what the router counts.
    if (bIsActive)
    {
        UCommonUIActionRouterBase::NotifyActivationChanged();
    }
    if (!bNowLive && bIsActive)
    {
        // Held through the whole deactivation so that handlers can tell a vanishing screen from a
        // widget asking to leave.
        bDeactivatingToDestruct = true;
        DeactivateWidget();
        bDeactivatingToDestruct = false;
    }
    UCommonUserWidget::OnLiveChanged(bNowLive);
    // Tested after the base class has handled the change, since activation needs a constructed
    // widget.
    if (bNowLive && bAutoActivate && IsConstructed())
    {
        ActivateWidget();
    }
}
