/*
 * Displays one notification record at a time in a widget and lends such widgets out from a pool
 * for toasts. A display runs through the states Hidden, Showing, Active and Hiding; animation
 * events, a close timer and the player's input move it on, and each handler checks the state first
 * so that late events do no harm. Both ways of ending, after the hide animation or at once, clean
 * up, set Hidden and only then tell the record and the listeners. The toast panel is such a
 * listener: the hidden event brings a lent widget back to its pool.
 */
#include "UISystem/Notifications/NotificationWidget.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonButtonBase.h"
#include "UI/WidgetAnimation.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/QSButtonBase.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UNotificationReceiver, "VantrelUI")
QS_IMPLEMENT_CLASS(UNotificationActionWidget, "VantrelUI")
QS_IMPLEMENT_CLASS(UNotificationWidget, "VantrelUI", [](auto& C) {
    C.template Interface<INotificationReceiver>();
    QS_PROPERTY(C, bEnableInputOnThisNotificationWidget);
    QS_PROPERTY(C, TriggeringInputAction);
    QS_PROPERTY(C, DefaultActionName);
    QS_PROPERTY(C, DismissInputAction);
    // These four bindings are optional, so a designer's layout may lack any of them and the
    // pointers can be null. Code that uses them has to test first.
    QS_BIND_WIDGET_OPTIONAL(C, ActionButtonContainer);
    QS_BIND_WIDGET_OPTIONAL(C, DismissButtonContainer);
    QS_BIND_WIDGET_OPTIONAL(C, ShowAnim);
    QS_BIND_WIDGET_OPTIONAL(C, HideAnim);
    QS_PROPERTY(C, NotificationCloseTime);
})
QS_IMPLEMENT_CLASS(UNotificationToastPanel, "VantrelUI", [](auto& C) {
    C.template Interface<INotificationReceiver>();
    QS_PROPERTY(C, ToastWidgetClass);
})

namespace
{
// The close timer's shortest wait: a display time of (nearly) 0 still shows the record for a moment.
constexpr float MinimumNotificationDisplaySeconds = 0.01f;
} // namespace

UNotificationWidget::UNotificationWidget() { SetVisibility(ESlateVisibility::Collapsed); }

void UNotificationWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    if (UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(GetOwningPlayer()))
    {
        EnabledChangedHandle = Notifications->OnNotificationsEnabledChanged.AddUObject(this, &ThisClass::SetNotificationsEnabled);
    }
}

// The timer manager is reached through the owning player and is null when the player or its world
// is gone, so callers test the result.
FTimerManager* UNotificationWidget::GetTimers() const
{
    const APlayerController* Player = GetOwningPlayer();
    UWorld* World = Player ? Player->GetWorld() : nullptr;
    return World ? &World->GetTimerManager() : nullptr;
}

bool UNotificationWidget::IsCloseTimerRunning() const
{
    const FTimerManager* Timers = GetTimers();
    return Timers && Timers->TimerExists(CloseTimerHandle);
}

const UInputAction* UNotificationWidget::GetNotificationEnhancedInputAction(FText& OutNameOverride) const
{
    OutNameOverride = DefaultActionName;
    // A null action here means that OfferAction offers no button.
    return TriggeringEnhancedInputAction;
}

