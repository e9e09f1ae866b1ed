#pragma once
// The inventory service. Declared with the operations the game's framework uses; the service itself is
// built with the inventory.
#include "InventoryTypes.h"
#include "Framework/Subsystems.h"

class UInventorySubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UInventorySubsystem, UGameInstanceSubsystem)
public:
    // The inventories stored for NPC stubs while they are not spawned, by stub identifier.
    virtual bool HasStoredInventory(uint32 StubId) const = 0;
    virtual int32 GetNumLoadouts(uint32 StubId) const = 0;
    virtual int32 GetCurrentLoadoutIndex(uint32 StubId) const = 0;
    virtual bool IsSlotOccupied(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot) const = 0;
    // Writes an item index into a slot of a loadout: -1 empty, -2 cleaned for an appearance.
    virtual void SetSlotItemIndex(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot, int32 ItemIndex) = 0;
};
