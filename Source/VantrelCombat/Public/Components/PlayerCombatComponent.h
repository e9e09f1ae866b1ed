#pragma once
// The player's combat component. The player character creates it; the player's own combat (attack queue, lock-on,
// guard direction) comes with the player's combat. It is never run by the AI and is always alive as far as the
// base's rules go.
#include "Components/CombatComponentBase.h"

class UCombatAction;

class UPlayerCombatComponent : public UCombatComponentBase
{
    QS_CLASS(UPlayerCombatComponent, UCombatComponentBase)
public:
    UPlayerCombatComponent();

    bool UsesStubAI() const override { return false; }
    bool IsAlive() const override { return true; }
    UCombatAction* GetOmniBlockAction() const override { return OmniBlockAction; }
    bool IsUntargetable() const override;
    // Copies an NPC attacker's ticket settings from its enemy configuration (a refresh time drawn in its range).
    void FillTicketParameters(UCombatComponentBase* Attacker, FAttackTicketParameters& OutParameters) override;
    bool IsLeftPoseEnabled() const override;
    bool WantsRightPose() const override;
    TSubclassOf<UGameplayEffect> GetHealthDamageEffectClass() const override;
    void RefreshEquippedWeapons() override;
    void OnItemEquipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle) override;
    void OnItemUnequipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle) override;

    // Loads the human or vampire animation configurations (by "Player.IsVampire") and applies them; at once when
    // every class is already loaded.
    void LoadPlayerCombatAnimationConfigs();

    // The player's movement input, as the player controller hands it on each frame.
    virtual void OnForwardMovementAction(float InputValue) { ForwardMovementInput = InputValue; }
    virtual void OnRightMovementAction(float InputValue) { RightMovementInput = InputValue; }

    UCombatAction* OmniBlockAction = nullptr;
    ECombatModeType CurrentCombatMode = ECombatModeType::None;
    float ForwardMovementInput = 0.0f;
    float RightMovementInput = 0.0f;
    // The enemy the player is locked on to (its combat component), or none.
    TWeakObjectPtr<UCombatComponentBase> CurrentLockTarget;
    bool bCameraDetachedFromTarget = false;
    // The combat focus component's in-use flag (set by the focus component while the player plans abilities).
    bool bCombatFocusInUse = false;
    // The fair-random history of montage sections: by montage name the sections used since the last reset, and the
    // last section picked by a choice that avoids repeating it.
    std::map<FName, std::vector<uint8>> UsedMontageSections;
    int32 LastMontageSectionIndex = -1;

private:
    int32 AnimationConfigRequest = 0;
};
