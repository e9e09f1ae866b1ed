#include "UI/DemoInventoryScreens.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneInventoryProvider.h"
#include "UI/TiledInventoryView.h"

#include <set>

QS_IMPLEMENT_CLASS(UDemoHubInventoryPage, "Quillstone", [](auto& C) {
    QS_BIND_WIDGET(C, Grid);
    QS_PROPERTY(C, SortInputAction);
})
QS_IMPLEMENT_CLASS(UDemoLootPanel, "Quillstone", [](auto& C) {
    C.template Interface<ILootPanelInterface>();
    QS_BIND_WIDGET(C, Grid);
    QS_PROPERTY(C, TakeAllInputAction);
})

namespace DemoInventoryScreens
{
TMulticastDelegate<void(const UUserWidget& Screen, const UTiledInventoryView& Grid)> OnGridDisplayUpdated;

int32 CountItemTiles(const UTiledInventoryView& Grid)
{
    return int32(std::count_if(Grid.GetDisplayedItemList().begin(), Grid.GetDisplayedItemList().end(),
                               [](const UInventoryUIListItem* Item) { return Item && Item->Type == EInventoryListItemType::Item; }));
}

int32 CountShownItems(const UTiledInventoryView& Grid)
{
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

FDelegateHandle ReportDisplayUpdates(UUserWidget& Screen, UTiledInventoryView& Grid)
{
    ShowEveryItemType(Grid);
    return Grid.OnDisplayUpdated.AddWeakLambda(&Screen, [&Screen, &Grid] { OnGridDisplayUpdated.Broadcast(Screen, Grid); });
}
} // namespace
} // namespace DemoInventoryScreens

void UDemoHubInventoryPage::NativeConstruct()
{
    Super::NativeConstruct();
    if (!Grid)
    {
        return;
    }
    if (!DisplayHandle.IsValid())
    {
        DisplayHandle = DemoInventoryScreens::ReportDisplayUpdates(*this, *Grid);
    }
    APlayerController* Player = GetOwningPlayer();
    const auto* Provider = Cast<IQuillstoneInventoryProvider>(Player ? Player->GetPawn() : nullptr);
    Grid->Setup(Provider ? Provider->GetInventoryComponentInterface() : nullptr);
    if (!SortBinding.IsValid() && !SortInputAction.IsNull())
    {
        SortBinding = RegisterUIActionBinding(FBindUIActionArgs(SortInputAction, TDelegate<void()>::CreateUObject(this, &UDemoHubInventoryPage::SortByNextMode)));
    }
}

void UDemoHubInventoryPage::NativeDestruct()
{
    if (SortBinding.IsValid())
    {
        RemoveActionBinding(SortBinding);
        SortBinding = FUIActionBindingHandle();
    }
    Super::NativeDestruct();
}

void UDemoHubInventoryPage::SortByNextMode()
{
    if (Grid)
    {
        Grid->SetSortingMode(EItemSortMode((uint8(Grid->ItemSortMode) + 1) % (uint8(EItemSortMode::Rarity) + 1)));
    }
}

void UDemoLootPanel::SetupLootingPanel(UInventoryComponent* Inventory, const FLootPanelSettings& Settings)
{
    PanelSettings = Settings;
    Container = Inventory;
    if (!Grid)
    {
        return;
    }
    if (!DisplayHandle.IsValid())
    {
        DisplayHandle = DemoInventoryScreens::ReportDisplayUpdates(*this, *Grid);
    }
    Grid->Setup(Inventory);
}

void UDemoLootPanel::NativeOnActivated()
{
    Super::NativeOnActivated();
    if (!TakeAllBinding.IsValid() && !TakeAllInputAction.IsNull())
    {
        TakeAllBinding = RegisterUIActionBinding(FBindUIActionArgs(TakeAllInputAction, TDelegate<void()>::CreateUObject(this, &UDemoLootPanel::TakeAll)));
    }
}

void UDemoLootPanel::TakeAll()
{
    UInventoryComponent* Source = Container.Get();
    APlayerController* Player = GetOwningPlayer();
    const auto* Provider = Cast<IQuillstoneInventoryProvider>(Player ? Player->GetPawn() : nullptr);
    UInventoryComponent* Destination = Provider ? Provider->GetInventoryComponentInterface() : nullptr;
    UGameInstance* GameInstance = Player ? Player->GetGameInstance() : nullptr;
    UInventorySubsystem* Inventories = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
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
        TakeAllBinding = FUIActionBindingHandle();
    }
    // The container's inventory is not followed once the panel has gone.
    if (Grid)
    {
        Grid->Setup(nullptr);
    }
    Super::NativeOnDeactivated();
}