void UNotificationWidget::Show(UNotificationInfo* InNotification)
{
    if (!InNotification)
    {
        return;
    }
    State = ENotificationState::Showing;
    // The record must be set before SetupData and before activation, because GetDesiredInputConfig
    // reads it to choose the input mode.
    CurrentNotification = InNotification;
    bActionTaken = false;
    SetupData();

    const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
    // The settings key durations by the name of the enum value, not by its number; a type without
    // an entry gets the default duration.
    const auto ByType = Settings->NotificationDurationByType.find(FName(StaticEnum<ENotificationType>()->GetNameStringByValue(int64(InNotification->GetType()))));
    CurrentNotificationDuration = ByType != Settings->NotificationDurationByType.end() ? ByType->second : Settings->DefaultNotificationDuration;
    // This has to follow the duration lookup, since an offered action lengthens the duration. As
    // the lookup starts afresh on each Show, extensions do not add up.
    OfferAction();
    OfferDismiss();

    StopAllAnimations();
    if (ShowAnim)
    {
        BindToAnimationFinished(ShowAnim, FWidgetAnimationDynamicEvent::Create(this, "OnShowAnimationFinished", &ThisClass::OnShowAnimationFinished));
    }
    if (HideAnim)
    {
        BindToAnimationFinished(HideAnim, FWidgetAnimationDynamicEvent::Create(this, "OnHideAnimationFinished", &ThisClass::OnHideAnimationFinished));
    }
    if (!IsActivated())
    {
        ActivateWidget();
    }
    SetRenderOpacity(0.0f);
    // The widget itself lets pointer hits through while its buttons can still receive them.
    SetVisibility(ESlateVisibility::SelfHitTestInvisible);
    if (ShowAnim)
    {
        PlayAnimation(ShowAnim, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
    }
    OnNotificationShown();
    if (!ShowAnim)
    {
        // Without a designer's animation the show is over at once.
        OnShowAnimationFinished();
    }
}

void UNotificationWidget::OfferAction()
{
    FText ActionName;
    const UInputAction* Action = GetNotificationEnhancedInputAction(ActionName);
    // An action is offered only for records that hold up the queue, and only if input is enabled,
    // a container is bound and an action is set.
    const bool bOffered = bEnableInputOnThisNotificationWidget && CurrentNotification->ShouldBlockQueue() && ActionButtonContainer && Action;
    if (!ActionButtonContainer)
    {
        return;
    }
    ActionButtonContainer->SetVisibility(bOffered ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
    if (!bOffered)
    {
        return;
    }
    if (auto* ActionWidget = Cast<INotificationActionWidget>(ActionButtonContainer))
    {
        ActionWidget->SetEnhancedAction(Action, ActionName);
    }
    // The player gets extra time to react: a duration of 4 seconds and an extension of 3 give a
    // close timer of 7 seconds.
    CurrentNotificationDuration += GetDefault<UVantrelUISettings>()->InputNotificationTimeExtension;
    // A button container reports the press through its click event; other containers need an
    // action binding registered with the UI. CleanUp undoes both.
    if (auto* Button = Cast<UQSButtonBase>(ActionButtonContainer))
    {
        Button->SetIsInteractionEnabled(true);
        ActionClickHandle = Button->OnClicked.AddWeakLambda(this, [this](UCommonButtonBase*) { OnActionTriggered(); });
    }
    else
    {
        ActionBinding = RegisterUIActionBinding(FBindUIActionArgs(Action, TDelegate<void()>::CreateUObject(this, &ThisClass::OnActionTriggered)));
    }
}

void UNotificationWidget::OfferDismiss()
{
    // Dismissing is offered for records that do not close by themselves. The input action counts
    // as set once it has a table or a row name.
    const bool bOffered = !CurrentNotification->ShouldCloseAutomatically() && DismissButtonContainer &&
                          (DismissInputAction.DataTable || !DismissInputAction.RowName.IsNone());
    if (!DismissButtonContainer)
    {
        return;
    }
    DismissButtonContainer->SetVisibility(bOffered ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
    if (!bOffered)
    {
        return;
    }
    if (auto* ActionWidget = Cast<INotificationActionWidget>(DismissButtonContainer))
    {
        ActionWidget->SetAction(DismissInputAction);
    }
    if (auto* Button = Cast<UQSButtonBase>(DismissButtonContainer))
    {
        Button->SetIsInteractionEnabled(true);
        DismissClickHandle = Button->OnClicked.AddWeakLambda(this, [this](UCommonButtonBase*) { OnDismissTriggered(); });
    }
    else
    {
        DismissBinding = RegisterUIActionBinding(FBindUIActionArgs(DismissInputAction, TDelegate<void()>::CreateUObject(this, &ThisClass::OnDismissTriggered)));
    }
}

void UNotificationWidget::OnShowAnimationFinished()
{
    // Ignores an event that arrives after the display has already moved on or ended.
    if (State != ENotificationState::Showing)
    {
        return;
    }
    State = ENotificationState::Active;
    // The player pressed a button during the show animation, so the hiding put off then starts now
    // and no close timer is needed.
    if (bHidePending)
    {
        bHidePending = false;
        StartHiding();
        return;
    }
    // Other records stay Active without a timer until an action, a dismissal or an outside call
    // hides them.
    if (CurrentNotification && CurrentNotification->ShouldCloseAutomatically())
    {
        if (FTimerManager* Timers = GetTimers())
        {
            // One-shot timer. The lower bound matters because the engine's SetTimer clears the
            // timer for a rate of 0 or less, and the record would then never close: a duration of
            // 0 becomes 0.01 seconds.
            Timers->SetTimer(CloseTimerHandle, FTimerDelegate::CreateUObject(this, &ThisClass::StartHiding),
                             std::max(CurrentNotificationDuration, MinimumNotificationDisplaySeconds), false);
        }
    }
}

void UNotificationWidget::OnActionTriggered()
{
    if (!CurrentNotification || !CurrentNotification->ShouldBlockQueue() || bActionTaken)
    {
        return;
    }
    OnActionPerformed(CurrentNotification->GetType());
    bActionTaken = true;
    if (State == ENotificationState::Showing)
    {
        // Hiding waits for the end of the show animation, so that the two animations do not run
        // over each other; OnShowAnimationFinished picks the flag up.
        bHidePending = true;
    }
    else if (State == ENotificationState::Active)
    {
        if (FTimerManager* Timers = GetTimers())
        {
            Timers->ClearTimer(CloseTimerHandle);
        }
        StartHiding();
    }
}

void UNotificationWidget::OnDismissTriggered()
{
    if (!CurrentNotification || CurrentNotification->ShouldCloseAutomatically() || bActionTaken)
    {
        return;
    }
    bActionTaken = true;
    if (State == ENotificationState::Showing)
    {
        bHidePending = true;
    }
    else if (State == ENotificationState::Active)
    {
        // There is no timer to clear, because records that can be dismissed never start one.
        StartHiding();
    }
}

void UNotificationWidget::SetButtonsInteractive(bool bEnabled) const
{
    for (UUserWidget* Container : {ActionButtonContainer, DismissButtonContainer})
    {
        // The cast gives null for an unbound container as well as for one that is not a button.
        // OfferAction and OfferDismiss switch interaction on again for the next record.
        if (auto* Button = Cast<UQSButtonBase>(Container))
        {
            Button->SetIsInteractionEnabled(bEnabled);
        }
    }
}

void UNotificationWidget::StartHiding()
{
    // The timer and the buttons both lead here, so a second request during hiding is dropped.
    if (State == ENotificationState::Hidden || State == ENotificationState::Hiding)
    {
        return;
    }
    // Set before the widget is deactivated, because NativeOnDeactivated would otherwise end the
    // display at once and skip the hide animation.
    State = ENotificationState::Hiding;
    SetButtonsInteractive(false);
    OnNotificationHidden();
    // A record that waits for the player asks for menu input, so its widget is deactivated as
    // hiding begins and not after the animation.
    if (CurrentNotification && !CurrentNotification->ShouldCloseAutomatically() && IsActivated())
    {
        DeactivateWidget();
    }
    // The hook or the deactivation above may have run code that ended the display already; playing
    // the animation then would be too late.
    if (State != ENotificationState::Hiding)
    {
        return;
    }
    if (HideAnim)
    {
        PlayAnimation(HideAnim, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
    }
    else
    {
        OnHideAnimationFinished();
    }
}

void UNotificationWidget::OnHideAnimationFinished()
{
    if (State != ENotificationState::Hiding)
    {
        return;
    }
    // The state is still Hiding here, so NativeOnDeactivated leaves the ending to this method.
    if (IsActivated())
    {
        DeactivateWidget();
    }
    SetVisibility(ESlateVisibility::Collapsed);
    State = ENotificationState::Hidden;
    // CleanUp clears CurrentNotification, so the record is kept aside for EndDisplay.
    UNotificationInfo* Ended = CurrentNotification;
    CleanUp();
    EndDisplay(Ended);
}

// Undoes what Show and the two Offer methods registered. The same widget is shown again for later
// records, and leftover bindings would make its handlers run more than once per event. The state
// and bActionTaken are left to the callers and to the next Show.
void UNotificationWidget::CleanUp()
{
    if (ShowAnim)
    {
        UnbindAllFromAnimationFinished(ShowAnim);
    }
    if (HideAnim)
    {
        UnbindAllFromAnimationFinished(HideAnim);
    }
    ActionBinding.Unregister();
    DismissBinding.Unregister();
    ActionBinding = FUIActionBindingHandle();
    DismissBinding = FUIActionBindingHandle();
    if (auto* Button = Cast<UQSButtonBase>(ActionButtonContainer))
    {
        Button->OnClicked.Remove(ActionClickHandle);
    }
    if (auto* Button = Cast<UQSButtonBase>(DismissButtonContainer))
    {
        Button->OnClicked.Remove(DismissClickHandle);
    }
    ActionClickHandle.Reset();
    DismissClickHandle.Reset();
    if (FTimerManager* Timers = GetTimers())
    {
        Timers->ClearTimer(CloseTimerHandle);
    }
    CurrentNotification = nullptr;
    bHidePending = false;
}

// Runs last, when the widget is already Hidden and cleaned up, so a listener may show the next
// record or remove the widget from within the broadcast. The record hears of its end before the
// listeners do.
void UNotificationWidget::EndDisplay(UNotificationInfo* Ended)
{
    if (Ended)
    {
        Ended->NotifyEnded();
    }
    EventNotificationHidden.Broadcast(this);
}

void UNotificationWidget::SetNotificationsEnabled(bool bEnabled)
{
    // Only switching off has an effect here; switching on does not bring back a record that was
    // cut short.
    if (!bEnabled)
    {
        HideNotificationImmediately();
        BP_OnNotificationsDisabled();
    }
}

void UNotificationWidget::HideNotificationImmediately()
{
    if (State == ENotificationState::Showing || State == ENotificationState::Hiding)
    {
        StopAllAnimations();
    }
    // Checked after the animations are stopped, because stopping one can fire its finished
    // handler. From Hiding that handler completes the display, and going on would announce the end
    // twice.
    if (State == ENotificationState::Hidden)
    {
        return;
    }
    UNotificationInfo* Ended = CurrentNotification;
    CleanUp();
    SetVisibility(ESlateVisibility::Collapsed);
    State = ENotificationState::Hidden;
    EndDisplay(Ended);
}

void UNotificationWidget::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    // A record that waits for the player deactivates the widget as it starts hiding: that is not the end.
    if (State != ENotificationState::Hiding)
    {
        HideNotificationImmediately();
    }
}

void UNotificationWidget::NativeDestruct()
{
    // Removing the widget in the middle of a display still ends its record and informs the
    // listeners; if it is already Hidden, this does nothing.
    HideNotificationImmediately();
    if (UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(GetOwningPlayer()))
    {
        Notifications->OnNotificationsEnabledChanged.Remove(EnabledChangedHandle);
    }
    Super::NativeDestruct();
}

std::optional<FUIInputConfig> UNotificationWidget::GetDesiredInputConfig() const
{
    // Waiting records need menu input with a free mouse for their buttons. For self-closing ones
    // no config is returned, so they ask for no change of input mode.
    if (CurrentNotification && !CurrentNotification->ShouldCloseAutomatically())
    {
        return FUIInputConfig(ECommonInputMode::Menu, EMouseCaptureMode::NoCapture);
    }
    return std::nullopt;
}

void UNotificationWidget::ForceMenuInputConfig() const
{
    if (UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*this))
    {
        const std::optional<FUIInputConfig>& Wanted = Router->GetTreeInputConfig();
        // A config that the active widget tree already asks for is forced as it is; menu input is
        // the fallback. It stays forced until RestoreInputConfig clears it.
        Router->SetForcedInputConfig(Wanted ? *Wanted : FUIInputConfig(ECommonInputMode::Menu, EMouseCaptureMode::NoCapture));
    }
}

void UNotificationWidget::RestoreInputConfig() const
{
    if (UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*this))
    {
        Router->ClearForcedInputConfig();
    }
}

void UNotificationWidget::HideActionButton()
{
    // Designers bind the container; a widget without one has nothing to hide.
    if (ActionButtonContainer)
    {
        ActionButtonContainer->SetVisibility(ESlateVisibility::Collapsed);
    }
}

void UNotificationToastPanel::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    RefillPool();
}

