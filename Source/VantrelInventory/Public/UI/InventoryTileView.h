#pragma once
// The tile view of an item grid: six tiles a row, each showing one list item of the grid that owns it.
#include "UI/TileView.h"

class UInventoryTileView : public UTileView
{
    QS_CLASS(UInventoryTileView, UTileView)
public:
    // The position of the selected tile; -1 with nothing selected.
    int32 GetSelectedIndex() const { return GetIndexForItem(GetSelectedItem()); }
};
