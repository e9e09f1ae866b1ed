#pragma once
// The player's combat component. The player character creates it. On top of the base it keeps the player's lock-on
// target and the enemies around the player, the combat mode and stance, the attack queue and combos, the guard that
// follows the stick, and the player-only events that HUD, audio, camera, experience and abilities listen to. It is
// never run by the AI and is always alive as far as the base's rules go.
//
// One class over four source files: PlayerCombatComponent.cpp (data, set-up, modes, stance, combat start and end,
// the per-frame update), PlayerCombatAttack.cpp (queue, combos, attack choice, finishers), PlayerCombatLockOn.cpp
// (lock-on and the viewed enemy) and PlayerCombatDefense.cpp (guard, defence choice, hit results, action slots).
#include "Components/CombatComponentBase.h"
#include "Core/ScriptDelegate.h"

#include <unordered_map>

class UCombatAction;
class UCombatFocusComponent;
class UFeedbackBehavior;
class UNPCCombatComponent;
class UVantrelFocusConfig;
struct FOstraAIEvent;

// An attack the player asked for and that waits for the component to allow it.
struct FQueuedAttack
{
    // World time in seconds at which the attack was queued; 0: nothing is queued.
    double Time = 0.0;
    // The direction chosen when the input arrived (None: the stick was neutral).
    EWeaponSwingDirection Direction = EWeaponSwingDirection::None;
    FGameplayTagContainer GameplayTags;
};

class UPlayerCombatComponent : public UCombatComponentBase
{
    QS_CLASS(UPlayerCombatComponent, UCombatComponentBase)
public:
    UPlayerCombatComponent();

    // ==== core ====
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

    // Recomputes the combat mode from the stance and the form (the target is not read).
    void UpdateCombatMode(UCombatComponentBase* InTarget = nullptr);
    // The combat subsystem reports a fight (false without the subsystem).
    virtual bool IsCombatActive() const;

    std::map<ESpecialAttackType, UCombatAction*> SpecialDefenseActions;
    UCombatAction* OmniBlockAction = nullptr;
    ECombatModeType CurrentCombatMode = ECombatModeType::None;
    // The combat focus component's in-use flag (set by the focus component while the player plans abilities).
    bool bCombatFocusInUse = false;
    // Set by the combat end, cleared when the component is activated or deactivated.
    bool bCombatEnded = false;
    // The owner carries "Character.IsInCombat" (the auto-unequip flag).
    bool bIsInCombatTag = false;
    bool bCameraDetachedFromTarget = false;
    // A finisher of the player is in progress.
    bool bIsDuringFinisher = false;
    bool IsDuringFinisher() const { return bIsDuringFinisher; }

    // The lock target changed (the new one, null when cleared).
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnLockTargetChanged;
    // The helper the player should look at while it attacks (null: none).
    TScriptMulticastDelegate<void(UCombatComponentBase* TargetCC)> OnFocusOnHelperChanged;
    // The enemy whose health bar the HUD shows changed (null: none).
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnViewedHittableTargetChanged;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnLockTargetStartedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnLockTargetPerformedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnHelperStartedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnHelperPerformedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnEnemyStartedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnEnemyPerformedAttack;
    TScriptMulticastDelegate<void(bool bWarningStarted, FName WeaponAttachSocket)> OnLockTargetAttackWarning;
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnEnemyWeakspotChanged;
    TScriptMulticastDelegate<void(UCombatComponentBase* Target)> OnWeakspotExploited;
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnParryWindowOpened;
    TScriptMulticastDelegate<void()> OnFinisherSyncStarted;
    TScriptMulticastDelegate<void()> OnFinisherSyncEnded;
    TScriptMulticastDelegate<void()> OnCombatModeChanged;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerDealtCriticalDamage;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerRiposteHitDealt;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerLandedSuccessfulAttack;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerLandedAttackInRiposteWindow;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerAppliedBleeding;
    // The player parried, blocked or omni-blocked an attack of the attacker.
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerParriedAttack;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerBlockedAttack;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerOmniBlockedAttack;
    TScriptMulticastDelegate<void(AActor* Target, const FVector& ImpactPoint)> OnPlayerWeaponCollidedWithOpponentForAbility;
    TScriptMulticastDelegate<void(AActor* Victim, AActor* Killer)> OnCharacterKilledByPlayer;
    TScriptMulticastDelegate<void(bool bEnable)> OnHardLockTarget;
    TScriptMulticastDelegate<void()> OnCurrentlyAttackingHelperRemoved;

