/*
 * Implements an inventory page, a quickslot binding screen and a loot panel around a tiled
 * inventory grid. The page finds the inventory through the player's pawn, gives it to the grid and
 * turns input actions into sorting, selecting, equipping and opening the quickslot screen for the
 * selected item. The loot panel shows a container handed to it and can move its whole content to
 * the player. Grid updates, selections, equip results and quickslot bindings are broadcast through
 * shared delegates, so observers need no access to the screens themselves.
 */
#include "UI/DemoInventoryScreens.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneInventoryProvider.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "Quickslots/InventoryQuickslotSubsystem.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/InventoryTileView.h"
#include "UI/TiledInventoryView.h"
#include "UISystem/Widgets/UIFrontend.h"

#include <set>

QS_IMPLEMENT_CLASS(UDemoHubInventoryPage, "Quillstone", [](auto& C) {
    QS_BIND_WIDGET(C, Grid);
    QS_PROPERTY(C, SortInputAction);
    QS_PROPERTY(C, NextItemInputAction);
    QS_PROPERTY(C, PreviousItemInputAction);
    QS_PROPERTY(C, EquipInputAction);
    QS_PROPERTY(C, QuickslotInputAction);
    QS_PROPERTY(C, QuickslotBindingScreenClass);
})
QS_IMPLEMENT_CLASS(UDemoQuickslotBindingScreen, "Quillstone")
QS_IMPLEMENT_CLASS(UDemoLootPanel, "Quillstone", [](auto& C) {
    C.template Interface<ILootPanelInterface>();
    QS_BIND_WIDGET(C, Grid);
    QS_PROPERTY(C, TakeAllInputAction);
})

namespace DemoInventoryScreens
{
TMulticastDelegate<void(const UUserWidget& Screen, const UTiledInventoryView& Grid)> OnGridDisplayUpdated;
TMulticastDelegate<void(const UUserWidget& Screen, FItemHandle Item)> OnItemSelected;
TMulticastDelegate<void(const UUserWidget& Screen, FItemHandle Item, EInventoryResult Result)> OnEquipAnswered;
TMulticastDelegate<void(const UUserWidget& Screen, FItemHandle Item, EQuickslot Slot)> OnQuickslotBound;

// Counts tiles, not items: padding entries are left out, but an item shown on several tiles counts
// once for each.
int32 CountItemTiles(const UTiledInventoryView& Grid)
{
    return int32(std::count_if(Grid.GetDisplayedItemList().begin(), Grid.GetDisplayedItemList().end(),
                               [](const UInventoryUIListItem* Item) { return Item && Item->Type == EInventoryListItemType::Item; }));
}

int32 CountShownItems(const UTiledInventoryView& Grid)
{
    // The set merges tiles with the same handle, so three tiles showing two different items count
    // as 2.
    std::set<FItemHandle> Handles;
    for (const UInventoryUIListItem* Item : Grid.GetDisplayedItemList())
    {
        if (Item && Item->Type == EInventoryListItemType::Item)
        {
            Handles.insert(Item->ItemHandle);
        }
    }
    return int32(Handles.size());
}

namespace
{
// The screens' one filter: every kind of item (but money, which no grid lists).
void ShowEveryItemType(UTiledInventoryView& Grid)
{
    FItemFilterTypeRow Everything;
    Everything.FilteredItemTypes = {EItemType::None};
    Grid.SetItemFilter(Everything);
}

// Sets the filter and then forwards the grid's updates to the shared delegate. Call it once per
// grid, as each call adds a listener. The listener is tied to the screen but also holds the grid
// by reference, so the grid must live as long as the screen.
FDelegateHandle ReportDisplayUpdates(UUserWidget& Screen, UTiledInventoryView& Grid)
{
    ShowEveryItemType(Grid);
    return Grid.OnDisplayUpdated.AddWeakLambda(&Screen, [&Screen, &Grid] { OnGridDisplayUpdated.Broadcast(Screen, Grid); });
}
} // namespace
} // namespace DemoInventoryScreens

UInventoryComponent* UDemoHubInventoryPage::GetPlayerInventory() const
{
    APlayerController* Player = GetOwningPlayer();
    // The pawn is reached through its provider interface, so any pawn class that implements it
    // will do; no player or pawn gives null.
    const auto* Provider = Cast<IQuillstoneInventoryProvider>(Player ? Player->GetPawn() : nullptr);
    return Provider ? Provider->GetInventoryComponentInterface() : nullptr;
}

