#pragma once
// The player's combat component. The player character creates it; the player's own combat (attack queue, lock-on,
// guard direction) comes with the player's combat. It is never run by the AI and is always alive as far as the
// base's rules go.
#include "Components/CombatComponentBase.h"
#include "Core/ScriptDelegate.h"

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
    // Hands the ticket on, then turns the lock towards the new holder unless the hard lock is on, a finisher runs or
    // the player's own attack is in Startup or Active.
    void NotifyTicketGranted() override;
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
    // Locks on to the target (none clears the lock and the hard lock); a target that is not alive is refused.
    // Announces a real change through OnLockTargetChanged. The bindings to the target's events come with the
    // player's lock-on.
    void SetLockTarget(UCombatComponentBase* InTarget);
    bool IsHardLocked() const { return bHardLockOnTarget; }
    bool IsDuringFinisher() const { return bIsDuringFinisher; }
    bool bHardLockOnTarget = false;
    // A finisher of the player is in progress.
    bool bIsDuringFinisher = false;
    bool bCameraDetachedFromTarget = false;
    // The combat focus component's in-use flag (set by the focus component while the player plans abilities).
    bool bCombatFocusInUse = false;
    // --- what the player character and its combat HUD follow ---
    // The lock target changed (the new one, null when cleared); the hard lock was switched.
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnLockTargetChanged;
    TScriptMulticastDelegate<void(bool bWarningStarted, FName WeaponAttachSocket)> OnLockTargetAttackWarning;
    TScriptMulticastDelegate<void(UCombatComponentBase* Target)> OnWeakspotExploited;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnHelperStartedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnHelperPerformedAttack;
    // The helper the player should look at while it attacks (null: none).
    TScriptMulticastDelegate<void(UCombatComponentBase* TargetCC)> OnFocusOnHelperChanged;
    TScriptMulticastDelegate<void(bool bEnable)> OnHardLockTarget;
    // The player parried an attack of the attacker.
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerParriedAttack;
    TScriptMulticastDelegate<void()> OnCurrentlyAttackingHelperRemoved;
    TScriptMulticastDelegate<void()> OnCombatModeChanged;
    // The enemy whose health bar the HUD shows changed (null: none).
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnViewedHittableTargetChanged;
    // The helper attacking the player right now (its combat component), or none.
    TWeakObjectPtr<UCombatComponentBase> CurrentlyAttackingHelper;
    // The enemy whose health bar the HUD shows while the bar is switched on.
    UCombatComponentBase* CurrentViewedHittableTarget = nullptr;
    // Switches the tracking of the viewed hittable enemy on or off; switching it off forgets the enemy. The
    // tracking itself comes with the player's targeting.
    void SetViewedHittableEnemyBarVisible(bool bVisible);
    bool IsViewedHittableEnemyBarVisible() const { return bViewedHittableEnemyBarVisible; }
    // Kills by the player since the component was activated, and consecutive parries since the last hit taken.
    int32 KillCount = 0;
    int32 ParryCount = 0;
    // The player's movement while the component is active: the factor on its input scale, and the direction its
    // forward input moves along (the combat facing until the player's combat movement refines it).
    virtual float GetMovementInputFactor() const { return 1.0f; }
    virtual FVector GetMovementReferenceDirection() const { return GetCombatForwardDirection(); }
    // Returns the combat stance to rest (the player's character was hidden); nothing until the player's combat
    // modes fill it.
    virtual void ResetStance(bool bResetCombatMode, bool bResetWeapons) {}

    // The fair-random history of montage sections: by montage name the sections used since the last reset, and the
    // last section picked by a choice that avoids repeating it.
    std::map<FName, std::vector<uint8>> UsedMontageSections;
    int32 LastMontageSectionIndex = -1;

private:
    int32 AnimationConfigRequest = 0;
    bool bViewedHittableEnemyBarVisible = false;
};
