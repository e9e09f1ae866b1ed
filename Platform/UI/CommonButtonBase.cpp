/*
 * Turns pointer, key, focus and input-action events into the button's pressed, hovered, selected
 * and clicked states. Each input override filters its event and calls a Handle method, which
 * checks and flips a flag before Raise runs the matching hook and then the delegate. Mouse and key
 * presses share bPressed, and PressedByKey records whether a key owns the press, so one path does
 * not finish the other's. The triggering action skips press and release and goes straight to
 * HandleButtonClicked.
 */
#include "UI/CommonButtonBase.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "UI/CommonUI/CommonActionWidget.h"
#include "UI/CommonUI/CommonButtonGroupBase.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/SlateApplication.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCommonButtonStyle, "CommonUI")
QS_IMPLEMENT_CLASS(UCommonButtonBase, "CommonUI", [](auto& C) {
    QS_PROPERTY(C, Style);
    QS_PROPERTY(C, bSelectable);
    QS_PROPERTY(C, bToggleable);
    QS_PROPERTY(C, bInteractableWhenSelected);
    QS_PROPERTY(C, TriggeringInputActionRow);
    QS_BIND_WIDGET_OPTIONAL(C, InputActionWidget);
})

UCommonButtonBase::UCommonButtonBase() { bIsFocusable = true; }

// A set enhanced action wins over the row. Passing null here makes the button fall back to
// whatever row was set earlier.
void UCommonButtonBase::SetTriggeringEnhancedInputAction(UInputAction* InAction)
{
    TriggeringInputAction = InAction;
    BindTriggeringInputAction();
}

void UCommonButtonBase::SetTriggeringInputAction(const FDataTableRowHandle& InActionRow)
{
    TriggeringInputActionRow = InActionRow;
    BindTriggeringInputAction();
}

// Runs again on each change of the action and when the button goes live, so it first drops what an
// earlier run registered and keeps at most one binding.
void UCommonButtonBase::BindTriggeringInputAction()
{
    // This comes before the early return below, so that clearing the action also ends its old
    // binding.
    if (TriggeringBinding.IsValid())
    {
        RemoveActionBinding(TriggeringBinding);
        TriggeringBinding = FUIActionBindingHandle();
    }
    // The widget is told before the live check, so it has the action even while no binding can be
    // made.
    if (InputActionWidget)
    {
        if (TriggeringInputAction)
        {
            InputActionWidget->SetEnhancedInputAction(TriggeringInputAction);
        }
        else
        {
            InputActionWidget->SetInputAction(TriggeringInputActionRow);
        }
    }
    // A button of no player's screen (outside a running game) has no router to bind with.
    if (!IsLive() || (!TriggeringInputAction && TriggeringInputActionRow.IsNull()) || !UCommonUIActionRouterBase::Get(*this))
    {
        return;
    }
    FBindUIActionArgs Args = TriggeringInputAction ? FBindUIActionArgs(TriggeringInputAction, TDelegate<void()>())
                                                   : FBindUIActionArgs(TriggeringInputActionRow, TDelegate<void()>());
    Args.OnExecuteAction = TDelegate<void()>::CreateUObject(this, &UCommonButtonBase::HandleButtonClicked);
    Args.OnHoldActionProgressed = TDelegate<void(float)>::CreateUObject(this, &UCommonButtonBase::HandleTriggeringActionProgress);
    Args.bDisplayInActionBar = false;
    // Called after the defaults are filled in and before registration, so an override can replace
    // any of them, bDisplayInActionBar included.
    ModifyTriggeringInputActionArgs(Args);
    TriggeringBinding = RegisterUIActionBinding(Args);
}

// Without a router the answer is false. A hold time of 0.5 gives true, one of 0 gives false.
bool UCommonButtonBase::GetRequiresHold() const
{
    const UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*this);
    return Router && Router->GetActionDisplay({TriggeringInputActionRow}, TriggeringInputAction).HoldTime > 0.0f;
}

float UCommonButtonBase::GetActionProgress() const
{
    const UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*this);
    return Router ? Router->GetHoldProgress(TriggeringBinding) : 0.0f;
}

void UCommonButtonBase::HandleTriggeringActionProgress(float HeldPercent)
{
    NativeOnActionProgress(HeldPercent);
    if (InputActionWidget)
    {
        InputActionWidget->OnActionProgress(HeldPercent);
    }
}

