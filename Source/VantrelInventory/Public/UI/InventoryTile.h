#pragma once
// What an item grid asks of the designers' tile widgets.
#include "Object/Object.h"

class UInventoryUIListItem;

class UInventoryTile : public UInterface
{
    QS_CLASS(UInventoryTile, UInterface)
};

class IInventoryTile
{
    QS_INTERFACE(UInventoryTile)
public:
    virtual ~IInventoryTile() = default;
    // The list item the tile shows now; null while it shows none.
    virtual UInventoryUIListItem* GetBoundListItem() const = 0;
    // Makes the tile's item the grid's selection.
    virtual void SelectItem() = 0;
};
