/*
 * Fills an inventory grid with list items and keeps it in step with an inventory component.
 * RebuildItemList creates the items from storage; RefreshDisplayedItems then filters and sorts
 * them, pads the grid and hands the result to the tile view. Component events take a shorter path
 * that adds or removes single items in both lists without sorting. Refresh requests normally wait
 * for the next tick, so several in one frame cost one refresh. Code that rebuilds the items must
 * also refresh, because the displayed list points at the earlier items until then.
 */
#include "UI/TiledInventoryView.h"
#include "InventoryComponent.h"
#include "InventoryLog.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemClothingDataAsset.h"
#include "Items/ItemUsableDataAssets.h"
#include "UI/InventoryListItemFilterHandler.h"
#include "UI/InventoryTile.h"
#include "UI/InventoryTileView.h"
#include "Content/PaperSprite.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>

QS_IMPLEMENT_STRUCT(FItemFilterTypeRow, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, FilterName);
    QS_PROPERTY(S, FilterIconSprite);
    QS_PROPERTY(S, FilteredItemTypes);
    QS_PROPERTY(S, FilteredEquipmentSlotTypes);
})
QS_IMPLEMENT_CLASS(UTiledInventoryView, "VantrelInventory", [](auto& C) {
    QS_BIND_WIDGET(C, InventoryTileView);
    QS_PROPERTY(C, TargetInventoryComponent);
    QS_PROPERTY(C, InventoryViewType);
    QS_PROPERTY(C, ItemSortMode);
})
QS_IMPLEMENT_CLASS(UInventoryUIListItem, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, ParentInventoryView);
    QS_PROPERTY(C, ItemHandle);
    QS_PROPERTY(C, ItemInstanceIdx);
})
QS_IMPLEMENT_CLASS(UInventoryTileView, "VantrelInventory")
QS_IMPLEMENT_CLASS(UInventoryListItemFilterHandler, "VantrelInventory")
QS_IMPLEMENT_CLASS(UInventoryTile, "VantrelInventory")

namespace
{
bool InventoryViewHasProperty(const UItemBaseDataAsset& Item, EItemProperty Property)
{
    return (Item.ItemProperties & static_cast<uint8>(Property)) != 0;
}

// Returns how many empty cells follow the real items: enough to reach MinimumCells, otherwise
// enough to complete the last row. With rows of 5, for example, 32 items above the minimum leave a
// rest of 2 and need 3 cells, while 35 need none.
int32 InventoryViewPaddingFor(int32 RealItems)
{
    if (RealItems < UTiledInventoryView::MinimumCells)
    {
        return UTiledInventoryView::MinimumCells - RealItems;
    }
    const int32 Rest = RealItems % UTiledInventoryView::GridColumns;
    return Rest == 0 ? 0 : UTiledInventoryView::GridColumns - Rest;
}
} // namespace

// Padding leaves at the start and comes back at the end; the selection returns to the index it had, clamped to the
// last real item: the focused tile's, else the one a screen stored before it took focus.
class UTiledInventoryView::FSelectionScope
{
public:
    // Removing the padding first means an item appended inside the scope lands directly behind the
    // last real one.
    explicit FSelectionScope(UTiledInventoryView& InView) : View(InView)
    {
        if (View.HasFocusedDescendants() && View.InventoryTileView)
        {
            KeptIndex = View.InventoryTileView->GetSelectedIndex();
        }
        else
        {
            KeptIndex = View.StoredSelectedIndex;
            // The stored index is spent on first use, so later inventory changes without focus do
            // not move the selection again.
            View.StoredSelectedIndex = INDEX_NONE;
        }
        View.RemovePadding();
    }
    ~FSelectionScope()
    {
        // The order matters: the tile view must receive the new list before an entry of it can be
        // selected. A kept index of 9 with 7 real items left selects index 6, never a padding
        // cell.
        View.AppendPadding();
        View.ShowDisplayedList();
        const int32 RealItems = View.CountRealItems();
        if (KeptIndex >= 0 && RealItems > 0)
        {
            View.SelectDisplayedIndex(std::min(KeptIndex, RealItems - 1));
        }
    }
    QS_NONCOPYABLE(FSelectionScope)

    int32 GetKeptIndex() const { return KeptIndex; }

private:
    UTiledInventoryView& View;
    int32 KeptIndex = INDEX_NONE;
};

// Setup may have run before this point and only stored the component, so binding and the first
// build happen here. The selection handler is attached last, so a refresh done at once for lack of
// a world does not report a selection.
void UTiledInventoryView::NativeConstruct()
{
    bLive = true;
    BindInventory();
    RebuildItemList();
    RequestRefresh();
    if (InventoryTileView)
    {
        SelectionHandle = InventoryTileView->OnItemSelectionChanged.AddUObject(this, &UTiledInventoryView::HandleSelectionChanged);
    }
}

