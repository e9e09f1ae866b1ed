#pragma once
// Every item grid of the game (the player's inventory, both sides of a shop, the upgrade panel, the halves of the
// double inventory): the list items of one inventory, filtered, sorted and padded to whole rows of six (at least
// six rows) in its tile view. A full refresh runs once on the next tick however many were asked for and reuses the
// list items and padding cells it made before, so it allocates nothing once they exist; a change of one item
// updates its tiles in place, adds or removes only the tiles that changed, keeps the selection and does not re-sort
// (the next full refresh does). Game thread only.
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"
#include "UI/UserWidget.h"

#include <array>
#include <set>
#include <unordered_map>
#include <vector>

class UInventoryComponent;
class UInventorySubsystem;
class UInventoryTileView;
class UInventoryUIListItem;
class UItemBaseDataAsset;
class UPaperSprite;

QS_ENUM(EInventoryViewType, uint8, Default = 0, UpgradePanel = 1, ShopPlayer = 2, ShopVendor = 3)
QS_ENUM(EItemSortMode, uint8, New = 0, Name = 1, Value = 2, Weight = 3, Rarity = 4)
QS_ENUM(EInventoryListItemType, uint8, EmptyPadding = 0, Item = 1)
QS_ENUM(EInventoryTileInteractionType, uint8, SingleClick = 0, DoubleClick = 1, Selection = 2)

// One filter of the inventory screens. An empty type set shows nothing (None in it shows every type); an empty slot
// set shows every garment slot.
struct FItemFilterTypeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FItemFilterTypeRow, FTableRowBase)
    FText FilterName;
    TSoftObjectPtr<UPaperSprite> FilterIconSprite;
    std::set<EItemType> FilteredItemTypes;
    std::set<EEquipmentSlotType> FilteredEquipmentSlotTypes;
};

// What a tile event names: the item (InvalidItemHandle when a selection became empty) and its list item.
struct FItemTileInfo
{
    FItemHandle ItemHandle = InvalidItemHandle;
    UInventoryUIListItem* ListItem = nullptr;
};

// What a displayed item sorts by, read once per refresh: the mode's key (lower first), a second key, the name (for
// the Name and New modes), the place in the acquisition order, and the handle and copy that make the order total.
struct FInventoryGridSortKey
{
    double Primary = 0.0;
    double Secondary = 0.0;
    const FString* Name = nullptr;
    int32 Acquired = 0;
    FItemHandle Handle = InvalidItemHandle;
    int32 Instance = 0;
};

class UTiledInventoryView : public UUserWidget
{
    QS_CLASS(UTiledInventoryView, UUserWidget)
public:
    // The grid's cells are this many a row, and at least this many rows are shown.
    static constexpr int32 GridColumns = 6;
    static constexpr int32 MinimumCells = 36;

    UInventoryTileView* InventoryTileView = nullptr;
    UInventoryComponent* TargetInventoryComponent = nullptr;
    EInventoryViewType InventoryViewType = EInventoryViewType::Default;
    EItemSortMode ItemSortMode = EItemSortMode::New;

    // Whether the grid now shows real items or only empty cells.
    TMulticastDelegate<void(bool bIsDisplayingAnyItems)> OnDisplayingAnyItemsChanged;
    TMulticastDelegate<void(const FItemFilterTypeRow& InFilterType)> OnItemFilterChanged;
    // After any change of the list, and after a full refresh.
    TMulticastDelegate<void()> OnInventoryUpdated;
    TMulticastDelegate<void()> OnDisplayUpdated;
    TMulticastDelegate<void(EInventoryTileInteractionType InteractionType, const FItemTileInfo& TileInfo)> OnTileInteracted;

    // Every list item made from the inventory, in the inventory's stack order; and those the tile view shows, filtered,
    // sorted and followed by the padding cells.
    const std::vector<UInventoryUIListItem*>& GetInventoryItemList() const { return InventoryItemList; }
    const std::vector<UInventoryUIListItem*>& GetDisplayedItemList() const { return DisplayedItemList; }

    // Shows another inventory (null shows none); the button group is the designer's.
    void Setup(UInventoryComponent* InInventoryComponent, UObject* InButtonGroup = nullptr);
    // Stores the filter, asks for a refresh and tells the listeners.
    void SetItemFilter(const FItemFilterTypeRow& InFilterType);
    const FItemFilterTypeRow& GetItemFilter() const { return ItemFilter; }
    // An object implementing IInventoryListItemFilterHandler (anything else, or null, lists every item); the list is
    // rebuilt and refreshed at once.
    void SetItemFilterHandler(UObject* Handler);
    void SetSortingMode(EItemSortMode InSortMode);
    // Remembers the tile view's selection for the next change of the inventory (another screen is about to take focus).
    void StoreSelectedIndex();
    void ClearSelectedIndex() { StoredSelectedIndex = INDEX_NONE; }
    void SelectFirstItemIfPresent();
    bool IsDisplayingAnyActualItems() const { return bIsDisplayingAnyActualItems; }
    // Asks for a full refresh on the next tick (at once outside a world).
    void RequestRefresh();
    bool IsRefreshPending() const { return bRefreshPending; }
    // The full refresh, now.
    void RefreshDisplayedItems();

