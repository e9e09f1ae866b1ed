/*
 * Stacks children in one shared area: the size pass takes the largest width and height separately,
 * and the arrange pass gives each slot the full area to place its child in. Both passes skip
 * collapsed children and rely on GetSlotClass, which makes the casts to UOverlaySlot valid.
 */
#include "UI/Overlay.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOverlaySlot, "UMG")
QS_IMPLEMENT_CLASS(UOverlay, "UMG")

UOverlaySlot::UOverlaySlot()
{
    HorizontalAlignment = EHorizontalAlignment::HAlign_Left;
    VerticalAlignment = EVerticalAlignment::VAlign_Top;
}

UClass* UOverlay::GetSlotClass() const { return UOverlaySlot::StaticClass(); }

FVector2D UOverlay::ComputeDesiredSize() const
{
    FVector2D Largest;
    for (const UPanelSlot* Held : GetSlots())
    {
        if (Held->Content && Held->Content->GetVisibility() != ESlateVisibility::Collapsed)
        {
            const FVector2D Desired = Held->Content->GetDesiredSize() + static_cast<const UOverlaySlot*>(Held)->GetPadding().GetDesiredSize();
            // Width and height may come from different children: 100x20 and 40x60, paddings
            // included, ask for 100x60.
            Largest = FVector2D(std::max(Largest.X, Desired.X), std::max(Largest.Y, Desired.Y));
        }
    }
    return Largest;
}

void UOverlay::ArrangeChildren(const FVector2D& AllottedSize)
{
    for (UPanelSlot* Held : GetSlots())
    {
        if (UWidget* Content = Held->Content; Content && Content->GetVisibility() != ESlateVisibility::Collapsed)
        {
            const FSlotPlacement Placement = static_cast<const UOverlaySlot*>(Held)->Place(AllottedSize, Content->GetDesiredSize());
            ArrangeChild(*Content, Placement.Position, Placement.Size);
        }
    }
}