void UTiledInventoryView::NativeDestruct()
{
    UnbindInventory();
    bLive = false;
    if (InventoryTileView)
    {
        InventoryTileView->OnItemSelectionChanged.Remove(SelectionHandle);
    }
    SelectionHandle = FDelegateHandle();
}

void UTiledInventoryView::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
    if (bRefreshPending)
    {
        RefreshDisplayedItems();
    }
}

// Unbinding comes first because the handles belong to the component bound so far. Before
// construction only the target is stored, and NativeConstruct does the rest.
void UTiledInventoryView::Setup(UInventoryComponent* InInventoryComponent, UObject* InButtonGroup)
{
    UnbindInventory();
    TargetInventoryComponent = InInventoryComponent;
    if (bLive)
    {
        BindInventory();
        RebuildItemList();
        RequestRefresh();
    }
}

void UTiledInventoryView::BindInventory()
{
    UInventoryComponent* Target = TargetInventoryComponent;
    // Binding the same component again would overwrite the stored handles and leave the first
    // subscriptions impossible to remove.
    if (!Target || BoundInventory == Target)
    {
        return;
    }
    BoundInventory = Target;
    // The inner block ends the selection scope before the broadcast, so listeners find the padding
    // back and the selection restored. The handler for added items does the same.
    const auto Lost = [this](FItemHandle Handle) {
        {
            FSelectionScope Scope(*this);
            HandleItemLostOrChanged(Handle);
        }
        OnInventoryUpdated.Broadcast();
    };
    ItemAddedHandle = Target->OnItemAddedNative.AddWeakLambda(this, [this](FItemHandle Handle, int32) {
        {
            FSelectionScope Scope(*this);
            HandleItemGained(Handle);
        }
        OnInventoryUpdated.Broadcast();
    });
    ItemRemovedHandle = Target->OnItemRemovedNative.AddWeakLambda(this, [Lost](FItemHandle Handle, int32) { Lost(Handle); });
    ItemUsedHandle = Target->OnItemUsedNative.AddWeakLambda(this, Lost);
    // Equipping withdraws the new item's tile and gives the old one's back.
    EquipmentChangedHandle = Target->OnEquipmentSlotChangedNative.AddWeakLambda(
        this, [this](EEquipmentSlotType, FItemHandle Old, FItemHandle New) { HandleItemReplaced(Old, New); });
    // Another loadout withholds other items.
    LoadoutChangedHandle = Target->OnActiveLoadoutChanged.AddWeakLambda(this, [this] {
        // Which tiles are withheld as equipped is decided while building the items, so a refresh
        // alone would not be enough here.
        RebuildItemList();
        RequestRefresh();
    });
}

void UTiledInventoryView::UnbindInventory()
{
    if (UInventoryComponent* Bound = BoundInventory)
    {
        Bound->OnItemAddedNative.Remove(ItemAddedHandle);
        Bound->OnItemRemovedNative.Remove(ItemRemovedHandle);
        Bound->OnItemUsedNative.Remove(ItemUsedHandle);
        Bound->OnEquipmentSlotChangedNative.Remove(EquipmentChangedHandle);
        Bound->OnActiveLoadoutChanged.Remove(LoadoutChangedHandle);
    }
    BoundInventory = nullptr;
}

// The row filter is applied only while refreshing, so the existing list items are kept and no
// rebuild is needed.
void UTiledInventoryView::SetItemFilter(const FItemFilterTypeRow& InFilterType)
{
    ItemFilter = InFilterType;
    RequestRefresh();
    // Listeners get a copy, so one that sets another filter during the broadcast does not change
    // the row the others receive.
    const FItemFilterTypeRow Copy = ItemFilter;
    OnItemFilterChanged.Broadcast(Copy);
}

// The handler's verdict is taken when items are built, hence the rebuild. The refresh runs at once
// instead of waiting for a tick. An object that does not implement the handler interface filters
// nothing.
void UTiledInventoryView::SetItemFilterHandler(UObject* Handler)
{
    FilterHandler = Handler;
    RebuildItemList();
    RefreshDisplayedItems();
}

void UTiledInventoryView::SetSortingMode(EItemSortMode InSortMode)
{
    ItemSortMode = InSortMode;
    RequestRefresh();
}

// Remembers the position for the next inventory change that arrives while the grid has no focus;
// FSelectionScope consumes it.
void UTiledInventoryView::StoreSelectedIndex()
{
    StoredSelectedIndex = InventoryTileView ? InventoryTileView->GetSelectedIndex() : INDEX_NONE;
}