    // The helper and the enemy attacking the player right now (their combat components), or none.
    TWeakObjectPtr<UCombatComponentBase> CurrentlyAttackingHelper;
    TWeakObjectPtr<UCombatComponentBase> CurrentlyAttackingEnemy;
    // The victim of the running finisher.
    TWeakObjectPtr<AActor> OpponentBeingKilledByFinisher;
    // The enemy the player is locked on to (its combat component), or none.
    TWeakObjectPtr<UCombatComponentBase> CurrentLockTarget;
    // The enemy whose health bar the HUD shows while the bar is switched on.
    UCombatComponentBase* CurrentViewedHittableTarget = nullptr;
    // The main enemy of the fight.
    TWeakObjectPtr<UNPCCombatComponent> MainEnemy;
    bool bHardLockOnTarget = false;
    bool IsHardLocked() const { return bHardLockOnTarget; }

    // The gamepad-vibration rows of the player's combat events, and the assets played without a row.
    FName AttackEffectName, CriticalAttackEffectName, JumpAttackEffectName, RiposteAttackEffectName, TakeHitEffectName, BlockEffectName,
        ParryEffectName, OmniBlockEffectName, TakeCustomStunEffectName;
    UFeedbackBehavior* AttackEffect = nullptr;
    UFeedbackBehavior* CriticalAttackEffect = nullptr;
    UFeedbackBehavior* JumpAttackEffect = nullptr;
    UFeedbackBehavior* RiposteAttackEffect = nullptr;
    UFeedbackBehavior* TakeHitEffect = nullptr;
    UFeedbackBehavior* BlockEffect = nullptr;
    UFeedbackBehavior* ParryEffect = nullptr;
    UFeedbackBehavior* OmniBlockEffect = nullptr;
    UFeedbackBehavior* TakeCustomStunEffect = nullptr;

    // Enemies whose attack warning is shown.
    std::vector<UCombatComponentBase*> WarnedEnemies;
    // NPCs aggressive towards the player.
    std::vector<TWeakObjectPtr<UNPCCombatComponent>> AggressiveTowardsPlayer;
    // Enemies hit by the current attack: lock-on candidates once it is over.
    std::vector<TWeakObjectPtr<UNPCCombatComponent>> PotentialNewTargets;
    // How often each finisher was played.
    std::map<FGameplayTag, int32> PlayedFinishers;
    // Enemy attacks aimed at the player that started and were not yet performed, with their start time (world s).
    std::unordered_map<TWeakObjectPtr<UCombatComponentBase>, double> CurrentAttacksOnMe;
    // The focus-abilities configuration (set in BeginPlay).
    UVantrelFocusConfig* FocusConfig = nullptr;
    // The last action that hit the player.
    UCombatAction* LastReceivedAttack = nullptr;
    // The owner's combat focus component.
    TWeakObjectPtr<UCombatFocusComponent> CombatFocusComponent;
    // Kills by the player since the component was activated, and consecutive parries since the last hit taken.
    int32 KillCount = 0;
    int32 ParryCount = 0;

    // The player's movement while the component is active: the factor on its input scale, and the direction its
    // forward input moves along (the combat facing until the player's combat movement refines it).
    virtual float GetMovementInputFactor() const { return 1.0f; }
    virtual FVector GetMovementReferenceDirection() const { return GetCombatForwardDirection(); }
    // Returns the combat stance to rest (the player's character was hidden).
    virtual void ResetStance(bool bResetCombatMode, bool bResetWeapons) {}

    // The fair-random history of montage sections: by montage name the sections used since the last reset, and the
    // last section picked by a choice that avoids repeating it.
    std::map<FName, std::vector<uint8>> UsedMontageSections;
    int32 LastMontageSectionIndex = -1;
    // ==== end core ====

    // ==== attack ====
    // The attack waiting to be performed.
    FQueuedAttack QueuedAttack;
    // Empties the queued attack (time 0, no direction, no tags).
    void ResetQueuedAttack();
    // Queues an attack with these tags; true when queued.
    bool QueueAttack(const FGameplayTagContainer& AdditionalTags);
    // Performs the queued attack now (the update calls it when the attack may start).
    void DequeueAndPerformAttack();
    // Ends a running finisher once its end has come (the update's step).
    void UpdateFinisher(float DeltaTime);
    // Ends the running finisher at once (deactivation).
    void EndFinisher();
    // Tells every enemy in the attack-warning range that the player's attack started.
    void WarnEnemiesInRange();
    // Tells the warned enemies that the warning is over and forgets them.
    void ReleaseWarnedEnemies();
    // Puts combos on cooldown (combat start, a combo ender).
    void ApplyComboCooldownEffect();
    // Closes the combo window (the player was hit).
    void CloseComboWindow();
    // ==== end attack ====

