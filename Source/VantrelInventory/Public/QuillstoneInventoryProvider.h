#pragma once
// Answered by actors that carry an inventory (characters): the component that holds it.
#include "Object/Object.h"

class UInventoryComponent;

class UQuillstoneInventoryProvider : public UInterface
{
    QS_CLASS(UQuillstoneInventoryProvider, UInterface)
};

class IQuillstoneInventoryProvider
{
    QS_INTERFACE(UQuillstoneInventoryProvider)
public:
    virtual ~IQuillstoneInventoryProvider() = default;
    // None while the actor has no inventory.
    virtual UInventoryComponent* GetInventoryComponentInterface() const = 0;
};