void UTiledInventoryView::SelectFirstItemIfPresent()
{
    // The flag matters because a grid without items still holds padding. With items present, index
    // 0 is a real one, as padding sits at the end.
    if (bIsDisplayingAnyActualItems && !DisplayedItemList.empty())
    {
        SelectDisplayedIndex(0);
    }
}

// Without a world the refresh is done immediately rather than left for a tick.
void UTiledInventoryView::RequestRefresh()
{
    bRefreshPending = true;
    if (!GetWorld())
    {
        RefreshDisplayedItems();
    }
}

// An empty type set accepts nothing, while EItemType::None in the set accepts every type but
// currency, which is refused in all cases.
bool UTiledInventoryView::AcceptsItemType(EItemType ItemType) const
{
    if (ItemType == EItemType::Currency || ItemFilter.FilteredItemTypes.empty())
    {
        return false;
    }
    return ItemFilter.FilteredItemTypes.contains(ItemType) || ItemFilter.FilteredItemTypes.contains(EItemType::None);
}

// Unlike the type set, an empty slot set accepts every slot.
bool UTiledInventoryView::AcceptsEquipmentSlot(EEquipmentSlotType Slot) const
{
    return ItemFilter.FilteredEquipmentSlotTypes.empty() || ItemFilter.FilteredEquipmentSlotTypes.contains(Slot);
}

// Decides whether a newly gained item is displayed at once. It looks the asset up by handle,
// whereas PassesDisplayFilter works from the asset cached in the list item.
bool UTiledInventoryView::PassesItemFilter(FItemHandle Handle) const
{
    UInventorySubsystem* Inventories = bLive ? UInventorySubsystem::Get(this) : nullptr;
    const UItemBaseDataAsset* Item = Inventories ? Inventories->GetAssetForItem(Handle) : nullptr;
    if (!Item || InventoryViewHasProperty(*Item, EItemProperty::IsFake) || Item->ItemType == EItemType::Currency)
    {
        return false;
    }
    // A quest item of any type shows under a filter that holds Quest.
    const bool bQuest = ItemFilter.FilteredItemTypes.contains(EItemType::Quest) && Inventories->IsQuestItem(Handle);
    if (!AcceptsItemType(Item->ItemType) && !bQuest)
    {
        return false;
    }
    if (Item->ItemType == EItemType::Clothing)
    {
        const auto* Garment = Cast<UItemClothingDataAsset>(Item);
        return bQuest || (Garment && AcceptsEquipmentSlot(Garment->EquipmentSlotType));
    }
    return true;
}

// Runs for each list item in a refresh, so the plain type test is a lookup in TypeShown and the
// costlier quest query is made only after that fails. Fake items need no test here, since the
// callers of MakeListItem have already dropped them.
bool UTiledInventoryView::PassesDisplayFilter(const UItemBaseDataAsset& Item, FItemHandle Handle, UInventorySubsystem& Inventories,
                                              const std::array<bool, size_t(EItemType::MAX)>& TypeShown) const
{
    const std::set<EItemType>& Types = ItemFilter.FilteredItemTypes;
    bool bShown = size_t(Item.ItemType) < TypeShown.size() && TypeShown[size_t(Item.ItemType)];
    if (!bShown && Types.contains(EItemType::Quest))
    {
        bShown = Inventories.IsQuestItem(Handle);
    }
    else if (!bShown && Types.contains(EItemType::Consumable))
    {
        // Ingredients a vampire may always eat show among the consumables.
        const auto* Ingredient = Cast<UItemIngredientDataAsset>(&Item);
        bShown = Ingredient && Ingredient->IngredientType == EIngredientType::AlwaysConsumableAsVampire;
    }
    if (bShown && Item.ItemType == EItemType::Clothing && !ItemFilter.FilteredEquipmentSlotTypes.empty())
    {
        const auto* Garment = Cast<UItemClothingDataAsset>(&Item);
        bShown = !Garment || AcceptsEquipmentSlot(Garment->EquipmentSlotType);
    }
    return bShown;
}

