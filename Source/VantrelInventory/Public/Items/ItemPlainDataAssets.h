#pragma once
// The item kinds that are plain data: their constructors fix type, rarity, flags and weight; using them does nothing.
// The torch is the one usable utility: using it toggles its user's torch.
#include "Items/ItemBaseDataAsset.h"

#define QS_PLAIN_ITEM_KIND(Class, Parent)                                                                              \
    class Class : public Parent                                                                                        \
    {                                                                                                                  \
        QS_CLASS(Class, Parent)                                                                                        \
    public:                                                                                                            \
        Class();                                                                                                       \
    };

QS_PLAIN_ITEM_KIND(UItemQuestDataAsset, UItemBaseDataAsset)
QS_PLAIN_ITEM_KIND(UItemJunkDataAsset, UItemBaseDataAsset)
QS_PLAIN_ITEM_KIND(UItemCatalystDataAsset, UItemBaseDataAsset)
QS_PLAIN_ITEM_KIND(UItemKeyDataAsset, UItemBaseDataAsset)
QS_PLAIN_ITEM_KIND(UItemValuableDataAsset, UItemBaseDataAsset)
QS_PLAIN_ITEM_KIND(UItemSilverDataAsset, UItemBaseDataAsset)
QS_PLAIN_ITEM_KIND(UItemToothDataAsset, UItemBaseDataAsset)
QS_PLAIN_ITEM_KIND(UItemCurrencyDataAsset, UItemBaseDataAsset)
QS_PLAIN_ITEM_KIND(UItemUtilityDataAsset, UItemBaseDataAsset)

#undef QS_PLAIN_ITEM_KIND

class UItemTorchDataAsset : public UItemUtilityDataAsset
{
    QS_CLASS(UItemTorchDataAsset, UItemUtilityDataAsset)
public:
    UItemTorchDataAsset();
    // Tells the inventory's owner through its torch-user interface, when it has one.
    void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
};
