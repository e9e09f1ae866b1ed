#pragma once
// The seam between an AI agent and whatever equips weapons on its pawn: the agent asks which weapon class stands
// behind an inventory slot alias, equips a class into a character slot alias and unequips everything. Slot aliases
// are gameplay tags ("OstraAI.InventorySlotAlias.Primary", "OstraAI.CharacterSlotAlias.Primary"). This base answers
// nothing and does nothing; the game's proxy does the work. One proxy per initialisation of an agent, its outer the
// agent. Game thread only.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
class UClass;
class UOstraAIStub;

class UOstraAIStubEquipmentProxy : public UObject
{
    QS_CLASS(UOstraAIStubEquipmentProxy, UObject)
public:
    // Called when the agent lets the proxy go.
    virtual void DeinitializeLogic() {}
    // Keeps the outer as the proxy's agent when it is one, else none.
    virtual void InitializeLogic();
    virtual void BP_EquipWeaponClass(const FGameplayTag& CharacterSlot, UClass* WeaponClass) {}
    virtual void BP_EquipInventoryWeapon(const FGameplayTag& CharacterSlot, const FGameplayTag& InventorySlot) {}
    virtual void BP_EquipWeaponClassInAllSlots(UClass* WeaponClass) {}
    virtual void BP_UnequipWeapon(const FGameplayTag& CharacterSlot) {}
    // The attack's hitboxes switch on (bEnable) for the attacking slot, or off for it, and with bAll off for every
    // weapon held: the combat service's hit window opens, closes, or is cut short.
    virtual void SetAttackHitboxesEnabled(bool bEnable, bool bAll) {}
    // Every weapon actor the proxy holds on the pawn.
    virtual std::vector<AActor*> GetWeaponActors() const { return {}; }
    virtual void BP_UnequipAllWeapons() {}
    // The weapon the agent fights with when it has none to draw, by default and per tag; kept by the game's proxy.
    virtual void SetDefaultUnarmedWeapon(UClass* WeaponClass) {}
    virtual void SetUnarmedWeaponOverride(const FGameplayTag& Tag, UClass* WeaponClass) {}
    // The weapon class that the inventory slot alias holds; none here.
    virtual UClass* BP_GetInventoryWeaponClass(const FGameplayTag& InventorySlot) const { return nullptr; }
    // The character slots the item source ("OstraAI.ItemSource...") gives weapons for; empty here.
    virtual std::vector<FGameplayTag> BP_GetItemSourceSlotsArray(const FGameplayTag& ItemSource) const { return {}; }
    // The weapon class the item source gives for the slot; none here.
    virtual UClass* BP_GetWeaponClass(const FGameplayTag& ItemSource, const FGameplayTag& Slot) const { return nullptr; }
    // The class of the weapon held in the character slot alias (its first socket's); none for an empty slot.
    virtual UClass* GetEquippedWeaponClass(const FGameplayTag& CharacterSlot) const { return nullptr; }

    // The agent that InitializeLogic kept; none before it, or when the outer is not an agent.
    UOstraAIStub* GetAIStub() const { return AIStub.Get(); }

private:
    TWeakObjectPtr<UOstraAIStub> AIStub;
};