// Computes how many tiles a handle should have now: those for the quantity held, less the ones
// withheld because the item is equipped. The gain and loss handlers compare this with the tiles
// that exist to see what to add or remove.
int32 UTiledInventoryView::GetWantedTileCount(FItemHandle Handle) const
{
    const UInventoryComponent* Target = TargetInventoryComponent;
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const UItemBaseDataAsset* Item = Inventories && Handle >= 0 ? Inventories->GetAssetForItem(Handle) : nullptr;
    if (!Target || !Item)
    {
        return 0;
    }
    const int32 Held = Target->GetItemQuantity(Handle, false);
    // A stack takes one tile whatever its size: 5 held of a stackable item give 1 tile, 5 of
    // another give 5, and none held give 0.
    const int32 Tiles = InventoryViewHasProperty(*Item, EItemProperty::IsStackable) && Held > 1 ? 1 : Held;
    if (InventoryViewType == EInventoryViewType::UpgradePanel)
    {
        return Tiles;
    }
    const int32 Loadouts = Target->GetNumLoadouts();
    const int32 Active = Target->GetActiveLoadoutIndex();
    int32 Equipped = 0;
    for (const auto& [Slot, Default] : Target->EquipmentSlots)
    {
        bool bHolds = false;
        if (InventoryViewType == EInventoryViewType::ShopPlayer)
        {
            // When selling, an item equipped in any loadout is withheld, not just in the active
            // one. The loop stops at the first match, so a slot counts once however many loadouts
            // use the handle there.
            for (int32 Loadout = 0; Loadout < Loadouts && !bHolds; ++Loadout)
            {
                bHolds = Target->GetEquippedHandle(Slot, Loadout, false) == Handle;
            }
        }
        else
        {
            bHolds = Target->GetEquippedHandle(Slot, Active, true) == Handle;
        }
        Equipped += bHolds ? 1 : 0;
    }
    // Two held and one equipped leave 1 tile. A single item in two slots gives 1 - 1 = 0. A stack
    // of 5 in two slots would give 1 - 2, which the outer max raises to 0.
    return std::max(0, Tiles - std::min(Held, Equipped));
}

// Registers the new item in both InventoryItemList and ListItemsByHandle, which must stay in step,
// but not in the displayed list. Asset, level and name are cached so that filtering and sorting
// need no lookup per item.
UInventoryUIListItem* UTiledInventoryView::MakeListItem(FItemHandle Handle, UItemBaseDataAsset& Item, uint8 Level, int32 Instance)
{
    auto* ListItem = NewObject<UInventoryUIListItem>(this);
    ListItem->Type = EInventoryListItemType::Item;
    ListItem->ParentInventoryView = this;
    ListItem->ItemHandle = Handle;
    ListItem->ItemInstanceIdx = Instance;
    ListItem->CachedAsset = &Item;
    ListItem->CachedLevel = Level;
    ListItem->SortName = Item.GetItemName().ToString();
    InventoryItemList.push_back(ListItem);
    ListItemsByHandle[Handle].push_back(ListItem);
    return ListItem;
}

// Recreates all list items from storage and leaves DisplayedItemList untouched, so each caller
// follows it with a refresh. With no component, subsystem or storage the item list ends up empty.
void UTiledInventoryView::RebuildItemList()
{
    InventoryItemList.clear();
    ListItemsByHandle.clear();
    UInventoryComponent* Target = TargetInventoryComponent;
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const FInventoryStorageState* State = Target && Inventories ? Target->GetStorage() : nullptr;
    if (!State)
    {
        return;
    }
    const auto* Handler = Cast<IInventoryListItemFilterHandler>(FilterHandler.Get());
    std::unordered_set<FItemHandle> Seen;
    for (size_t Stack = 0; Stack < State->ItemHandles.size(); ++Stack)
    {
        const FItemHandle Handle = State->ItemHandles[Stack];
        // A handle can occur in several stacks. Only its first non-empty one is used, because the
        // count below is asked for by handle and a second pass would create the tiles again.
        if (Handle < 0 || State->ItemQuantities[Stack] <= 0 || !Seen.insert(Handle).second)
        {
            continue;
        }
        uint8 Level = 0;
        UItemBaseDataAsset* Item = Inventories->GetAssetForItem(Handle, Level);
        if (!Item)
        {
            QS_LOG(LogInventory, Warning, "%s: item handle %d has no item data; its stack is left out of the grid", GetName().c_str(), int32(Handle));
            continue;
        }
        if (InventoryViewHasProperty(*Item, EItemProperty::IsFake) || Item->ItemType == EItemType::Currency)
        {
            continue;
        }
        int32 Count = Target->GetItemQuantity(Handle, false);
        // The upgrade panel shows everything held, including equipped items and those without a
        // price. The shop views drop items whose sell or buy cost is 0.
        if (InventoryViewType != EInventoryViewType::UpgradePanel)
        {
            if ((InventoryViewType == EInventoryViewType::ShopPlayer && Item->GetSellCost(Target, Level) == 0) ||
                (InventoryViewType == EInventoryViewType::ShopVendor && Item->GetBuyCost(Target, Level) == 0))
            {
                continue;
            }
            if (InventoryViewHasProperty(*Item, EItemProperty::IsEquippable))
            {
                Count = GetWantedTileCount(Handle);
            }
        }
        if (Count <= 0 || (Handler && !Handler->CanShowItem(Item)))
        {
            continue;
        }
        // A count of 3 gives three tiles with instances 0, 1 and 2, or a single tile with instance
        // 0 if the item stacks.
        const int32 Tiles = InventoryViewHasProperty(*Item, EItemProperty::IsStackable) ? 1 : Count;
        for (int32 Instance = 0; Instance < Tiles; ++Instance)
        {
            MakeListItem(Handle, *Item, Level, Instance);
        }
    }
}