// The focus path also holds the ancestors of the focused widget, so the check keeps
// OnFocusReceived quiet when only a child of the button has the focus.
void UCommonButtonBase::NativeOnAddedToFocusPath()
{
    UCommonUserWidget::NativeOnAddedToFocusPath();
    if (HasKeyboardFocus())
    {
        OnFocusReceived.Broadcast(this);
    }
}

void UCommonButtonBase::OnLiveChanged(bool bNowLive)
{
    UCommonUserWidget::OnLiveChanged(bNowLive);
    // An action set while the button was not live was stored without a binding, and this is where
    // it gets one.
    if (bNowLive && !TriggeringBinding.IsValid())
    {
        BindTriggeringInputAction();
    }
    if (!bNowLive)
    {
        // With the key forgotten, a release that arrives later is left unhandled instead of
        // clicking.
        PressedByKey = FKey();
    }
}

FReply UCommonButtonBase::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
    if (!FSlateApplication::IsInitialized() || FSlateApplication::Get().GetNavigationActionForKey(InKeyEvent.GetKey()) != EUINavigationAction::Accept ||
        !GetIsInteractionEnabled())
    {
        return FReply::Unhandled();
    }
    // Repeats of a held key are consumed without pressing again. If the mouse already holds the
    // button, PressedByKey stays None and the click still belongs to the mouse release.
    if (!InKeyEvent.IsRepeat() && !bPressed)
    {
        // Set before the press is raised, because a handler may take the button off the screen,
        // and OnLiveChanged must then find the key to clear it.
        PressedByKey = InKeyEvent.GetKey();
        HandleButtonPressed();
    }
    return FReply::Handled();
}

FReply UCommonButtonBase::NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
    // The release is matched with the key that pressed, not with the Accept action, so a second
    // Accept key let go meanwhile does not click.
    if (PressedByKey.GetFName().IsNone() || InKeyEvent.GetKey() != PressedByKey)
    {
        return FReply::Unhandled();
    }
    PressedByKey = FKey();
    // The press has already ended, for example because interaction was turned off while the key
    // was down. The release is consumed but makes no click.
    if (!bPressed)
    {
        return FReply::Handled();
    }
    HandleButtonReleased();
    const ULocalPlayer* Player = GetOwningLocalPlayer();
    UCommonInputSubsystem* Common = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    const bool bFromGamepad = Common && InKeyEvent.GetKey().IsGamepadKey();
    // The mark surrounds just the click, so OnClicked handlers can read it and later clicks do not
    // inherit it.
    if (bFromGamepad)
    {
        Common->SetIsGamepadSimulatedClick(true);
    }
    HandleButtonClicked();
    if (bFromGamepad)
    {
        Common->SetIsGamepadSimulatedClick(false);
    }
    return FReply::Handled();
}

FReply UCommonButtonBase::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !GetIsInteractionEnabled())
    {
        return FReply::Unhandled();
    }
    HandleButtonPressed();
    return FReply::Handled();
}

FReply UCommonButtonBase::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    // A press that ended when the pointer left has cleared bPressed, so dragging off, coming back
    // and letting go does not click. A press held by a key is left to that key.
    if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed || !PressedByKey.GetFName().IsNone())
    {
        return FReply::Unhandled();
    }
    HandleButtonReleased();
    HandleButtonClicked();
    return FReply::Handled();
}

// A double click does not set bPressed, so the mouse release after it finds no press and raises
// neither OnReleased nor a second OnClicked.
FReply UCommonButtonBase::NativeOnMouseButtonDoubleClick(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !GetIsInteractionEnabled())
    {
        return FReply::Unhandled();
    }
    HandleButtonDoubleClicked();
    return FReply::Handled();
}

void UCommonButtonBase::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { HandleButtonHovered(); }

void UCommonButtonBase::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
    // A press by the mouse ends when the pointer leaves; one by a key does not.
    if (PressedByKey.GetFName().IsNone())
    {
        HandleButtonReleased();
    }
    HandleButtonUnhovered();
}

// The hook may itself remove the button from the screen, so the permission is tested again before
// the delegate is broadcast. The scope spans both, which puts the destruct after the event.
void UCommonButtonBase::Raise(void (UCommonButtonBase::*Hook)(), TMulticastDelegate<void(UCommonButtonBase*)>& Event)
{
    if (!CanRaiseEvents())
    {
        return;
    }
    FEventScope Scope(*this);
    (this->*Hook)();
    if (CanRaiseEvents())
    {
        Event.Broadcast(this);
    }
}

