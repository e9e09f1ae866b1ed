#pragma once
// The demo's inventory screens (bundled demo content, standing in for the designer's screens), each over an item grid
// of its document:
// - the hub's inventory page: the player's inventory, and a sort action that moves the grid on to the next sort mode;
// - the looting panel that opening a container pushes: the container's inventory, for as long as the panel is open,
//   and a take-all action that moves what it holds into the player's inventory.
// Each time a grid shows its items anew its screen says so (OnGridDisplayUpdated), for whoever keeps a record of the
// screens.
#include "Content/DataTable.h"
#include "Interactable/LootContainer/LootContainerBase.h"
#include "Interactable/LootContainer/LootPanelInterface.h"
#include "UI/CommonUI/CommonUserWidget.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

class UTiledInventoryView;

namespace DemoInventoryScreens
{
// The number of item tiles the grid shows, and of the inventory entries they stand for.
int32 CountItemTiles(const UTiledInventoryView& Grid);
int32 CountShownItems(const UTiledInventoryView& Grid);
// The screen (its class) and its grid.
extern TMulticastDelegate<void(const UUserWidget& Screen, const UTiledInventoryView& Grid)> OnGridDisplayUpdated;
} // namespace DemoInventoryScreens

class UDemoHubInventoryPage : public UCommonUserWidget
{
    QS_CLASS(UDemoHubInventoryPage, UCommonUserWidget)
public:
    // Bound from the document.
    UTiledInventoryView* Grid = nullptr;
    FDataTableRowHandle SortInputAction;

    // The grid's next sort mode, after the last the first.
    void SortByNextMode();

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    FUIActionBindingHandle SortBinding;
    FDelegateHandle DisplayHandle;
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