// Turns a list item into a key where smaller sorts first, so descending criteria are stored
// negated. AcquiredRankScratch and QuantityScratch must be filled beforehand. The key points at
// the list item's own SortName, so the item must outlive the sort.
UTiledInventoryView::FSortEntry UTiledInventoryView::MakeSortEntry(UInventoryUIListItem& ListItem, const UItemBaseDataAsset& Item) const
{
    const FItemHandle Handle = ListItem.ItemHandle;
    FSortEntry Entry;
    Entry.Item = &ListItem;
    FInventoryGridSortKey& Key = Entry.Key;
    Key.Name = &ListItem.SortName;
    Key.Handle = Handle;
    Key.Instance = ListItem.ItemInstanceIdx;
    Key.Acquired = size_t(Handle) < AcquiredRankScratch.size() ? AcquiredRankScratch[size_t(Handle)] : INDEX_NONE;
    const double Stack = InventoryViewHasProperty(Item, EItemProperty::IsStackable) && size_t(Handle) < QuantityScratch.size()
                             ? double(QuantityScratch[size_t(Handle)])
                             : 1.0;
    switch (ItemSortMode)
    {
    case EItemSortMode::New:
        Key.Primary = GetNewSortCategory(Item.ItemType);
        // Latest first: rank 7 becomes -7 and precedes rank 3 at -3. An item missing from the
        // acquisition list has rank -1, becomes 1 and follows the others in its category.
        Key.Secondary = -double(Key.Acquired);
        break;
    case EItemSortMode::Name:
        Key.Secondary = ListItem.CachedLevel;
        break;
    case EItemSortMode::Value:
    {
        const UInventoryComponent* Target = TargetInventoryComponent;
        const int32 Price = InventoryViewType == EInventoryViewType::ShopVendor ? Item.GetBuyCost(Target, ListItem.CachedLevel)
                                                                                 : Item.GetSellCost(Target, ListItem.CachedLevel);
        // Ranks by the worth of the whole tile: a stack of 5 at price 10 gives -50 and comes
        // before a single item at 20. The product is a double, so large stacks cannot overflow.
        Key.Primary = -double(Price) * Stack;
        break;
    }
    case EItemSortMode::Weight:
        Key.Primary = -double(Item.ItemWeight) * Stack;
        break;
    case EItemSortMode::Rarity:
        Key.Primary = -double(Item.ItemRarity);
        break;
    }
    return Entry;
}

// Lower groups come first under EItemSortMode::New, ahead of the acquisition order. A type not
// listed here falls into the last group.
int32 UTiledInventoryView::GetNewSortCategory(EItemType Type)
{
    switch (Type)
    {
    case EItemType::Readable:
    case EItemType::Clothing:
    case EItemType::Weapon:
    case EItemType::CharDev:
    case EItemType::Recipe:
        return 0;
    case EItemType::Consumable:
    case EItemType::Valuable:
    case EItemType::Utility:
    case EItemType::Tooth:
        return 1;
    default:
        return 2;
    }
}

// The name ranks above Secondary in Name mode, so equal names are ordered by level, lowest first.
// In New mode it ranks below, and only decides between items with the same category and
// acquisition rank.
bool UTiledInventoryView::SortsBefore(EItemSortMode Mode, const FInventoryGridSortKey& A, const FInventoryGridSortKey& B)
{
    if (A.Primary != B.Primary)
    {
        return A.Primary < B.Primary;
    }
    if (Mode == EItemSortMode::Name)
    {
        if (const int Order = QS::CompareIgnoreCase(*A.Name, *B.Name); Order != 0)
        {
            return Order < 0;
        }
    }
    if (A.Secondary != B.Secondary)
    {
        return A.Secondary < B.Secondary;
    }
    if (Mode == EItemSortMode::New)
    {
        if (const int Order = QS::CompareIgnoreCase(*A.Name, *B.Name); Order != 0)
        {
            return Order < 0;
        }
    }
    if (A.Acquired != B.Acquired)
    {
        return A.Acquired < B.Acquired;
    }
    // std::sort does not keep the order of equal elements, so ties are settled by handle and then
    // instance. Tiles of the same item therefore do not swap places between refreshes.
    return A.Handle != B.Handle ? A.Handle < B.Handle : A.Instance < B.Instance;
}

