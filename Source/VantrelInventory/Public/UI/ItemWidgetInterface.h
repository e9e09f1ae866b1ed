#pragma once
// What the designers' item widgets (tiles, the tooltip's header, the comparison panel) answer: the widget itself,
// and the item they show.
#include "InventoryTypes.h"
#include "Object/Object.h"

class UInventoryComponent;
class UWidget;

class UItemWidgetInterface : public UInterface
{
    QS_CLASS(UItemWidgetInterface, UInterface)
};

class IItemWidgetInterface
{
    QS_INTERFACE(UItemWidgetInterface)
public:
    virtual ~IItemWidgetInterface() = default;
    virtual UWidget* GetUWidget() = 0;
    // Shows the item of the inventory (InvalidItemHandle: none).
    virtual void SetItem(UInventoryComponent* TargetInventory, FItemHandle InItemHandle) = 0;
    // The item's data changed while it stayed shown.
    virtual void UpdateItem(UInventoryComponent* TargetInventory, FItemHandle InItemHandle) = 0;
};
