/*
 * Keeps a list of activatable widgets and drives the activation of the one it displays. AddWidget
 * and RemoveWidget change the list first, then let the subclass choose what SetDisplayedWidget
 * shows. Activating and deactivating run handlers that may call back into the container, so
 * DisplayedWidget is compared again after such calls. DeactivatingWidget tells the container's own
 * deactivations from a widget that closes itself.
 */
#include "UI/CommonUI/CommonActivatableWidgetContainerBase.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonActivatableWidgetQueue.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/SlateWidget.h"
#include "UI/UILog.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <iterator>

QS_IMPLEMENT_ABSTRACT_CLASS(UCommonActivatableWidgetContainerBase, "CommonUI", [](auto& C) { QS_PROPERTY(C, TransitionDuration); })
QS_IMPLEMENT_CLASS(UCommonActivatableWidgetStack, "CommonUI")
QS_IMPLEMENT_CLASS(UCommonActivatableWidgetQueue, "CommonUI")

UCommonActivatableWidgetContainerBase::UCommonActivatableWidgetContainerBase()
    : Transition([this](bool bTransitioning) { OnTransitioningChanged.Broadcast(this, bTransitioning); })
{
}

bool UCommonActivatableWidgetContainerBase::Holds(const UCommonActivatableWidget* Widget) const
{
    return Widget && std::find(Widgets.begin(), Widgets.end(), Widget) != Widgets.end();
}

UCommonActivatableWidget* UCommonActivatableWidgetContainerBase::AddWidget(UClass* WidgetClass, const std::function<void(UCommonActivatableWidget&)>& Init)
{
    if (!WidgetClass || !WidgetClass->IsChildOf(UCommonActivatableWidget::StaticClass()))
    {
        QS_LOG(LogUMG, Warning, "%s: %s is no activatable-widget class; %s adds nothing", __func__, WidgetClass ? WidgetClass->GetName().c_str() : "none",
               GetName().c_str());
        return nullptr;
    }
    // The router counts the change of the shown widget once, when it is done.
    UCommonUIActionRouterBase::FDeferredRefresh Refresh;
    auto* Widget = static_cast<UCommonActivatableWidget*>(CreateWidgetOfClass(this, WidgetClass, UCommonActivatableWidget::StaticClass()));
    if (!Widget)
    {
        return nullptr;
    }
    // The new widget is not in the list yet. If the list is [A] and Init adds B, the result is [A,
    // B, new].
    if (Init)
    {
        Init(*Widget);
    }
    // Must precede SetDisplayedWidget, which activates only a widget the list holds. The handlers
    // are bound after Init, so a deactivation inside Init does not reach the container.
    Widgets.push_back(Widget);
    Widget->OnDeactivated().AddWeakLambda(this, [this, Widget] { HandleWidgetDeactivated(Widget); });
    // A covered widget that closes itself leaves too: it must not be shown again when the ones above it go.
    Widget->OnDeactivateRequestedWhileInactive().AddWeakLambda(this, [this, Widget] {
        if (Widget != DisplayedWidget)
        {
            RemoveWidget(*Widget);
        }
    });
    AdoptLayoutChild(*Widget);
    SetDisplayedWidget(ChooseAfterAdd(*Widget));
    return Widget;
}

void UCommonActivatableWidgetContainerBase::RemoveWidget(UCommonActivatableWidget& Widget)
{
    const auto Found = std::find(Widgets.begin(), Widgets.end(), &Widget);
    // A widget not in the list is ignored, which makes a repeated removal harmless.
    if (Found == Widgets.end())
    {
        return;
    }
    UCommonUIActionRouterBase::FDeferredRefresh Refresh;
    // Erased before the deactivation, so a handler that removes the same widget again returns
    // above, and ChooseAfterRemove sees just the widgets that remain.
    Widgets.erase(Found);
    Widget.OnDeactivated().RemoveAll(this);
    Widget.OnDeactivateRequestedWhileInactive().RemoveAll(this);
    if (DisplayedWidget == &Widget)
    {
        if (Widget.IsActivated())
        {
            DeactivatingWidget = &Widget;
            Widget.DeactivateWidget();
            DeactivatingWidget = nullptr;
        }
        // Unless a handler of its deactivation showed another already.
        if (DisplayedWidget == &Widget)
        {
            // Cleared first, so that SetDisplayedWidget does not treat the leaving widget as the
            // previous one. With nothing left to show, the change is announced here and no
            // transition starts.
            DisplayedWidget = nullptr;
            if (UCommonActivatableWidget* Next = ChooseAfterRemove())
            {
                SetDisplayedWidget(Next);
            }
            else
            {
                Invalidate(EInvalidateWidgetReason::Layout);
                OnDisplayedWidgetChanged.Broadcast(nullptr);
            }
        }
    }
    ReleaseLayoutChild(Widget);
}

