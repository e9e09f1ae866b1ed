#pragma once
// The button of one cell of an item grid. Clicks and double clicks are told to the grid's screen with the cell's
// item; a hover that lasts the inventory settings' ItemViewedTimeThreshold counts as the item being looked at (its
// new-item mark goes). As an entry of the grid's tile view it shows the list item the view gives it. Game thread only.
#include "UI/ItemWidgetInterface.h"
#include "UI/TiledInventoryView.h"
#include "Framework/TimerManager.h"
#include "UI/UserObjectListEntry.h"
#include "UISystem/Widgets/QSButtonBase.h"

class UItemTileWidgetBase : public UQSButtonBase, public IItemWidgetInterface, public IUserObjectListEntry
{
    QS_CLASS(UItemTileWidgetBase, UQSButtonBase)
public:
    UInventoryUIListItem* ListItem = nullptr;
    TMulticastDelegate<void(EInventoryTileInteractionType InteractionType, const FItemTileInfo& TileInfo)> OnTileInteracted;
    // The hover lasted the threshold.
    TMulticastDelegate<void()> OnHoveredAboveThreshold;

    // The list item's item; InvalidItemHandle without a list item.
    FItemHandle GetItemHandle() const { return ListItem ? ListItem->ItemHandle : InvalidItemHandle; }
    bool IsHoverTimerPending() const;

    // --- IItemWidgetInterface: the tile itself; the item comes with its list item ---
    UWidget* GetUWidget() override { return this; }
    void SetItem(UInventoryComponent* TargetInventory, FItemHandle InItemHandle) override {}
    void UpdateItem(UInventoryComponent* TargetInventory, FItemHandle InItemHandle) override {}
    // --- IUserObjectListEntry: an object that is not a list item leaves the tile empty ---
    void NativeOnListItemObjectSet(UObject* ListItemObject) override { ListItem = Cast<UInventoryUIListItem>(ListItemObject); }

protected:
    void NativeOnClicked() override;
    void NativeOnDoubleClicked() override;
    void NativeOnHovered() override;
    void NativeOnUnhovered() override;
    void NativeDestruct() override;

private:
    void ClearHoverTimer();
    FItemTileInfo MakeInfo() const { return {GetItemHandle(), ListItem}; }

    FTimerHandle HoverTimer;
};
