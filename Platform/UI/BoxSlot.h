#pragma once
// A slot of a panel that stacks its children along one axis (vertical and horizontal boxes, scroll boxes): besides
// padding and alignment, how much of the box's length it takes (Size: its content's desired length, Automatic, the
// default; or a share of what is left, Fill). BoxLayout.h holds the stacking rule.
#include "UI/AlignedSlot.h"
#include "UI/BoxLayout.h"

class UBoxSlot : public UAlignedSlot
{
    QS_CLASS(UBoxSlot, UAlignedSlot)
public:
    void SetSize(const FSlateChildSize& InSize);
    const FSlateChildSize& GetSize() const { return Size; }
    FBoxChildLayout GetChildLayout() const { return {Padding, Size, HorizontalAlignment, VerticalAlignment}; }

protected:
    FSlateChildSize Size{ESlateSizeRule::Automatic, 1.0f};
};
