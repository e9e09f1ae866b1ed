#pragma once
// A panel of equal cells: as many columns and rows as its children's largest column and row, each cell the panel's
// size divided by them. A cell asks for the largest desired size among the children (plus SlotPadding), no less than
// the minimum desired cell size; the grid asks for that times its columns and rows. Each child stands in its cell
// inside SlotPadding, aligned by its slot.
#include "UI/PanelWidget.h"
#include "UI/UniformGridSlot.h"

class UUniformGridPanel : public UPanelWidget
{
    QS_CLASS(UUniformGridPanel, UPanelWidget)
public:
    UUniformGridSlot* AddChildToUniformGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);
    void SetSlotPadding(const FMargin& InPadding);
    const FMargin& GetSlotPadding() const { return SlotPadding; }
    void SetMinDesiredSlotWidth(float Width);
    void SetMinDesiredSlotHeight(float Height);

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;

    FMargin SlotPadding;
    float MinDesiredSlotWidth = 0.0f;
    float MinDesiredSlotHeight = 0.0f;

private:
    // Columns and rows of the shown children.
    FIntPoint CountCells() const;
};
