#pragma once
// A designer's extra say over which items an item grid lists (a quest screen showing only what it asks for).
#include "Object/Object.h"

class UItemBaseDataAsset;

class UInventoryListItemFilterHandler : public UInterface
{
    QS_CLASS(UInventoryListItemFilterHandler, UInterface)
};

class IInventoryListItemFilterHandler
{
    QS_INTERFACE(UInventoryListItemFilterHandler)
public:
    virtual ~IInventoryListItemFilterHandler() = default;
    // Whether the grid lists the item; asked once per stack whenever the grid rebuilds its list.
    virtual bool CanShowItem(const UItemBaseDataAsset* Item) const = 0;
};
