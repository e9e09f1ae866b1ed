#pragma once
// The inventory of a character or container. Declared with the operations the game's framework uses; the
// component itself is built with the inventory.
#include "InventoryTypes.h"
#include "Framework/ActorComponent.h"

class UInventoryComponent : public UActorComponent
{
    QS_CLASS(UInventoryComponent, UActorComponent)
public:
    // Empties the slot (bNotify: tell the listeners of equipment changes).
    virtual void CleanEquipmentSlot(EEquipmentSlotType Slot, bool bNotify) = 0;
    // Takes off what the slot holds, telling the listeners.
    virtual void UnequipSlot(EEquipmentSlotType Slot) = 0;
};