void UNotificationToastPanel::RefillPool()
{
    UClass* WidgetClass = ToastWidgetClass.Get();
    for (int32 Index = 0; Index < PoolBatchSize; ++Index)
    {
        // Without a widget class the batch consists of null entries, which GetToastWidgetFromPool
        // throws away.
        ToastWidgetPool.push_back(WidgetClass ? Cast<UNotificationWidget>(CreateWidgetOfClass(this, WidgetClass, UNotificationWidget::StaticClass())) : nullptr);
    }
}

UNotificationWidget* UNotificationToastPanel::GetToastWidgetFromPool()
{
    // An entry that never held a widget is dropped, not lent; a new batch when the pool is out.
    for (int32 Batches = 0; Batches < 2; ++Batches)
    {
        while (!ToastWidgetPool.empty())
        {
            UNotificationWidget* Widget = ToastWidgetPool.back();
            ToastWidgetPool.pop_back();
            if (Widget)
            {
                // The subscription lasts for one loan. Its handle is stored by widget, so that the
                // return can find and remove it.
                LentHandles[Widget] = Widget->EventNotificationHidden.AddUObject(this, &ThisClass::OnNotificationWidgetHidden);
                return Widget;
            }
        }
        RefillPool();
    }
    return nullptr;
}

void UNotificationToastPanel::OnNotificationWidgetHidden(UNotificationWidget* Widget)
{
    if (!Widget)
    {
        return;
    }
    if (const auto It = LentHandles.find(Widget); It != LentHandles.end())
    {
        // Without this a widget lent a second time would be subscribed twice and would enter the
        // pool twice when hidden.
        Widget->EventNotificationHidden.Remove(It->second);
        LentHandles.erase(It);
    }
    // Taken off its parent before it goes back, so that the next borrower can place it anew.
    Widget->RemoveFromParent();
    ToastWidgetPool.push_back(Widget);
}
