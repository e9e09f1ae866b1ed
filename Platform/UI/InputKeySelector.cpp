/*
 * Holds a key chord and a waiting flag, and derives the label and the desired size from them.
 * SetIsSelectingKey(true) starts the wait, and the next key down stores its chord and ends it.
 * Since the label changes with either value, both setters invalidate the layout.
 */
#include "UI/InputKeySelector.h"
#include "Object/ClassRegistration.h"
#include "UI/FontMeasure.h"
#include "UI/Reply.h"

QS_IMPLEMENT_CLASS(UInputKeySelector, "UMG", [](auto& C) {
    QS_PROPERTY(C, KeySelectionText);
    QS_PROPERTY(C, NoKeySpecifiedText);
    QS_PROPERTY(C, Font);
})

void UInputKeySelector::SetSelectedKey(const FInputChord& InSelectedKey)
{
    SelectedKey = InSelectedKey;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UInputKeySelector::SetIsSelectingKey(bool bInIsSelectingKey)
{
    if (bIsSelectingKey == bInIsSelectingKey)
    {
        return;
    }
    bIsSelectingKey = bInIsSelectingKey;
    Invalidate(EInvalidateWidgetReason::Layout);
    OnIsSelectingKeyChanged.Broadcast();
}

FText UInputKeySelector::BuildLabelText() const
{
    if (bIsSelectingKey)
    {
        return KeySelectionText;
    }
    return SelectedKey.Key.IsValid() ? SelectedKey.Key.GetDisplayName() : NoKeySpecifiedText;
}

FVector2D UInputKeySelector::ComputeDesiredSize() const { return FSlateFontMeasure::Measure(BuildLabelText().ToString(), Font); }

FReply UInputKeySelector::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
    if (!bIsSelectingKey)
    {
        // While not waiting, keys are left unhandled for others to use.
        return FReply::Unhandled();
    }
    const FModifierKeysState& Modifiers = InKeyEvent.GetModifierKeys();
    SetSelectedKey(FInputChord(InKeyEvent.GetKey(), Modifiers.IsShiftDown(), Modifiers.IsControlDown(), Modifiers.IsAltDown(), Modifiers.IsCommandDown()));
    // The wait ends before OnKeySelected fires, so its listeners see the new key and a selector at
    // rest, and may start another wait. SetSelectedKey called from code raises no OnKeySelected.
    SetIsSelectingKey(false);
    OnKeySelected.Broadcast(SelectedKey);
    return FReply::Handled();
}