    // ==== lock ====
    // Locks on to the target (none clears the lock and the hard lock); a target that is not alive is refused.
    // Announces a real change through OnLockTargetChanged.
    void SetLockTarget(UCombatComponentBase* InTarget);
    // Clears the lock; with user input not while the owner carries "Combat.DisablePlayerLockTargetChange".
    void ClearLockTarget(bool bUserInput);
    // Searches a new lock target on that side; true when one was set.
    bool SwitchLockTarget(ETargetChangeDirection Direction, float TargetingRange, bool bUserInput = false, bool bMouseInput = false,
                          bool bAllowActorsBehindTarget = false, bool bPrioritiseClosest = false, bool bSwitchHardLockMouseInput = false);
    // Hands the ticket on, then turns the lock towards the new holder unless the hard lock is on, a finisher runs or
    // the player's own attack is in Startup or Active.
    void NotifyTicketGranted() override;
    // Tells the lock target whether it is the player's marked target (the attack-notice flag).
    void MarkLockTarget();
    // The detached camera's search countdown (the update's step).
    void UpdateDetachedCameraSearch(float DeltaTime);
    // Switches the tracking of the viewed hittable enemy on or off; switching it off forgets the enemy.
    void SetViewedHittableEnemyBarVisible(bool bVisible);
    bool IsViewedHittableEnemyBarVisible() const { return bViewedHittableEnemyBarVisible; }
    // Set when an enemy starts an attack on the player, cleared when its ticket is taken away.
    bool bAttackNoticed = false;
    // ==== end lock ====

    // ==== defence ====
    // The player's movement input, as the player controller hands it on each frame; each refreshes the guard.
    virtual void OnForwardMovementAction(float InputValue);
    virtual void OnRightMovementAction(float InputValue);
    // The movement stick, -1 to 1 on each axis (the third axis only counts towards the dead zone).
    double ForwardMovementInput = 0.0;
    double RightMovementInput = 0.0;
    double UpMovementInput = 0.0;

    // --- guard ---
    // The guard follows the stick: a key or d-pad value of exactly ±1 gives a pure direction (the right axis first),
    // a tilt past the dead zone the direction of its angle, the dead zone None (the guard stays during an
    // auto-parry window). A direction the tags forbid becomes None.
    void UpdateGuardDirectionFromInput();
    // The guard of a stick angle in degrees (0 forward, positive to the right, ±180 back): Top below A − W, the
    // upper diagonal from A − W, the side from A, the lower diagonal within W of 180 − B, Bottom beyond (A, B and W
    // the configuration's top, bottom and diagonal angles). None without a configuration.
    EBlockingDirection GuardDirectionFromAngle(double AngleDegrees) const;
    // The guard changed from InBlockingDirection to BlockingDirection: announced, and while blocking a change
    // back to a direction taken up less than ParryInputCooldown ago locks parrying.
    void SetBlockingDirection(EBlockingDirection InBlockingDirection);
    bool ShouldAutoSelectBlockDirection() const;
    // The attacking enemy stands within 60° of the combat forward direction (horizontally).
    bool IsAttackerInFrontOfMe() const;
    bool IsParryLocked() const { return bParryLocked; }

    // --- base overrides ---
    void SetDesiredBlockState(bool bInWantsToBlock) override;
    // The guard comes down only once its direction is older than GuardReleaseDelay, or at once while time is
    // (nearly) stopped.
    bool ShouldStopBlocking() const override;
    bool CanParry() const override;
    float GetParryWindowMultiplier() const override;
    EDefenseType GetDefenseTypeForAttack(const FCombatNotifyData& AnimData, const FAttackData& AttackData) const override;
    // The action of SpecialDefenseActions for the type; for a directional block (None) without one, BlockAction.
    UCombatAction* GetSpecialDefenseAction(ESpecialAttackType Type) const override;
    float GetParryStaminaMultiplier(const UCombatAction* Action) const override;
    float GetParryStaminaBonus(const UCombatAction* Action) const override;
    // The control direction on the ground, turned towards the lock target (see the source) or the helper in focus.
    FVector GetCombatForwardDirection() const override;

