#pragma once
// Stacking children along one axis (boxes, scroll boxes, entry boxes, list views).
//
// Desired size: along the axis the sum of every shown child's desired length plus its padding; across it the largest
// desired breadth plus padding. Placing: Automatic children get their desired length; Fill children share what is
// left (never below 0) by their values; each child is then aligned in its cell across the axis and, for a cell longer
// than it, along it. Collapsed children take no cell. A scroll offset moves every cell back along the axis.
#include "Core/FunctionRef.h"
#include "UI/WidgetTypes.h"

class UWidget;

struct FBoxChildLayout
{
    FMargin Padding;
    FSlateChildSize Size{ESlateSizeRule::Automatic, 1.0f};
    EHorizontalAlignment HorizontalAlignment = EHorizontalAlignment::HAlign_Fill;
    EVerticalAlignment VerticalAlignment = EVerticalAlignment::VAlign_Fill;
};

namespace QSBoxLayout
{
// Calls its argument once per child, in order, with the child's layout.
using FEachChild = TFunctionRef<void(TFunctionRef<void(UWidget& Child, const FBoxChildLayout& Layout)>)>;
using FPlaceChild = TFunctionRef<void(UWidget& Child, FVector2D Position, FVector2D Size)>;

FVector2D ComputeDesiredSize(EOrientation Orientation, FEachChild EachChild);
// bFill false treats every child as Automatic (a scroll box's children keep their lengths).
void Arrange(EOrientation Orientation, FVector2D AllottedSize, double ScrollOffset, bool bFill, FEachChild EachChild, FPlaceChild Place);
} // namespace QSBoxLayout
