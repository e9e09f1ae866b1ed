/*
 * Binds the vertical and horizontal boxes to the shared stacking code. The two differ only in
 * orientation and slot class: each hands QSBoxLayout a walk over its slots, and arranging also
 * hands it a callback that passes each rectangle to ArrangeChild.
 */
#include "UI/HorizontalBox.h"
#include "UI/VerticalBox.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVerticalBoxSlot, "UMG")
QS_IMPLEMENT_CLASS(UVerticalBox, "UMG")
QS_IMPLEMENT_CLASS(UHorizontalBoxSlot, "UMG")
QS_IMPLEMENT_CLASS(UHorizontalBox, "UMG")

namespace
{
// The box's children with their slots' layouts.
void ForEachBoxChild(const UPanelWidget& Box, TFunctionRef<void(UWidget&, const FBoxChildLayout&)> Visit)
{
    for (UPanelSlot* Held : Box.GetSlots())
    {
        // A slot without content is passed over, so it adds neither length nor padding.
        if (Held->Content)
        {
            // The cast is unchecked: it holds because both boxes name a slot class derived from
            // UBoxSlot in GetSlotClass.
            Visit(*Held->Content, static_cast<const UBoxSlot*>(Held)->GetChildLayout());
        }
    }
}
} // namespace

UClass* UVerticalBox::GetSlotClass() const { return UVerticalBoxSlot::StaticClass(); }

FVector2D UVerticalBox::ComputeDesiredSize() const
{
    return QSBoxLayout::ComputeDesiredSize(EOrientation::Orient_Vertical, [this](auto Visit) { ForEachBoxChild(*this, Visit); });
}

void UVerticalBox::ArrangeChildren(const FVector2D& AllottedSize)
{
    // No scroll offset, and Fill is honoured, so Fill children share the height that the others
    // leave.
    QSBoxLayout::Arrange(EOrientation::Orient_Vertical, AllottedSize, 0.0, true, [this](auto Visit) { ForEachBoxChild(*this, Visit); },
                         [this](UWidget& Child, FVector2D Position, FVector2D Size) { ArrangeChild(Child, Position, Size); });
}

UClass* UHorizontalBox::GetSlotClass() const { return UHorizontalBoxSlot::StaticClass(); }

FVector2D UHorizontalBox::ComputeDesiredSize() const
{
    return QSBoxLayout::ComputeDesiredSize(EOrientation::Orient_Horizontal, [this](auto Visit) { ForEachBoxChild(*this, Visit); });
}

void UHorizontalBox::ArrangeChildren(const FVector2D& AllottedSize)
{
    QSBoxLayout::Arrange(EOrientation::Orient_Horizontal, AllottedSize, 0.0, true, [this](auto Visit) { ForEachBoxChild(*this, Visit); },
                         [this](UWidget& Child, FVector2D Position, FVector2D Size) { ArrangeChild(Child, Position, Size); });
}
