#include "UI/TiledInventoryView.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemClothingDataAsset.h"
#include "Content/PaperSprite.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cstdint>

QS_IMPLEMENT_STRUCT(FItemFilterTypeRow, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, FilterName);
    QS_PROPERTY(S, FilterIconSprite);
    QS_PROPERTY(S, FilteredItemTypes);
    QS_PROPERTY(S, FilteredEquipmentSlotTypes);
})
QS_IMPLEMENT_CLASS(UTiledInventoryView, "VantrelInventory", [](auto& C) {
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

namespace
{
bool HasProperty(const UItemBaseDataAsset& Item, EItemProperty Property)
{
    return (Item.ItemProperties & static_cast<uint8>(Property)) != 0;
}
} // namespace

void UTiledInventoryView::NativeConstruct()
{
    bLive = true;
}

void UTiledInventoryView::NativeDestruct()
{
    bLive = false;
}

bool UTiledInventoryView::AcceptsItemType(EItemType ItemType) const
{
    if (ItemType == EItemType::Currency || ItemFilter.FilteredItemTypes.empty())
    {
        return false;
    }
    return ItemFilter.FilteredItemTypes.contains(ItemType) || ItemFilter.FilteredItemTypes.contains(EItemType::None);
}

bool UTiledInventoryView::AcceptsEquipmentSlot(EEquipmentSlotType Slot) const
{
    return ItemFilter.FilteredEquipmentSlotTypes.empty() || ItemFilter.FilteredEquipmentSlotTypes.contains(Slot);
}

bool UTiledInventoryView::PassesItemFilter(FItemHandle Handle) const
{
    UInventorySubsystem* Inventories = bLive ? UInventorySubsystem::Get(this) : nullptr;
    const UItemBaseDataAsset* Item = Inventories ? Inventories->GetAssetForItem(Handle) : nullptr;
    if (!Item || HasProperty(*Item, EItemProperty::IsFake) || Item->ItemType == EItemType::Currency)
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
    if (!HasProperty(*Item, EItemProperty::IsStackable))
    {
        return UnitPrice;
    }
    const int32 Quantity = Target ? Target->GetItemQuantity(ItemHandle, false) : 0;
    // A stack worth more than a 32-bit price shows the largest one rather than a wrapped, negative price.
    return static_cast<int32>(std::clamp<int64>(int64(UnitPrice) * Quantity, INT32_MIN, INT32_MAX));
}
