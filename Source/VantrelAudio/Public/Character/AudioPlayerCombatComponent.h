#pragma once
// The player's combat sounds, which follow what the player carries. Declared for the player character; the sounds come with audio.
#include "Framework/ActorComponent.h"

class UInventoryComponent;

class UAudioPlayerCombatComponent : public UActorComponent
{
    QS_CLASS(UAudioPlayerCombatComponent, UActorComponent)
public:
    // The inventory whose weapons the sounds follow (none: no weapon sounds).
    void SetInventoryComponent(UInventoryComponent* Inventory) { InventoryComponent = Inventory; }
    UInventoryComponent* GetInventoryComponent() const { return InventoryComponent; }

private:
    UInventoryComponent* InventoryComponent = nullptr;
};