void UDemoHubInventoryPage::NativeConstruct()
{
    Super::NativeConstruct();
    if (!Grid)
    {
        return;
    }
    // The listeners outlive NativeDestruct, so the handle check keeps a reconstructed page from
    // reporting everything twice.
    if (!DisplayHandle.IsValid())
    {
        DisplayHandle = DemoInventoryScreens::ReportDisplayUpdates(*this, *Grid);
        SelectionHandle = Grid->OnTileInteracted.AddWeakLambda(this, [this](EInventoryTileInteractionType Type, const FItemTileInfo& Tile) {
            // Other kinds of tile interaction are not reported.
            if (Type == EInventoryTileInteractionType::Selection)
            {
                DemoInventoryScreens::OnItemSelected.Broadcast(*this, Tile.ItemHandle);
            }
        });
    }
    // Comes after the listeners, so that updates raised by the setup are reported as well. It runs
    // on each construction, since the pawn and its inventory may have changed.
    Grid->Setup(GetPlayerInventory());
    if (Bindings.empty())
    {
        // Actions left unset in the data are skipped, leaving the page without that input.
        const auto Bind = [this](const FDataTableRowHandle& Action, TDelegate<void()> Handler) {
            if (!Action.IsNull())
            {
                Bindings.push_back(RegisterUIActionBinding(FBindUIActionArgs(Action, std::move(Handler))));
            }
        };
        Bind(SortInputAction, TDelegate<void()>::CreateUObject(this, &UDemoHubInventoryPage::SortByNextMode));
        Bind(NextItemInputAction, TDelegate<void()>::CreateWeakLambda(this, [this] { SelectNextItem(1); }));
        Bind(PreviousItemInputAction, TDelegate<void()>::CreateWeakLambda(this, [this] { SelectNextItem(-1); }));
        Bind(EquipInputAction, TDelegate<void()>::CreateWeakLambda(this, [this] { EquipSelectedItem(); }));
        Bind(QuickslotInputAction, TDelegate<void()>::CreateWeakLambda(this, [this] { OpenQuickslotBinding(); }));
    }
}

void UDemoHubInventoryPage::NativeDestruct()
{
    for (const FUIActionBindingHandle& Binding : Bindings)
    {
        RemoveActionBinding(Binding);
    }
    // An empty list is what tells the next NativeConstruct to register the actions again.
    Bindings.clear();
    Super::NativeDestruct();
}

void UDemoHubInventoryPage::SortByNextMode()
{
    if (Grid)
    {
        // Steps through the mode values and wraps from Rarity to 0. A mode declared after Rarity
        // would not be reached.
        Grid->SetSortingMode(EItemSortMode((uint8(Grid->ItemSortMode) + 1) % (uint8(EItemSortMode::Rarity) + 1)));
    }
}

FItemHandle UDemoHubInventoryPage::GetSelectedItem() const
{
    const UListView* Tiles = Grid ? Grid->InventoryTileView : nullptr;
    const auto* Item = Tiles ? Cast<UInventoryUIListItem>(Tiles->GetSelectedItem()) : nullptr;
    // A selected padding tile counts as no selection.
    return Item && Item->Type == EInventoryListItemType::Item ? Item->ItemHandle : InvalidItemHandle;
}

// Only the sign of Direction matters; zero counts as forward.
void UDemoHubInventoryPage::SelectNextItem(int32 Direction)
{
    UListView* Tiles = Grid ? Grid->InventoryTileView : nullptr;
    const int32 Count = Grid ? DemoInventoryScreens::CountItemTiles(*Grid) : 0;
    if (!Tiles || Count == 0)
    {
        return;
    }
    const auto& Shown = Grid->GetDisplayedItemList();
    // With no selection, or with padding selected, the first item is chosen whatever the
    // direction. Otherwise the index moves by one and stops at the ends: with 5 item tiles, going
    // forward from index 4 stays at 4.
    const auto Selected = std::find(Shown.begin(), Shown.end(), Tiles->GetSelectedItem());
    // The item tiles come first, the padding after them.
    const int32 Index = Selected == Shown.end() || int32(Selected - Shown.begin()) >= Count ? 0 : std::clamp(int32(Selected - Shown.begin()) + (Direction < 0 ? -1 : 1), 0, Count - 1);
    Tiles->SetSelectedIndex(Index);
}

EInventoryResult UDemoHubInventoryPage::EquipSelectedItem()
{
    UInventoryComponent* Inventory = GetPlayerInventory();
    const FItemHandle Item = GetSelectedItem();
    // Negative handles stand for no item. This early return is not broadcast, so OnEquipAnswered
    // reports just the attempts that reached the inventory.
    if (!Inventory || Item < 0)
    {
        return EInventoryResult::ItemsNotFound;
    }
    const EInventoryResult Result = Inventory->TryEquipItem(Item, false, false);
    DemoInventoryScreens::OnEquipAnswered.Broadcast(*this, Item, Result);
    return Result;
}