// Rebuilds the displayed list from InventoryItemList in a fixed order: gather ranks and
// quantities, filter, sort, pad, show, then restore the selection. It creates no tiles for items
// that the last rebuild did not include.
void UTiledInventoryView::RefreshDisplayedItems()
{
    UInventoryComponent* Target = TargetInventoryComponent;
    UInventorySubsystem* Inventories = Target ? UInventorySubsystem::Get(this) : nullptr;
    const FInventoryStorageState* State = Inventories ? Target->GetStorage() : nullptr;
    if (!State)
    {
        // The request is dropped when there is no storage to read; otherwise every tick would try
        // again.
        bRefreshPending = false;
        return;
    }
    // Read before the tile view is given the new list, while the index still refers to the old
    // one.
    const int32 KeptIndex = InventoryTileView ? InventoryTileView->GetSelectedIndex() : INDEX_NONE;
    DisplayedItemList.clear();

    // Where each handle stands in the acquisition order (the latest place), and how many of it the stacks hold.
    const FInventoryPersistentData& Data = Inventories->GetPersistentData();
    AcquiredRankScratch.assign(Data.ItemHandleEntries.size(), INDEX_NONE);
    QuantityScratch.assign(Data.ItemHandleEntries.size(), 0);
    for (size_t Rank = 0; Rank < Data.AcquiredItemHandles.size(); ++Rank)
    {
        // Later entries overwrite earlier ones: handles 4, 2, 4 give handle 4 rank 2 and handle 2
        // rank 1. A negative handle turns into a huge size_t and fails the bounds check.
        if (const size_t Handle = size_t(Data.AcquiredItemHandles[Rank]); Handle < AcquiredRankScratch.size())
        {
            AcquiredRankScratch[Handle] = int32(Rank);
        }
    }
    for (size_t Stack = 0; Stack < State->ItemHandles.size(); ++Stack)
    {
        if (const size_t Handle = size_t(State->ItemHandles[Stack]); Handle < QuantityScratch.size())
        {
            // Summed because one handle may be spread over several stacks.
            QuantityScratch[Handle] += State->ItemQuantities[Stack];
        }
    }

    // The type test of every type, once per refresh.
    std::array<bool, size_t(EItemType::MAX)> TypeShown{};
    for (size_t Type = 0; Type < TypeShown.size(); ++Type)
    {
        TypeShown[Type] = AcceptsItemType(EItemType(Type));
    }
    SortScratch.clear();
    for (UInventoryUIListItem* ListItem : InventoryItemList)
    {
        const UItemBaseDataAsset* Item = ListItem->CachedAsset.Get();
        if (Item && PassesDisplayFilter(*Item, ListItem->ItemHandle, *Inventories, TypeShown))
        {
            SortScratch.push_back(MakeSortEntry(*ListItem, *Item));
        }
    }
    const EItemSortMode Mode = ItemSortMode;
    std::sort(SortScratch.begin(), SortScratch.end(), [Mode](const FSortEntry& A, const FSortEntry& B) { return SortsBefore(Mode, A.Key, B.Key); });
    for (const FSortEntry& Entry : SortScratch)
    {
        DisplayedItemList.push_back(Entry.Item);
    }
    const int32 RealItems = int32(DisplayedItemList.size());
    AppendPadding();
    ShowDisplayedList();
    SetDisplayingAnyItems(RealItems > 0);
    // Selection is restored only when focus is inside the grid, and by position, not by item:
    // after a new sort the same index can hold a different item.
    if (RealItems > 0 && KeptIndex >= 0 && HasFocusedDescendants())
    {
        SelectDisplayedIndex(std::min(KeptIndex, RealItems - 1));
    }
    bRefreshPending = false;
    OnDisplayUpdated.Broadcast();
    OnInventoryUpdated.Broadcast();
}

int32 UTiledInventoryView::CountRealItems() const
{
    return int32(std::ranges::count_if(DisplayedItemList, [](const UInventoryUIListItem* Item) { return Item->Type == EInventoryListItemType::Item; }));
}

// Expects a list without padding, since it inserts the pool's cells from the start and a second
// call would insert the same objects again. The pool only grows, so cells are reused from one
// refresh to the next.
void UTiledInventoryView::AppendPadding()
{
    const int32 Padding = InventoryViewPaddingFor(CountRealItems());
    while (int32(PaddingPool.size()) < Padding)
    {
        auto* Cell = NewObject<UInventoryUIListItem>(this);
        Cell->Type = EInventoryListItemType::EmptyPadding;
        Cell->ParentInventoryView = this;
        PaddingPool.push_back(Cell);
    }
    DisplayedItemList.insert(DisplayedItemList.end(), PaddingPool.begin(), PaddingPool.begin() + Padding);
}

