/*
 * Measures and places children stacked along either axis with one set of code. Along and Across
 * read a vector relative to the stacking direction and Compose turns such a pair back into X and
 * Y. Both entry points walk the children through the caller's EachChild and hold no state between
 * calls; Arrange walks them twice, so EachChild must give the same children and layouts each time.
 */
#include "UI/BoxLayout.h"
#include "UI/Widget.h"

#include <algorithm>

namespace
{
bool AlongX(EOrientation Orientation) { return Orientation == EOrientation::Orient_Horizontal; }
double Along(FVector2D V, EOrientation Orientation) { return AlongX(Orientation) ? V.X : V.Y; }
double Across(FVector2D V, EOrientation Orientation) { return AlongX(Orientation) ? V.Y : V.X; }
FVector2D Compose(double AlongLength, double AcrossLength, EOrientation Orientation)
{
    return AlongX(Orientation) ? FVector2D(AlongLength, AcrossLength) : FVector2D(AcrossLength, AlongLength);
}
bool Shown(const UWidget& Child) { return Child.GetVisibility() != ESlateVisibility::Collapsed; }
} // namespace

FVector2D QSBoxLayout::ComputeDesiredSize(EOrientation Orientation, FEachChild EachChild)
{
    double Length = 0.0;
    double Breadth = 0.0;
    EachChild([&](UWidget& Child, const FBoxChildLayout& Layout) {
        if (!Shown(Child))
        {
            return;
        }
        const FVector2D Desired = Child.GetDesiredSize() + Layout.Padding.GetDesiredSize();
        Length += Along(Desired, Orientation);
        Breadth = std::max(Breadth, Across(Desired, Orientation));
    });
    return Compose(Length, Breadth, Orientation);
}

void QSBoxLayout::Arrange(EOrientation Orientation, FVector2D AllottedSize, double ScrollOffset, bool bFill, FEachChild EachChild, FPlaceChild Place)
{
    // What the Automatic children and every padding take, and the Fill children's shares.
    double Taken = 0.0;
    double Shares = 0.0;
    // A Fill cell depends on what all the other children take, so this pass has to finish before
    // the first child is placed.
    EachChild([&](UWidget& Child, const FBoxChildLayout& Layout) {
        if (!Shown(Child))
        {
            return;
        }
        Taken += Along(Layout.Padding.GetDesiredSize(), Orientation);
        if (bFill && Layout.Size.SizeRule == ESlateSizeRule::Fill)
        {
            // A negative value counts as 0, here and again when the cell is worked out, so that
            // the cells add up to the space left.
            Shares += std::max(double(Layout.Size.Value), 0.0);
        }
        else
        {
            Taken += Along(Child.GetDesiredSize(), Orientation);
        }
    });
    const double Left = std::max(Along(AllottedSize, Orientation) - Taken, 0.0);
    const double Breadth = Across(AllottedSize, Orientation);
    double Cursor = -ScrollOffset;
    EachChild([&](UWidget& Child, const FBoxChildLayout& Layout) {
        if (!Shown(Child))
        {
            return;
        }
        const bool bFillChild = bFill && Layout.Size.SizeRule == ESlateSizeRule::Fill;
        // With 300 to share, Automatic children and paddings taking 100, and Fill values 1 and 3,
        // the cells are 50 and 150. When no Fill value is above 0 the test avoids a division by
        // zero and the cells get length 0.
        const double Cell = bFillChild ? (Shares > 0.0 ? Left * std::max(double(Layout.Size.Value), 0.0) / Shares : 0.0)
                                       : Along(Child.GetDesiredSize(), Orientation);
        const FMargin& Pad = Layout.Padding;
        const double PadBefore = AlongX(Orientation) ? Pad.Left : Pad.Top;
        const double PadAfter = AlongX(Orientation) ? Pad.Right : Pad.Bottom;
        const double PadAcrossBefore = AlongX(Orientation) ? Pad.Top : Pad.Left;
        const double PadAcross = Across(Pad.GetDesiredSize(), Orientation);
        const FVector2D Desired = Child.GetDesiredSize();
        // On the stacking axis the child is aligned in its cell, whose padding was already taken
        // off; on the other axis the padding still has to come off the breadth.
        const FAlignedSpan X = AlignHorizontally(Layout.HorizontalAlignment, AlongX(Orientation) ? Cell : Breadth - PadAcross, Desired.X);
        const FAlignedSpan Y = AlignVertically(Layout.VerticalAlignment, AlongX(Orientation) ? Breadth - PadAcross : Cell, Desired.Y);
        const double AlongStart = Cursor + PadBefore + (AlongX(Orientation) ? X.Offset : Y.Offset);
        const double AcrossStart = PadAcrossBefore + (AlongX(Orientation) ? Y.Offset : X.Offset);
        Place(Child, Compose(AlongStart, AcrossStart, Orientation), FVector2D(X.Length, Y.Length));
        // Moves on by the whole cell, not by the aligned length, so a child shorter than its cell
        // does not pull the next one forward.
        Cursor += PadBefore + Cell + PadAfter;
    });
}