void UCommonButtonBase::HandleButtonClicked()
{
    if (!GetIsInteractionEnabled() || !CanRaiseEvents())
    {
        return;
    }
    // This outer scope covers the selection and the click together: if a selection handler removes
    // the button, Raise below finds events barred and OnClicked is not sent.
    FEventScope Scope(*this);
    // For example, a selected button with bToggleable and bInteractableWhenSelected both false
    // returns here without OnClicked, while an unselected one is selected first and then clicks.
    if (bSelectable)
    {
        if (!bSelected)
        {
            SetIsSelected(true);
        }
        else if (bToggleable)
        {
            // The group may refuse this and leave the button selected; the click is raised all the
            // same.
            SetIsSelected(false);
        }
        else if (!bInteractableWhenSelected)
        {
            return;
        }
    }
    Raise(&UCommonButtonBase::NativeOnClicked, OnClicked);
}

void UCommonButtonBase::HandleButtonDoubleClicked()
{
    if (GetIsInteractionEnabled())
    {
        Raise(&UCommonButtonBase::NativeOnDoubleClicked, OnDoubleClicked);
    }
}

void UCommonButtonBase::HandleButtonPressed()
{
    if (GetIsInteractionEnabled() && !bPressed)
    {
        // Set before the event, so handlers see IsPressed as true and a nested press does nothing.
        bPressed = true;
        Raise(&UCommonButtonBase::NativeOnPressed, OnPressed);
    }
}

// Does not ask whether interaction is on, since SetIsInteractionEnabled turns it off before ending
// the press through here.
void UCommonButtonBase::HandleButtonReleased()
{
    if (bPressed)
    {
        bPressed = false;
        Raise(&UCommonButtonBase::NativeOnReleased, OnReleased);
    }
}

void UCommonButtonBase::HandleButtonHovered()
{
    if (GetIsInteractionEnabled() && !bHovered)
    {
        bHovered = true;
        Raise(&UCommonButtonBase::NativeOnHovered, OnHovered);
    }
}

void UCommonButtonBase::HandleButtonUnhovered()
{
    if (bHovered)
    {
        bHovered = false;
        Raise(&UCommonButtonBase::NativeOnUnhovered, OnUnhovered);
    }
}

void UCommonButtonBase::SetIsInteractionEnabled(bool bEnabled)
{
    // The flag changes first, so a handler of the release or the unhover cannot press or hover the
    // button again.
    bInteractionEnabled = bEnabled;
    if (!bEnabled)
    {
        HandleButtonReleased();
        HandleButtonUnhovered();
    }
}

void UCommonButtonBase::SetIsSelectable(bool bInSelectable)
{
    bSelectable = bInSelectable;
    if (!bSelectable && bSelected)
    {
        SetIsSelected(false, false);
    }
}

void UCommonButtonBase::SetIsSelected(bool bInSelected, bool bGiveClickFeedback)
{
    // Only selecting needs bSelectable. Deselecting must work without it, because SetIsSelectable
    // clears that flag before it deselects.
    if (bInSelected == bSelected || (bInSelected && !bSelectable) || !CanRaiseEvents())
    {
        return;
    }
    UCommonButtonGroupBase* InGroup = Group.Get();
    if (!bInSelected && InGroup && !InGroup->AllowsDeselecting(*this))
    {
        return;
    }
    // Stored before the hook and the event, so both read the new state and a nested call with the
    // same value returns at once.
    bSelected = bInSelected;
    {
        FEventScope Scope(*this);
        if (bInSelected)
        {
            NativeOnSelected(bGiveClickFeedback);
            if (CanRaiseEvents())
            {
                OnSelected.Broadcast(this);
            }
        }
        else
        {
            NativeOnDeselected(bGiveClickFeedback);
            if (CanRaiseEvents())
            {
                OnDeselected.Broadcast(this);
            }
        }
    }
    // The group hears last, after the button's own hook and event, and also when the hook has
    // barred the event.
    if (InGroup)
    {
        InGroup->HandleSelectionChanged(*this, bInSelected);
    }
}

void UCommonButtonBase::SetStyle(TSubclassOf<UCommonButtonStyle> InStyle)
{
    // Setting the current style again raises nothing.
    if (Style != InStyle)
    {
        Style = InStyle;
        OnStyleChanged.Broadcast(this, Style.Get());
    }
}
