#pragma once
// Implemented by item kinds whose effects change attributes: what the tooltips list for one instance.
#include "InventoryTypes.h"
#include "VantrelStatsBlueprintFunctionLibrary.h"
#include "Object/Object.h"

#include <vector>

class UInventoryComponent;

class UCustomItemStatProvider : public UInterface
{
    QS_CLASS(UCustomItemStatProvider, UInterface)
};

class ICustomItemStatProvider
{
    QS_INTERFACE(UCustomItemStatProvider)
public:
    virtual ~ICustomItemStatProvider() = default;
    // Appends the attribute changes the item's effects would make on the user; true when it added any.
    virtual bool CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                                  std::vector<FCustomAttributeModifier>& OutArray) const = 0;
};
