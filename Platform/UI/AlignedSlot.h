#pragma once
// The placement most panels' slots share: padding around the content, then the content aligned in what is left
// (Fill stretches it; the others give it its desired size, no more than the space).
#include "UI/PanelSlot.h"
#include "UI/WidgetTypes.h"

// Where a slot's content goes in a space: corner and size, in the space's units.
struct FSlotPlacement
{
    FVector2D Position;
    FVector2D Size;
};

class UAlignedSlot : public UPanelSlot
{
    QS_CLASS(UAlignedSlot, UPanelSlot)
public:
    void SetPadding(const FMargin& InPadding);
    const FMargin& GetPadding() const { return Padding; }
    void SetHorizontalAlignment(EHorizontalAlignment InAlignment);
    EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
    void SetVerticalAlignment(EVerticalAlignment InAlignment);
    EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }

    // The content of Desired size in a space of SpaceSize at the origin.
    FSlotPlacement Place(FVector2D SpaceSize, FVector2D Desired) const;

protected:
    FMargin Padding;
    EHorizontalAlignment HorizontalAlignment = EHorizontalAlignment::HAlign_Fill;
    EVerticalAlignment VerticalAlignment = EVerticalAlignment::VAlign_Fill;
};
