#pragma once
// What a widget answers to an input event (FReply: handled, so the event goes no further, or not), and to a request
// to move the keyboard focus (FNavigationReply: leave the usual way, go to a given widget, or stay).
#include "Input/InputEvents.h"
#include "Object/WeakObjectPtr.h"
#include "UI/WidgetTypes.h"

class UWidget;

class FReply
{
public:
    static FReply Handled() { return FReply(true); }
    static FReply Unhandled() { return FReply(false); }
    bool IsEventHandled() const { return bHandled; }

private:
    explicit FReply(bool bInHandled) : bHandled(bInHandled) {}
    bool bHandled = false;
};

// A request to move the focus in a direction, from a user's key, stick or code.
class FNavigationEvent : public FInputEvent
{
public:
    FNavigationEvent() = default;
    FNavigationEvent(const FModifierKeysState& InModifierKeys, uint32 InUserIndex, EUINavigation InDirection)
        : FInputEvent(InModifierKeys, InUserIndex, false, FInputDeviceId::CreateFromInternalId(0)), Direction(InDirection)
    {
    }
    EUINavigation GetNavigationType() const { return Direction; }

private:
    EUINavigation Direction = EUINavigation::Next;
};

class FNavigationReply
{
public:
    // Leave the widget: the search goes on to the nearest focusable widget in the direction.
    static FNavigationReply Escape() { return FNavigationReply(EUINavigationRule::Escape, nullptr); }
    // Go to Widget (none: stay, the navigation handled).
    static FNavigationReply Explicit(UWidget* Widget) { return FNavigationReply(EUINavigationRule::Explicit, Widget); }
    // Stay.
    static FNavigationReply Stop() { return FNavigationReply(EUINavigationRule::Stop, nullptr); }

    EUINavigationRule GetBoundaryRule() const { return BoundaryRule; }
    UWidget* GetFocusRecipient() const { return FocusRecipient.Get(); }

private:
    FNavigationReply(EUINavigationRule InRule, UWidget* InRecipient) : BoundaryRule(InRule), FocusRecipient(InRecipient) {}
    EUINavigationRule BoundaryRule = EUINavigationRule::Escape;
    TWeakObjectPtr<UWidget> FocusRecipient;
};