void UTiledInventoryView::RemovePadding()
{
    std::erase_if(DisplayedItemList, [](const UInventoryUIListItem* Item) { return Item->Type == EInventoryListItemType::EmptyPadding; });
}

void UTiledInventoryView::ShowDisplayedList()
{
    if (!InventoryTileView)
    {
        return;
    }
    TileScratch.assign(DisplayedItemList.begin(), DisplayedItemList.end());
    InventoryTileView->SetListItems(TileScratch);
}

// An index outside the list, INDEX_NONE included, is ignored and leaves the selection alone.
void UTiledInventoryView::SelectDisplayedIndex(int32 Index)
{
    if (InventoryTileView && Index >= 0 && Index < int32(DisplayedItemList.size()))
    {
        InventoryTileView->SetSelectedItem(DisplayedItemList[size_t(Index)]);
    }
}

// Does nothing unless the state changes, so listeners hear only of the grid becoming empty or
// gaining its first item.
void UTiledInventoryView::SetDisplayingAnyItems(bool bDisplaying)
{
    if (bDisplaying == bIsDisplayingAnyActualItems)
    {
        return;
    }
    bIsDisplayingAnyActualItems = bDisplaying;
    if (!bDisplaying && InventoryTileView)
    {
        // Only padding can remain now, and it should not stay selected.
        InventoryTileView->ClearSelection();
    }
    OnDisplayingAnyItemsChanged.Broadcast(bDisplaying);
    OnInventoryUpdated.Broadcast();
}

// Adds the tiles a handle lacks without a refresh. They go in at InsertAt or at the end, and take
// their sorted place at the next refresh. It repeats the exclusions of RebuildItemList, so both
// paths admit the same items. Callers hold an FSelectionScope, which puts padding and selection
// back.
void UTiledInventoryView::HandleItemGained(FItemHandle Handle, int32 InsertAt)
{
    UInventoryComponent* Target = TargetInventoryComponent;
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    uint8 Level = 0;
    UItemBaseDataAsset* Item = bLive && Target && Inventories && Handle >= 0 ? Inventories->GetAssetForItem(Handle, Level) : nullptr;
    if (!Item)
    {
        return;
    }
    const int32 Wanted = GetWantedTileCount(Handle);
    std::vector<UInventoryUIListItem*>& Existing = ListItemsByHandle[Handle];
    // A stack growing from 3 to 4 still needs one tile, so the existing tile is only told to
    // update.
    if (Wanted == int32(Existing.size()))
    {
        for (UInventoryUIListItem* ListItem : Existing)
        {
            ListItem->OnItemUpdated.Broadcast();
        }
        return;
    }
    const auto* Handler = Cast<IInventoryListItemFilterHandler>(FilterHandler.Get());
    const bool bStackable = InventoryViewHasProperty(*Item, EItemProperty::IsStackable);
    const bool bPriced = (InventoryViewType != EInventoryViewType::ShopPlayer || Item->GetSellCost(Target, Level) != 0) &&
                         (InventoryViewType != EInventoryViewType::ShopVendor || Item->GetBuyCost(Target, Level) != 0);
    if (InventoryViewHasProperty(*Item, EItemProperty::IsFake) || Item->ItemType == EItemType::Currency || !bPriced ||
        (Handler && !Handler->CanShowItem(Item)))
    {
        return;
    }
    const bool bShown = PassesItemFilter(Handle);
    // Starts at the number of existing tiles, so with 1 present and 3 wanted two are added. Each
    // is created even when the filter hides it, so that a later filter change can show it.
    for (int32 Instance = int32(Existing.size()); Instance < (bStackable ? std::min(Wanted, 1) : Wanted); ++Instance)
    {
        UInventoryUIListItem* ListItem = MakeListItem(Handle, *Item, Level, Instance);
        if (!bShown)
        {
            continue;
        }
        if (InsertAt > 0 && InsertAt < int32(DisplayedItemList.size()))
        {
            DisplayedItemList.insert(DisplayedItemList.begin() + InsertAt, ListItem);
        }
        else
        {
            DisplayedItemList.push_back(ListItem);
        }
    }
    SetDisplayingAnyItems(CountRealItems() > 0);
}

