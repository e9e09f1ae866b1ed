/*
 * Lays children out in cells of one size, placed by the row and column in their slots. The number
 * of cells is not stored: CountCells derives it from the children that are not collapsed, for
 * measuring and arranging alike. Measuring sizes the cell by the largest child, while arranging
 * divides the space actually given.
 */
#include "UI/UniformGridPanel.h"
#include "UI/SlateWidget.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UUniformGridSlot, "UMG", [](auto& C) {
    QS_PROPERTY(C, Row);
    QS_PROPERTY(C, Column);
})
QS_IMPLEMENT_CLASS(UUniformGridPanel, "UMG", [](auto& C) {
    QS_PROPERTY(C, SlotPadding);
    QS_PROPERTY(C, MinDesiredSlotWidth);
    QS_PROPERTY(C, MinDesiredSlotHeight);
})

UUniformGridSlot::UUniformGridSlot()
{
    HorizontalAlignment = EHorizontalAlignment::HAlign_Left;
    VerticalAlignment = EVerticalAlignment::VAlign_Top;
}

void UUniformGridSlot::SetRow(int32 InRow)
{
    Row = std::max(InRow, 0);
    InvalidateParentLayout();
}

void UUniformGridSlot::SetColumn(int32 InColumn)
{
    Column = std::max(InColumn, 0);
    InvalidateParentLayout();
}

UUniformGridSlot* UUniformGridPanel::AddChildToUniformGrid(UWidget* Content, int32 InRow, int32 InColumn)
{
    // The slot is null when no child slot of this type comes back; the caller then gets null and
    // no cell is set.
    auto* NewSlot = Cast<UUniformGridSlot>(AddChild(Content));
    if (NewSlot)
    {
        NewSlot->SetRow(InRow);
        NewSlot->SetColumn(InColumn);
    }
    return NewSlot;
}

void UUniformGridPanel::SetSlotPadding(const FMargin& InPadding)
{
    SlotPadding = InPadding;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UUniformGridPanel::SetMinDesiredSlotWidth(float Width)
{
    MinDesiredSlotWidth = Width;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UUniformGridPanel::SetMinDesiredSlotHeight(float Height)
{
    MinDesiredSlotHeight = Height;
    Invalidate(EInvalidateWidgetReason::Layout);
}

// The static casts to UUniformGridSlot below rely on the panel's slots being of this class.
UClass* UUniformGridPanel::GetSlotClass() const { return UUniformGridSlot::StaticClass(); }

FIntPoint UUniformGridPanel::CountCells() const
{
    FIntPoint Cells;
    for (const UPanelSlot* Held : GetSlots())
    {
        if (Held->Content && Held->Content->GetVisibility() != ESlateVisibility::Collapsed)
        {
            const auto* Cell = static_cast<const UUniformGridSlot*>(Held);
            // Indices start at 0, so one child in column 2 makes three columns, the empty ones
            // before it included.
            Cells.X = std::max(Cells.X, std::max(Cell->GetColumn(), 0) + 1);
            Cells.Y = std::max(Cells.Y, std::max(Cell->GetRow(), 0) + 1);
        }
    }
    return Cells;
}

FVector2D UUniformGridPanel::ComputeDesiredSize() const
{
    FVector2D Cell(MinDesiredSlotWidth, MinDesiredSlotHeight);
    for (const UPanelSlot* Held : GetSlots())
    {
        if (Held->Content && Held->Content->GetVisibility() != ESlateVisibility::Collapsed)
        {
            const FVector2D Desired = Held->Content->GetDesiredSize() + SlotPadding.GetDesiredSize();
            Cell = FVector2D(std::max(Cell.X, Desired.X), std::max(Cell.Y, Desired.Y));
        }
    }
    const FIntPoint Cells = CountCells();
    // Children of 50 by 20 and 30 by 40 with a padding of 5 on each side need a cell of 60 by 50;
    // side by side they ask for 120 by 50. With no cells the result is 0, whatever the minimum
    // cell size.
    return FVector2D(Cell.X * Cells.X, Cell.Y * Cells.Y);
}

void UUniformGridPanel::ArrangeChildren(const FVector2D& AllottedSize)
{
    const FIntPoint Cells = CountCells();
    // Without a child to place there are no cells, and the divisions below would be by zero.
    if (Cells.X == 0 || Cells.Y == 0)
    {
        return;
    }
    const FVector2D CellSize(AllottedSize.X / Cells.X, AllottedSize.Y / Cells.Y);
    const FVector2D Inner = CellSize - SlotPadding.GetDesiredSize();
    for (UPanelSlot* Held : GetSlots())
    {
        UWidget* Content = Held->Content;
        if (!Content || Content->GetVisibility() == ESlateVisibility::Collapsed)
        {
            continue;
        }
        const auto* Cell = static_cast<const UUniformGridSlot*>(Held);
        const FAlignedSpan X = AlignHorizontally(Cell->GetHorizontalAlignment(), Inner.X, Content->GetDesiredSize().X);
        const FAlignedSpan Y = AlignVertically(Cell->GetVerticalAlignment(), Inner.Y, Content->GetDesiredSize().Y);
        // In 300 by 100 with three columns and one row, cells are 100 wide. With a padding of 5, a
        // left-aligned child in column 2 starts at 200 + 5 = 205.
        const FVector2D Corner(CellSize.X * Cell->GetColumn() + SlotPadding.Left + X.Offset, CellSize.Y * Cell->GetRow() + SlotPadding.Top + Y.Offset);
        ArrangeChild(*Content, Corner, FVector2D(X.Length, Y.Length));
    }
}