    // --- events, hit results and action slots ---
    // 1 unless the configuration multiplies gains by the charged slots: then its multiplier for 0, 1, 2 or 3 and
    // more charged slots.
    float GetActionSlotGainMultiplier() const;
    // Applies the configuration's gain effect with "Effect.ActionSlotGain" = Amount.
    void ApplyActionSlotGain(float Amount);
    void GainActionSlotsForHeal(float HealGain);
    void GainActionSlotsFromOtherNPCsAttack(float Multiplier);
    void GainActionSlotsFromOtherNPCsDefence(bool bWasParrySuccessful, float Multiplier);
    // Sets the HitCounter attribute and the "Character.PerformedChainedHits" count to N.
    void SetHitCounter(int32 N);
    // The player's fight is audible: loudness 1, tag "Combat", at the player, no range limit.
    void ReportCombatNoise();
    void ShakeCamera();
    // A kind of dodge happened; the perfect dodge opens the riposte window.
    void OnDodge(FGameplayTag DodgeTag);
    // Plays the vibration row when named, else the asset; nothing without the vibration service.
    void Vibrate(FName RowName, UFeedbackBehavior* Asset) const;

    void ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response) override;
    EDefenseType ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable, float ParryWindow) override;
    void ReactToCustomStun(UAnimMontage* StunLoopMontage, UAnimMontage* StunEndMontage) override;
    void ResolveIncomingAttack(const FCombatNotifyData& NotifyData, TWeakObjectPtr<UCombatComponentBase> Target, const FVector& ImpactPoint) override;
    void HitCreature(AActor* OtherActor, const FVector& ImpactPoint) override;
    void NotifyIncomingAttack(UCombatComponentBase* Attacker, const FAttackData& Attack) override;
    // The attack of Attack's instigator on the player is over.
    void OnEnemyAttackPerformed(const FAttackData& Attack);
    void EnemyAttackWarning(UCombatComponentBase* Enemy, bool bWarningStarted, FName WeaponAttachSocket) override;
    void OnActiveAbilityHit(AActor* OtherActor, const FVector& ImpactPoint) override;
    bool IsCriticalHitAgainst(UCombatComponentBase* Target, const FGameplayTagContainer& Tags) const override;
    bool IsInstantKillAgainst(UCombatComponentBase* Target, const FGameplayTagContainer& Tags) const override;

    // The AI events the player follows (the NPCs' attack start and performance, defences, hits, weak spots).
    void OnNPCAttackEvent(const FOstraAIEvent& Event);
    void OnAttackDefendedEvent(const FOstraAIEvent& Event);
    void OnSuccessfulHitDealtEvent(const FOstraAIEvent& Event);
    // The killer is the player and the victim someone else.
    bool IsKillByPlayer(const UCombatComponentBase* Victim, const UCombatComponentBase* Killer) const;
    // The stamina a kill gives back: a share of the player's maximum, more for a sword or claws kill; 0 for a victim
    // without the character attributes.
    float GetStaminaRegenerationOnKill(const UCombatComponentBase* Victim) const;
    // The pending parry windows (the update's step).
    void UpdatePendingParryWindows();
    // After an attack: locks on to an aggressive enemy it hit, unless the lock target was among them.
    void LockOntoHitEnemy();
    void ResetHitCounter();
    // The combat subsystem's death events.
    void OnPreCharacterDeath(UCombatComponentBase* Victim, UCombatComponentBase* Killer);
    void OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer);
    // The perfect-dodge riposte window is open.
    bool IsPerfectDodgeRiposteWindowOpen() const;

    // The guard the stick gave before the last change; None after the block button was pressed.
    EBlockingDirection PreviousBlockingDirection = EBlockingDirection::None;
    // Set by a guard change or block press within ParryInputCooldown of the last; the player cannot parry.
    bool bParryLocked = false;
    // World seconds at which the block button was last released.
    float BlockReleaseTime = -1000.0f;

    // The last attack that reached the player and its direction.
    EWeaponSwingDirection LastReceivedAttackDirection = EWeaponSwingDirection::None;
    // The helper's attack is being reported to the player's facing (OnFocusOnHelperChanged).
    bool bFocusOnHelperReported = false;
    // Enemy attacks announced on the player whose parry window has not opened yet, with their start (world s).
    std::unordered_map<TWeakObjectPtr<UCombatComponentBase>, double> PendingParryWindows;
    // The lock target's attack end, bound while its attack on the player runs.
    FDelegateHandle LockTargetAttackFinishedHandle;
    FDelegateHandle HelperAttackFinishedHandle;
    // The attack of CurrentlyAttackingEnemy ended.
    TMulticastDelegate<void()> OnCurrentlyAttackingEnemyAttackEnded;
    // Seconds after the last successful hit at which the hit chain is reset.
    float HitChainResetDelay = 2.0f;
    FTimerHandle HitChainTimer;
    FTimerHandle PerfectDodgeRiposteTimer;
    // ==== end defence ====

private:
    int32 AnimationConfigRequest = 0;
    bool bViewedHittableEnemyBarVisible = false;
};