// Withdraws tiles that are no longer wanted, or tells the remaining ones to update when their
// number is unchanged, as when a stack shrinks from 4 to 3. Handles without tiles are ignored.
void UTiledInventoryView::HandleItemLostOrChanged(FItemHandle Handle)
{
    const auto Found = ListItemsByHandle.find(Handle);
    if (!bLive || Found == ListItemsByHandle.end())
    {
        return;
    }
    std::vector<UInventoryUIListItem*>& Existing = Found->second;
    const int32 Wanted = GetWantedTileCount(Handle);
    if (Wanted == int32(Existing.size()))
    {
        for (UInventoryUIListItem* ListItem : Existing)
        {
            ListItem->OnItemUpdated.Broadcast();
        }
        return;
    }
    // Adding tiles is left to HandleItemGained.
    if (Wanted > int32(Existing.size()))
    {
        return;
    }
    // The oldest tiles go first: with 3 present and 1 wanted, the first two leave. They must be
    // erased from both lists before the vector that holds them is trimmed.
    const auto Surplus = Existing.begin() + (int32(Existing.size()) - Wanted);
    for (auto It = Existing.begin(); It != Surplus; ++It)
    {
        std::erase(DisplayedItemList, *It);
        std::erase(InventoryItemList, *It);
    }
    Existing.erase(Existing.begin(), Surplus);
    if (Existing.empty())
    {
        // Existing refers to this entry and must not be used after the erase.
        ListItemsByHandle.erase(Found);
    }
    SetDisplayingAnyItems(CountRealItems() > 0);
}

// The names are seen from the grid: NewHandle is the item coming back to it, OldHandle the one
// leaving it. The slot event therefore passes the previously equipped item first. An invalid
// handle on either side, as with an empty slot, simply has no effect.
void UTiledInventoryView::HandleItemReplaced(FItemHandle NewHandle, FItemHandle OldHandle)
{
    {
        FSelectionScope Scope(*this);
        HandleItemLostOrChanged(OldHandle);
        // The tile view still has the list from before the change, as the scope hands over the new
        // one at its end. If the tile at index 4 was equipped, the returning item is inserted at 4
        // and the scope selects it there.
        const int32 InsertAt = HasFocusedDescendants() && InventoryTileView ? InventoryTileView->GetSelectedIndex() : INDEX_NONE;
        HandleItemGained(NewHandle, InsertAt);
    }
    // Runs after the scope so that every displayed tile, not just the two swapped ones, can renew
    // its equipped state.
    for (UInventoryUIListItem* ListItem : DisplayedItemList)
    {
        ListItem->OnEquipmentUpdated.Broadcast();
    }
    OnInventoryUpdated.Broadcast();
}

void UTiledInventoryView::HandleSelectionChanged(UObject* Selected)
{
    auto* ListItem = Cast<UInventoryUIListItem>(Selected);
    FItemTileInfo Info;
    Info.ListItem = ListItem;
    // Padding cells can be selected too. They are reported with their list item but an invalid
    // handle, and a cleared selection has neither.
    Info.ItemHandle = ListItem && ListItem->Type == EInventoryListItemType::Item ? ListItem->ItemHandle : InvalidItemHandle;
    OnTileInteracted.Broadcast(EInventoryTileInteractionType::Selection, Info);
}

UItemBaseDataAsset* UInventoryUIListItem::GetItemAsset(const UObject* InWorldContextObject) const
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(InWorldContextObject);
    return Inventories && Type == EInventoryListItemType::Item ? Inventories->GetAssetForItem(ItemHandle) : nullptr;
}

// Gives the price of the whole tile: unit price times quantity for a stackable item, the unit
// price for others. The vendor view uses the buy cost, every other view the sell cost.
int32 UInventoryUIListItem::GetDisplayedPrice() const
{
    const UTiledInventoryView* View = ParentInventoryView.Get();
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(View);
    uint8 Level = 0;
    const UItemBaseDataAsset* Item = Inventories ? Inventories->GetAssetForItem(ItemHandle, Level) : nullptr;
    if (!Item)
    {
        return 0;
    }
    const UInventoryComponent* Target = View->TargetInventoryComponent;
    const int32 UnitPrice = View->InventoryViewType == EInventoryViewType::ShopVendor ? Item->GetBuyCost(Target, Level) : Item->GetSellCost(Target, Level);
    if (!InventoryViewHasProperty(*Item, EItemProperty::IsStackable))
    {
        return UnitPrice;
    }
    // For example, 50,000 pieces at 50,000 each make 2,500,000,000, which fits the 64-bit product
    // but is shown as 2,147,483,647.
    const int32 Quantity = Target ? Target->GetItemQuantity(ItemHandle, false) : 0;
    // A stack worth more than a 32-bit price shows the largest one rather than a wrapped, negative price.
    return static_cast<int32>(std::clamp<int64>(int64(UnitPrice) * Quantity, INT32_MIN, INT32_MAX));
}