void UCommonActivatableWidgetContainerBase::ClearWidgets()
{
    // The hidden ones leave quietly, then the shown one is deactivated and leaves, so that none is shown on the way.
    UCommonUIActionRouterBase::FDeferredRefresh Refresh;
    // Collected into a copy because RemoveWidget erases from Widgets, which would invalidate
    // iterators over it.
    std::vector<UCommonActivatableWidget*> Hidden;
    std::copy_if(Widgets.begin(), Widgets.end(), std::back_inserter(Hidden), [this](const UCommonActivatableWidget* Each) { return Each != DisplayedWidget; });
    for (UCommonActivatableWidget* Widget : Hidden)
    {
        RemoveWidget(*Widget);
    }
    if (UCommonActivatableWidget* Shown = DisplayedWidget)
    {
        RemoveWidget(*Shown);
    }
}

void UCommonActivatableWidgetContainerBase::SetDisplayedWidget(UCommonActivatableWidget* Widget)
{
    if (Widget == DisplayedWidget)
    {
        return;
    }
    UCommonUIActionRouterBase::FDeferredRefresh Refresh;
    UCommonActivatableWidget* Previous = DisplayedWidget;
    // Changed before the old widget is deactivated, so handlers already see the new one from
    // GetActiveWidget and the checks below can detect a nested change.
    DisplayedWidget = Widget;
    Invalidate(EInvalidateWidgetReason::Layout);
    if (Previous && Previous->IsActivated())
    {
        DeactivatingWidget = Previous;
        Previous->DeactivateWidget();
        DeactivatingWidget = nullptr;
    }
    // A handler of that deactivation may have shown another or taken this one away.
    if (DisplayedWidget != Widget)
    {
        return;
    }
    if (Widget && Holds(Widget) && !Widget->IsActivated())
    {
        Widget->ActivateWidget();
    }
    // Activation runs handlers too, so the same check is needed before the change is announced.
    if (DisplayedWidget != Widget)
    {
        return;
    }
    Transition.Start(TransitionDuration);
    OnDisplayedWidgetChanged.Broadcast(DisplayedWidget);
}

void UCommonActivatableWidgetContainerBase::HandleWidgetDeactivated(UCommonActivatableWidget* Widget)
{
    // Only the shown widget closing by itself leaves. One that deactivates because it destructs
    // with the screen stays in the list, so that OnLiveChanged can activate it again.
    if (Widget != DeactivatingWidget && Widget == DisplayedWidget && !Widget->IsDeactivatingToDestruct())
    {
        RemoveWidget(*Widget);
    }
}

void UCommonActivatableWidgetContainerBase::OnLiveChanged(bool bNowLive)
{
    // Back on the screen, the shown widget is active again.
    if (bNowLive && DisplayedWidget && !DisplayedWidget->IsActivated())
    {
        DisplayedWidget->ActivateWidget();
    }
}

FVector2D UCommonActivatableWidgetContainerBase::ComputeDesiredSize() const
{
    // A collapsed widget takes no space, but one that is merely hidden still counts with its
    // desired size.
    return DisplayedWidget && DisplayedWidget->GetVisibility() != ESlateVisibility::Collapsed ? DisplayedWidget->GetDesiredSize() : FVector2D();
}

void UCommonActivatableWidgetContainerBase::ArrangeChildren(const FVector2D& AllottedSize)
{
    if (DisplayedWidget && DisplayedWidget->GetVisibility() != ESlateVisibility::Collapsed)
    {
        ArrangeChild(*DisplayedWidget, FVector2D(), AllottedSize);
    }
}

void UCommonActivatableWidgetContainerBase::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    // Goes by index and reads the size each time, so a visitor that adds a widget does not
    // invalidate the loop.
    for (size_t Index = 0; Index < Widgets.size(); ++Index)
    {
        Visitor(*Widgets[Index]);
    }
}

// Visits at most one widget, whereas ForEachLayoutChild also reaches the covered ones.
void UCommonActivatableWidgetContainerBase::ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    if (DisplayedWidget)
    {
        Visitor(*DisplayedWidget);
    }
}
