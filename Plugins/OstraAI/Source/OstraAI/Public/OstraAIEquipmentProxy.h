#pragma once
// What an AI agent's pawn holds in its weapon slots (named by character-slot tags), as the agent's equipment keeps it
// while the pawn lives. Declared with what combat's notifies ask of it; the equipment itself waits
// until the game AI exists.
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
class UClass;

class UOstraAIEquipmentProxy : public UObject
{
    QS_CLASS(UOstraAIEquipmentProxy, UObject)
public:
    // The class of the first weapon held in the slot; none for an empty slot.
    virtual UClass* GetWeaponClassInSlot(const FGameplayTag& Slot) const = 0;
    // Puts a weapon of the class in the slot in place of what it holds (none empties it).
    virtual void EquipWeaponInSlot(const FGameplayTag& Slot, UClass* WeaponClass) = 0;
    // Every weapon actor the proxy keeps.
    virtual std::vector<AActor*> GetWeaponActors() const = 0;
};
