#pragma once
// The item grid of the inventory screens: which stacks of the shown inventory pass the chosen filter, and the
// price a tile shows. Tiles, sorting and selection belong to the screens built on it.
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"
#include "UI/UserWidget.h"

#include <set>

class UInventoryComponent;
class UPaperSprite;

QS_ENUM(EInventoryViewType, uint8, Default = 0, UpgradePanel = 1, ShopPlayer = 2, ShopVendor = 3)
QS_ENUM(EItemSortMode, uint8, New = 0, Name = 1, Value = 2, Weight = 3, Rarity = 4)
QS_ENUM(EInventoryListItemType, uint8, EmptyPadding = 0, Item = 1)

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

class UTiledInventoryView : public UUserWidget
{
    QS_CLASS(UTiledInventoryView, UUserWidget)
public:
    UInventoryComponent* TargetInventoryComponent = nullptr;
    EInventoryViewType InventoryViewType = EInventoryViewType::Default;
    EItemSortMode ItemSortMode = EItemSortMode::New;

    void SetItemFilter(const FItemFilterTypeRow& InFilterType) { ItemFilter = InFilterType; }
    const FItemFilterTypeRow& GetItemFilter() const { return ItemFilter; }

    bool AcceptsItemType(EItemType ItemType) const;
    bool AcceptsEquipmentSlot(EEquipmentSlotType Slot) const;
    // Whether a stack added to or removed from the shown inventory belongs in the list; false outside the
    // widget's life.
    bool PassesItemFilter(FItemHandle Handle) const;

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    FItemFilterTypeRow ItemFilter;
    bool bLive = false;
};

class UInventoryUIListItem : public UObject
{
    QS_CLASS(UInventoryUIListItem, UObject)
public:
    EInventoryListItemType Type = EInventoryListItemType::Item;
    TWeakObjectPtr<UTiledInventoryView> ParentInventoryView;
    FItemHandle ItemHandle = InvalidItemHandle;
    int32 ItemInstanceIdx = 0;

    // What the player pays (a merchant's side) or would be paid (any other view), for the whole stack when the
    // item stacks; also the key of the Value sort.
    int32 GetDisplayedPrice() const;
};