// Opens the binding screen on the modal layer and returns it, or null if no item is selected, a
// needed subsystem is absent or the item may not go in a quickslot.
UDemoQuickslotBindingScreen* UDemoHubInventoryPage::OpenQuickslotBinding()
{
    const FItemHandle Item = GetSelectedItem();
    UWorld* World = GetWorld();
    auto* Quickslots = World ? World->GetSubsystem<UInventoryQuickslotSubsystem>() : nullptr;
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    if (Item < 0 || !Quickslots || !Quickslots->CanSetItemInQuickslot(Item, -1) || !Frontend)
    {
        return nullptr;
    }
    // Static, so the tag is looked up on the first call and then reused.
    static const FGameplayTag Layer = UGameplayTagsManager::Get().RequestGameplayTag(FName("UI.Layer.Modal"));
    // The callback hands the item to the new screen, which keeps its own copy and is unaffected if
    // the page's selection changes later.
    return Frontend->PushWidgetClass<UDemoQuickslotBindingScreen>(Layer, QuickslotBindingScreenClass.LoadSynchronous(),
                                                                  [Item](UDemoQuickslotBindingScreen& Screen) { Screen.Item = Item; });
}

void UDemoQuickslotBindingScreen::NativeOnInitialized()
{
    // Connected on initialization rather than on activation, so showing the screen again adds no
    // second set of handlers.
    Super::NativeOnInitialized();
    BindItemToQuickslot.AddUObject(this, &UDemoQuickslotBindingScreen::PutItemIn);
    Cancel.AddWeakLambda(this, [this] { DeactivateWidget(); });
}

void UDemoQuickslotBindingScreen::PutItemIn(EQuickslot Slot)
{
    UWorld* World = GetWorld();
    // Without a world or a valid item nothing is bound and nothing is broadcast.
    if (auto* Quickslots = World && Item >= 0 ? World->GetSubsystem<UInventoryQuickslotSubsystem>() : nullptr)
    {
        Quickslots->SetItemInSlot(Slot, Item, -1);
        DemoInventoryScreens::OnQuickslotBound.Broadcast(*this, Item, Slot);
    }
    // The screen closes in either case, so the player is not left in a modal that cannot do its
    // job.
    DeactivateWidget();
}

void UDemoLootPanel::SetupLootingPanel(UInventoryComponent* Inventory, const FLootPanelSettings& Settings)
{
    PanelSettings = Settings;
    // Stored before the grid check, so TakeAll still knows its source in a layout without a grid.
    Container = Inventory;
    if (!Grid)
    {
        return;
    }
    // The panel can be set up for one container after another; the listener is added the first
    // time and the grid is merely given the new inventory.
    if (!DisplayHandle.IsValid())
    {
        DisplayHandle = DemoInventoryScreens::ReportDisplayUpdates(*this, *Grid);
    }
    Grid->Setup(Inventory);
}

void UDemoLootPanel::NativeOnActivated()
{
    Super::NativeOnActivated();
    // Activation binds the input but does not fill the grid. Deactivation empties it, so each new
    // opening needs its own SetupLootingPanel call.
    if (!TakeAllBinding.IsValid() && !TakeAllInputAction.IsNull())
    {
        TakeAllBinding = RegisterUIActionBinding(FBindUIActionArgs(TakeAllInputAction, TDelegate<void()>::CreateUObject(this, &UDemoLootPanel::TakeAll)));
    }
}

void UDemoLootPanel::TakeAll()
{
    // The container is looked up again at the moment of use and may be null by then, in which case
    // nothing is transferred.
    UInventoryComponent* Source = Container.Get();
    APlayerController* Player = GetOwningPlayer();
    const auto* Provider = Cast<IQuillstoneInventoryProvider>(Player ? Player->GetPawn() : nullptr);
    UInventoryComponent* Destination = Provider ? Provider->GetInventoryComponentInterface() : nullptr;
    UGameInstance* GameInstance = Player ? Player->GetGameInstance() : nullptr;
    UInventorySubsystem* Inventories = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
    // All three are needed; if one is missing, the transfer is skipped but the grid is still
    // refreshed.
    if (Source && Destination && Inventories)
    {
        Inventories->TransferAllItems(EInventoryMode::Looting, Source, Destination);
    }
    // The panel shows what is left at once, not a frame later.
    if (Grid)
    {
        Grid->RefreshDisplayedItems();
    }
}

void UDemoLootPanel::NativeOnDeactivated()
{
    if (TakeAllBinding.IsValid())
    {
        RemoveActionBinding(TakeAllBinding);
        // Resetting the handle allows the next activation to bind the action again.
        TakeAllBinding = FUIActionBindingHandle();
    }
    // The container's inventory is not followed once the panel has gone.
    if (Grid)
    {
        Grid->Setup(nullptr);
    }
    Super::NativeOnDeactivated();
}
