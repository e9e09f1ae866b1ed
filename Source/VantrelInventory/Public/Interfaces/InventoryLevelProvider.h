#pragma once
// Implemented by the actors that own inventories: the levels their inventory, loot and region have. An actor
// that does not implement it answers 0.
#include "Object/Object.h"

QS_ENUM(EInventoryType, uint8, Regular = 0, Store = 1)

class UInventoryLevelProvider : public UInterface
{
    QS_CLASS(UInventoryLevelProvider, UInterface)
};

class IInventoryLevelProvider
{
    QS_INTERFACE(UInventoryLevelProvider)
public:
    virtual ~IInventoryLevelProvider() = default;
    virtual int32 GetInventoryLevel() const { return 0; }
    virtual int32 GetLootBaseLevel(EInventoryType InventoryType) const { return 0; }
    virtual int32 GetRegionLevel() const { return 0; }

    // The object's answers, 0 when it does not implement the interface.
    static int32 InventoryLevelOf(const UObject* Object);
};
