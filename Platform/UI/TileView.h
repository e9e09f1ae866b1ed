#pragma once
// A list view whose entries are tiles of EntryWidth by EntryHeight, laid out in rows of as many tiles as fit the width
// (at least one), scrolled by rows. It asks for one tile's width and its tiles' height in one column.
#include "UI/ListView.h"

class UTileView : public UListView
{
    QS_CLASS(UTileView, UListView)
public:
    float EntryWidth = 128.0f;
    float EntryHeight = 128.0f;
    void SetEntryWidth(float Width);
    void SetEntryHeight(float Height);

protected:
    FVector2D ComputeDesiredSize() const override;
    FSlotPlacement PlaceEntry(int32 Index, const UWidget& Entry, FVector2D AllottedSize, double& InOutCursor) const override;
    double GetContentLength(FVector2D AllottedSize) const override;

private:
    int32 ColumnsFor(double Width) const;
};