    bool AcceptsItemType(EItemType ItemType) const;
    bool AcceptsEquipmentSlot(EEquipmentSlotType Slot) const;
    // Whether a stack added to or removed from the shown inventory belongs in the list; false outside the
    // widget's life.
    bool PassesItemFilter(FItemHandle Handle) const;
    // How many tiles the handle wants: the held count (one for a stack), less the copies equipped where this view
    // withholds them (any loadout on the player's side of a shop, the current loadout elsewhere; none in the upgrade
    // panel).
    int32 GetWantedTileCount(FItemHandle Handle) const;

    // The New sort's groups: 0 for what is equipped or read, 1 for what is used up, 2 for the rest.
    static int32 GetNewSortCategory(EItemType Type);
    // A total order: the mode's keys, then the acquisition order (older first), so equal keys never swap between
    // refreshes.
    static bool SortsBefore(EItemSortMode Mode, const FInventoryGridSortKey& A, const FInventoryGridSortKey& B);

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;
    void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
    struct FSortEntry
    {
        FInventoryGridSortKey Key;
        UInventoryUIListItem* Item = nullptr;
    };
    // The incremental updates keep the selection where it was and the padding at the end.
    class FSelectionScope;

    void BindInventory();
    void UnbindInventory();
    void RebuildItemList();
    UInventoryUIListItem* MakeListItem(FItemHandle Handle, UItemBaseDataAsset& Item, uint8 Level, int32 Instance);
    // The full refresh's filter, with the type test of each type worked out beforehand.
    bool PassesDisplayFilter(const UItemBaseDataAsset& Item, FItemHandle Handle, UInventorySubsystem& Inventories,
                             const std::array<bool, size_t(EItemType::MAX)>& TypeShown) const;
    FSortEntry MakeSortEntry(UInventoryUIListItem& ListItem, const UItemBaseDataAsset& Item) const;
    void AppendPadding();
    void RemovePadding();
    void SetDisplayingAnyItems(bool bDisplaying);
    int32 CountRealItems() const;
    void SelectDisplayedIndex(int32 Index);
    void ShowDisplayedList();

    void HandleItemGained(FItemHandle Handle, int32 InsertAt = INDEX_NONE);
    void HandleItemLostOrChanged(FItemHandle Handle);
    void HandleItemReplaced(FItemHandle NewHandle, FItemHandle OldHandle);
    void HandleSelectionChanged(UObject* Selected);

    FItemFilterTypeRow ItemFilter;
    TWeakObjectPtr<UObject> FilterHandler;
    std::vector<UInventoryUIListItem*> InventoryItemList;
    std::vector<UInventoryUIListItem*> DisplayedItemList;
    std::unordered_map<FItemHandle, std::vector<UInventoryUIListItem*>> ListItemsByHandle;
    // Padding cells made so far, reused by every refresh.
    std::vector<UInventoryUIListItem*> PaddingPool;
    // Scratch of the full refresh, kept for its capacity.
    std::vector<FSortEntry> SortScratch;
    std::vector<int32> AcquiredRankScratch;
    std::vector<int32> QuantityScratch;
    std::vector<UObject*> TileScratch;
    int32 StoredSelectedIndex = INDEX_NONE;
    bool bLive = false;
    bool bRefreshPending = false;
    bool bIsDisplayingAnyActualItems = false;
    UInventoryComponent* BoundInventory = nullptr;
    FDelegateHandle ItemAddedHandle;
    FDelegateHandle ItemRemovedHandle;
    FDelegateHandle ItemUsedHandle;
    FDelegateHandle EquipmentChangedHandle;
    FDelegateHandle LoadoutChangedHandle;
    FDelegateHandle SelectionHandle;
};

class UInventoryUIListItem : public UObject
{
    QS_CLASS(UInventoryUIListItem, UObject)
public:
    EInventoryListItemType Type = EInventoryListItemType::Item;
    TWeakObjectPtr<UTiledInventoryView> ParentInventoryView;
    FItemHandle ItemHandle = InvalidItemHandle;
    // Which copy of a non-stackable item the tile stands for (0, 1, ...); 0 for a stack.
    int32 ItemInstanceIdx = 0;

    // The item's data changed while its tile stayed.
    TMulticastDelegate<void()> OnItemUpdated;
    // The equipment of the inventory changed.
    TMulticastDelegate<void()> OnEquipmentUpdated;
    // Raised by the screens when the item was used.
    TMulticastDelegate<void(bool bSuccess)> OnItemUsed;

    // What the player pays (a merchant's side) or would be paid (any other view), for the whole stack when the
    // item stacks; also the key of the Value sort.
    int32 GetDisplayedPrice() const;
    // The item's data; null for padding or a handle the inventory service does not know.
    UItemBaseDataAsset* GetItemAsset(const UObject* InWorldContextObject) const;

private:
    friend class UTiledInventoryView;
    // Read when the list item is made: the item's data, level and name as it sorts.
    TWeakObjectPtr<UItemBaseDataAsset> CachedAsset;
    uint8 CachedLevel = 0;
    FString SortName;
};
