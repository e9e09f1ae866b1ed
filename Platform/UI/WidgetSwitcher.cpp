/*
 * Keeps one child active by index and limits sizing, placing and ticking to that child. The stored
 * index is clamped both when set and when read, and the other methods go through
 * GetActiveWidgetIndex instead of using the field directly.
 */
#include "UI/WidgetSwitcher.h"
#include "UI/SlateWidget.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UWidgetSwitcherSlot, "UMG")
QS_IMPLEMENT_CLASS(UWidgetSwitcher, "UMG", [](auto& C) { QS_PROPERTY(C, ActiveWidgetIndex); })

void UWidgetSwitcher::SetActiveWidgetIndex(int32 Index)
{
    // With no children the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. With three children, 7 becomes 2 and -4 becomes 0.
    const int32 Held = GetChildrenCount() == 0 ? 0 : std::clamp(Index, 0, GetChildrenCount() - 1);
    if (Held != ActiveWidgetIndex)
    {
        ActiveWidgetIndex = Held;
        Invalidate(EInvalidateWidgetReason::Layout);
    }
}

int32 UWidgetSwitcher::GetActiveWidgetIndex() const
{
    // Clamped again because children can go after the index was stored: a stored 2 reads as 1 once
    // two are left.
    return GetChildrenCount() == 0 ? INDEX_NONE : std::clamp(ActiveWidgetIndex, 0, GetChildrenCount() - 1);
}

void UWidgetSwitcher::SetActiveWidget(UWidget* Widget)
{
    if (const int32 Index = GetChildIndex(Widget); Index != INDEX_NONE)
    {
        SetActiveWidgetIndex(Index);
    }
}

UClass* UWidgetSwitcher::GetSlotClass() const { return UWidgetSwitcherSlot::StaticClass(); }

FVector2D UWidgetSwitcher::ComputeDesiredSize() const
{
    const int32 Active = GetActiveWidgetIndex();
    const UWidget* Content = GetChildAt(Active);
    // This check has to come before the slot lookup, since INDEX_NONE cast to size_t would be a
    // huge index.
    if (!Content || Content->GetVisibility() == ESlateVisibility::Collapsed)
    {
        return FVector2D();
    }
    return Content->GetDesiredSize() + static_cast<const UWidgetSwitcherSlot*>(GetSlots()[size_t(Active)])->GetPadding().GetDesiredSize();
}

void UWidgetSwitcher::ArrangeChildren(const FVector2D& AllottedSize)
{
    const int32 Active = GetActiveWidgetIndex();
    if (UWidget* Content = GetChildAt(Active); Content && Content->GetVisibility() != ESlateVisibility::Collapsed)
    {
        const FSlotPlacement Placement = static_cast<const UWidgetSwitcherSlot*>(GetSlots()[size_t(Active)])->Place(AllottedSize, Content->GetDesiredSize());
        ArrangeChild(*Content, Placement.Position, Placement.Size);
    }
}

// FWidgetLayout::Tick walks through this, which is why inactive children do not tick.
void UWidgetSwitcher::ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    if (UWidget* Active = GetActiveWidget())
    {
        Visitor(*Active);
    }
}
