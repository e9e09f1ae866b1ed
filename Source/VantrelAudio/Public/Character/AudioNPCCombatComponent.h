#pragma once
// The combat sounds of an NPC, which follow what its inventory holds. Declared for the NPCs that create it; the
// sounds come with the audio.
#include "Framework/ActorComponent.h"

class UInventoryComponent;

class UAudioNPCCombatComponent : public UActorComponent
{
    QS_CLASS(UAudioNPCCombatComponent, UActorComponent)
public:
    // The inventory whose weapons and armour the sounds follow; the NPC's own, given at its construction.
    UInventoryComponent* InventoryComponent = nullptr;
};
