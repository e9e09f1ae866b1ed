/*
 * Runs one line of a settings list: its selection, its clicks and the moves to and from it.
 * Gaining focus selects the line and tells the listeners. A press of the accept key or left mouse
 * button only records a time; the release hands a quick enough click to the entry's
 * FClickCustomHandler. Left and right change the value, while up and down follow the links given
 * to SetSettingNeighborWidgets, which must be set first, or the default navigation applies.
 */
#include "OstraSettingEntryWidgetBase.h"
#include "Core/PlatformTime.h"
#include "Input/InputEvents.h"
#include "Framework/InputCoreTypes.h"
#include "Object/ClassRegistration.h"
#include "UI/NavigationConfig.h"
#include "UI/SlateApplication.h"

#include <set>

QS_IMPLEMENT_CLASS(UOstraSettingEntryWidgetBase, "OstraSettings", [](auto& C) {
    QS_PROPERTY(C, TargetEntry);
    QS_PROPERTY(C, bIsSelected);
})

void UOstraSettingEntryWidgetBase::SetSettingSelected(bool bInSelected)
{
    // Repeated calls with the same state stop here, so regaining focus neither broadcasts nor
    // plays the sound again.
    if (bInSelected == bIsSelected)
    {
        return;
    }
    // Set before the hook runs, because OnSelectionStateChanged reads the flag to decide whether
    // to broadcast.
    bIsSelected = bInSelected;
    OnSelectionStateChanged();
    PlayUISelectSound();
}

void UOstraSettingEntryWidgetBase::OnSelectionStateChanged()
{
    if (bIsSelected)
    {
        // Listeners hear of selections only; a deselection passes without a broadcast.
        OnSettingSelected.Broadcast(this);
    }
}

void UOstraSettingEntryWidgetBase::SetSettingNeighborWidgets(UWidget* Above, UWidget* Below)
{
    // The links are weak: they do not keep a neighbour alive, and a destroyed one reads as null.
    AboveNavNeighbor = Above;
    BelowNavNeighbor = Below;
}

FNavigationReply UOstraSettingEntryWidgetBase::GetNavigationBelow(const FNavigationReply& InDefaultReply) const
{
    return FindEnabledNeighbor(&UOstraSettingEntryWidgetBase::BelowNavNeighbor, InDefaultReply);
}

FNavigationReply UOstraSettingEntryWidgetBase::GetNavigationAbove(const FNavigationReply& InDefaultReply) const
{
    return FindEnabledNeighbor(&UOstraSettingEntryWidgetBase::AboveNavNeighbor, InDefaultReply);
}

// The member pointer picks the direction, so one walk serves both up and down. If the line below
// is disabled and the one after it enabled, the walk returns the latter; a chain with no enabled
// widget gives the default reply.
FNavigationReply UOstraSettingEntryWidgetBase::FindEnabledNeighbor(TWeakObjectPtr<UWidget> UOstraSettingEntryWidgetBase::*Link,
                                                                   const FNavigationReply& InDefaultReply) const
{
    UWidget* Next = (this->*Link).Get();
    if (Next && Next->GetIsEnabled())
    {
        return FNavigationReply::Explicit(Next);
    }
    // Neighbour links are the page's data: a cycle of disabled lines must end.
    std::set<const UOstraSettingEntryWidgetBase*> Visited;
    // insert reports false for a row already seen, which ends a cycle. A disabled widget that is
    // not a settings row has no links to follow and ends the walk too.
    for (const auto* Row = Cast<UOstraSettingEntryWidgetBase>(Next); Row && Visited.insert(Row).second;)
    {
        UWidget* Beyond = (Row->*Link).Get();
        if (Beyond && Beyond->GetIsEnabled())
        {
            return FNavigationReply::Explicit(Beyond);
        }
        Row = Cast<UOstraSettingEntryWidgetBase>(Beyond);
    }
    return InDefaultReply;
}

void UOstraSettingEntryWidgetBase::NativeOnEnabledChanged(bool bNowEnabled)
{
    UUserWidget::NativeOnEnabledChanged(bNowEnabled);
    SetRenderOpacity(bNowEnabled ? 1.0f : DisabledOpacity);
}

void UOstraSettingEntryWidgetBase::NativeOnAddedToFocusPath()
{
    SetSettingSelected(true);
    UUserWidget::NativeOnAddedToFocusPath();
}

bool UOstraSettingEntryWidgetBase::IsAcceptKey(const FKey& Key)
{
    // Asks for the navigation action instead of a fixed key, so keyboard and gamepad bindings are
    // both honoured.
    return FSlateApplication::Get().GetNavigationActionForKey(Key) == EUINavigationAction::Accept;
}

FReply UOstraSettingEntryWidgetBase::TryClick(double PressTime)
{
    FClickCustomHandler* Handler = TargetEntry.CustomHandler.GetMutablePtr<FClickCustomHandler>();
    // A release later than MaxClickSeconds after the press is not a click. Unhandled lets the
    // callers pass the event on to the base class.
    if (!Handler || FPlatformTime::Seconds() - PressTime > MaxClickSeconds)
    {
        return FReply::Unhandled();
    }
    return Handler->OnRowClicked(this);
}

FReply UOstraSettingEntryWidgetBase::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
    if (IsAcceptKey(InKeyEvent.GetKey()))
    {
        AcceptPressTime = FPlatformTime::Seconds();
    }
    return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

FReply UOstraSettingEntryWidgetBase::NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
    if (IsAcceptKey(InKeyEvent.GetKey()))
    {
        if (const FReply Reply = TryClick(AcceptPressTime); Reply.IsEventHandled())
        {
            return Reply;
        }
    }
    return UUserWidget::NativeOnKeyUp(InGeometry, InKeyEvent);
}

FReply UOstraSettingEntryWidgetBase::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    if (InMouseEvent.GetEffectingButton() == EKeys::LeftMouseButton)
    {
        // Kept apart from AcceptPressTime, so a mouse release is not timed against a key press.
        MousePressTime = FPlatformTime::Seconds();
    }
    return UUserWidget::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
}

FReply UOstraSettingEntryWidgetBase::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    if (InMouseEvent.GetEffectingButton() == EKeys::LeftMouseButton)
    {
        if (const FReply Reply = TryClick(MousePressTime); Reply.IsEventHandled())
        {
            return Reply;
        }
    }
    return UUserWidget::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
}

FReply UOstraSettingEntryWidgetBase::NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent)
{
    return ChangeValueByAnalog(InGeometry, InAnalogEvent);
}

FNavigationReply UOstraSettingEntryWidgetBase::NativeOnNavigation(const FGeometry& InGeometry, const FNavigationEvent& InNavigationEvent,
                                                                  const FNavigationReply& InDefaultReply)
{
    switch (InNavigationEvent.GetNavigationType())
    {
    case EUINavigation::Left:
    case EUINavigation::Right:
        ChangeValueByNavigation(InNavigationEvent.GetNavigationType());
        // The press is spent on the value, so the reply names no widget instead of passing on the
        // default move.
        return FNavigationReply::Explicit(nullptr);
    case EUINavigation::Down: return GetNavigationBelow(InDefaultReply);
    case EUINavigation::Up: return GetNavigationAbove(InDefaultReply);
    default: return UUserWidget::NativeOnNavigation(InGeometry, InNavigationEvent, InDefaultReply);
    }
}
