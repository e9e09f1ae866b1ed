#pragma once
// An action-point prop that shows the character's own equipped weapon: for the stretch of the state the weapon is in
// the character's hand ("Combat.WeaponInHand", one count from begin to end), and the prop shows the static mesh of
// the weapon the character's inventory holds in EqSlot. Game thread only.
#include "InventoryTypes.h"
#include "PropAnimNotify.h"

class UAnimNotify_ActionPointInventoryWeapon : public UPropAnimNotify
{
    QS_CLASS(UAnimNotify_ActionPointInventoryWeapon, UPropAnimNotify)
public:
    EEquipmentSlotType EqSlot = EEquipmentSlotType::Weapon;

    // The equipped weapon's static mesh; null when the slot holds no weapon (the prop's own mesh then shows).
    UStaticMesh* GetOverrideMesh(USkeletalMeshComponent* MeshComp) const override;
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration, const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
