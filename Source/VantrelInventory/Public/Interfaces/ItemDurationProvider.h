#pragma once
// Implemented by the item kinds whose use applies timed effects: how long the longest of them lasts.
#include "InventoryTypes.h"
#include "VantrelStatsBlueprintFunctionLibrary.h"
#include "Object/Object.h"

class UInventoryComponent;

class UItemDurationProvider : public UInterface
{
    QS_CLASS(UItemDurationProvider, UInterface)
};

class IItemDurationProvider
{
    QS_INTERFACE(UItemDurationProvider)
public:
    virtual ~IItemDurationProvider() = default;
    virtual FEffectDurationData GetItemEffectDuration(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const = 0;
};
