#pragma once
// The equipment of an NPC that carries no inventory and fights with its fists: its enemy configuration is its NPC
// combat component's, and its primary inventory slot holds that configuration's right-hand fist weapon, which the
// agent draws as its weapon. Named by an AI definition's AIStubEquipmentProxyClass.
#include "VantrelAIStubEquipmentProxy.h"

class UQuillstoneFistfighterEquipmentProxy : public UVantrelAIStubEquipmentProxy
{
    QS_CLASS(UQuillstoneFistfighterEquipmentProxy, UVantrelAIStubEquipmentProxy)
public:
    // The right-hand fist weapon for the primary slot; none for another slot or without a configuration or weapon.
    UClass* BP_GetInventoryWeaponClass(const FGameplayTag& InventorySlotAlias) const override;
    // The pawn's NPC combat component's; none without a pawn or component.
    UEnemyConfig* GetEnemyConfig() const override;
};
