#pragma once
// The demo's inventory screens (bundled demo content, standing in for the designer's screens), each over an item grid
// of its document:
// - the hub's inventory page: the player's inventory, a sort action that moves the grid on to the next sort mode, next
//   and previous actions that move the selection along the grid, an equip action that equips the selected item, and a
//   quick-slot action that opens the quick-slot binding screen for it;
// - the quick-slot binding screen: each slot's input puts the item it was opened for into that slot;
// - the looting panel that opening a container pushes: the container's inventory, for as long as the panel is open,
//   and a take-all action that moves what it holds into the player's inventory.
// Each time a grid shows its items anew its screen says so (OnGridDisplayUpdated), for whoever keeps a record of the
// screens.
#include "Content/DataTable.h"
#include "Interactable/LootContainer/LootContainerBase.h"
#include "Interactable/LootContainer/LootPanelInterface.h"
#include "UI/CommonUI/CommonUserWidget.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UI/QuickslotBindingWidget.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Object/SoftObjectPtr.h"

class UDemoQuickslotBindingScreen;
class UTiledInventoryView;

namespace DemoInventoryScreens
{
// The number of item tiles the grid shows, and of the inventory entries they stand for.
int32 CountItemTiles(const UTiledInventoryView& Grid);
int32 CountShownItems(const UTiledInventoryView& Grid);
// The screen (its class) and its grid.
extern TMulticastDelegate<void(const UUserWidget& Screen, const UTiledInventoryView& Grid)> OnGridDisplayUpdated;
// The inventory page's selection moved to the item (the invalid handle: nothing selected).
extern TMulticastDelegate<void(const UUserWidget& Screen, FItemHandle Item)> OnItemSelected;
// The inventory page's equip action was answered for the item.
extern TMulticastDelegate<void(const UUserWidget& Screen, FItemHandle Item, EInventoryResult Result)> OnEquipAnswered;
// The quick-slot binding screen put the item into the slot.
extern TMulticastDelegate<void(const UUserWidget& Screen, FItemHandle Item, EQuickslot Slot)> OnQuickslotBound;
} // namespace DemoInventoryScreens

class UDemoHubInventoryPage : public UCommonUserWidget
{
    QS_CLASS(UDemoHubInventoryPage, UCommonUserWidget)
public:
    // Bound from the document.
    UTiledInventoryView* Grid = nullptr;
    FDataTableRowHandle SortInputAction;
    FDataTableRowHandle NextItemInputAction;
    FDataTableRowHandle PreviousItemInputAction;
    FDataTableRowHandle EquipInputAction;
    FDataTableRowHandle QuickslotInputAction;
    // Pushed onto "UI.Layer.Modal", over the hub, by the quick-slot action.
    TSoftClassPtr<UDemoQuickslotBindingScreen> QuickslotBindingScreenClass;

    // The grid's next sort mode, after the last the first.
    void SortByNextMode();
    // The selected tile's item; the invalid handle with nothing selected.
    FItemHandle GetSelectedItem() const;
    // The next (1) or the previous (-1) item tile; the first tile when nothing is selected; it stays at either end.
    void SelectNextItem(int32 Direction);
    // Equips the selected item in its slot of the current loadout, where the grid then withholds it.
    EInventoryResult EquipSelectedItem();
    // The quick-slot binding screen for the selected item; null when no item is selected that a quick slot takes.
    UDemoQuickslotBindingScreen* OpenQuickslotBinding();

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    UInventoryComponent* GetPlayerInventory() const;
    std::vector<FUIActionBindingHandle> Bindings;
    FDelegateHandle DisplayHandle;
    FDelegateHandle SelectionHandle;
};

// Opened for one item; a slot's input puts it there (the current preset) and closes the screen, the back input closes
// it without a change.
class UDemoQuickslotBindingScreen : public UQuickslotBindingWidget
{
    QS_CLASS(UDemoQuickslotBindingScreen, UQuickslotBindingWidget)
public:
    FItemHandle Item;

protected:
    void NativeOnInitialized() override;

private:
    void PutItemIn(EQuickslot Slot);
};

class UDemoLootPanel : public UQSActivatableWidget, public ILootPanelInterface
{
    QS_CLASS(UDemoLootPanel, UQSActivatableWidget)
public:
    // Bound from the document.
    UTiledInventoryView* Grid = nullptr;

    FDataTableRowHandle TakeAllInputAction;

    void SetupLootingPanel(UInventoryComponent* Inventory, const FLootPanelSettings& Settings) override;
    const FLootPanelSettings& GetLootPanelSettings() const { return PanelSettings; }
    // Everything the container holds that fits, into the player's inventory (a loot of the container).
    void TakeAll();

protected:
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;

private:
    FLootPanelSettings PanelSettings;
    FDelegateHandle DisplayHandle;
    TWeakObjectPtr<UInventoryComponent> Container;
    FUIActionBindingHandle TakeAllBinding;
};
