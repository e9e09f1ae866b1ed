/*
 * Switching changes the index first, then deactivates the child left behind, activates the new one
 * and starts the transition. The index event comes last, so its handlers find the new child
 * activated. Going live takes a shorter path that only activates the child already shown.
 */
#include "UI/CommonUI/CommonActivatableWidgetSwitcher.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonActivatableWidgetSwitcher, "CommonUI", [](auto& C) { QS_PROPERTY(C, TransitionDuration); })

UCommonActivatableWidgetSwitcher::UCommonActivatableWidgetSwitcher()
    : Transition([this](bool bTransitioning) { OnTransitioningChanged.Broadcast(bTransitioning); })
{
}

void UCommonActivatableWidgetSwitcher::SetActiveWidgetIndex(int32 Index)
{
    // Holds the action routers back until this function returns, so they see one change and not a
    // moment in which neither child is activated.
    UCommonUIActionRouterBase::FDeferredRefresh Refresh;
    UWidget* Previous = GetActiveWidget();
    UWidgetSwitcher::SetActiveWidgetIndex(Index);
    UWidget* Now = GetActiveWidget();
    if (Now == Previous)
    {
        return;
    }
    if (auto* Leaving = Cast<UCommonActivatableWidget>(Previous); Leaving && Leaving->IsActivated())
    {
        Leaving->DeactivateWidget();
    }
    // A handler of that deactivation may have switched again.
    if (GetActiveWidget() != Now)
    {
        return;
    }
    ActivateActiveWidget();
    Transition.Start(TransitionDuration);
    OnActiveWidgetIndexChanged.Broadcast(Now, GetActiveWidgetIndex());
}

void UCommonActivatableWidgetSwitcher::ActivateActiveWidget()
{
    // Null for an empty switcher or a plain widget; a child already activated is not activated
    // twice.
    if (auto* Shown = Cast<UCommonActivatableWidget>(GetActiveWidget()); Shown && !Shown->IsActivated())
    {
        Shown->ActivateWidget();
    }
}

void UCommonActivatableWidgetSwitcher::OnLiveChanged(bool bNowLive)
{
    if (bNowLive)
    {
        ActivateActiveWidget();
    }
}
