#pragma once
// The player's combat component. The player character creates it. On top of the base it keeps the player's lock-on
// target and the enemies around the player, the combat mode and stance, the attack queue and combos, the guard that
// follows the stick, and the player-only events that HUD, audio, camera, experience and abilities listen to. It is
// never run by the AI and is always alive as far as the base's rules go.
//
// One class over four source files: PlayerCombatComponent.cpp (data, set-up, modes, stance, combat start and end,
// the per-frame update), PlayerCombatAttack.cpp (queue, combos, attack choice, finishers), PlayerCombatLockOn.cpp
// (lock-on and the viewed enemy) and PlayerCombatDefense.cpp (guard, defence choice, hit results, action slots).
#include "OstraAITagListenerHandle.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatEvents.h"
#include "Components/CombatGuardModel.h"
#include "Components/LockOnRules.h"
#include "Components/PlayerAttackChoice.h"
#include "Components/PlayerCombatRecords.h"
#include "Animation/FairRandomSection.h"
#include "Core/ScriptDelegate.h"

#include <unordered_map>

class UCinematicDialogue;
class UCombatAction;
class UCombatFocusComponent;
class UFeedbackBehavior;
class UNPCCombatComponent;
class UVantrelFocusConfig;
struct FOnAttributeChangeData;
struct FOstraAIEvent;

class UPlayerCombatComponent : public UCombatComponentBase
{
    QS_CLASS(UPlayerCombatComponent, UCombatComponentBase)
public:
    UPlayerCombatComponent();

    // ==== core ====
    // The player is never run by the stub-based AI, though its pawn has an agent.
    bool IsOwnerRunByStubAI() const override { return false; }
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
    // A finisher of the player is in progress.
    bool IsDuringFinisher() const { return Finishers.bInProgress; }

    // What the player's fighting announces beyond every fighter's events; subscribers bind here.
    FPlayerCombatEvents PlayerEvents;
    // World seconds of the last change of "Player.IsEffectivelyInCombat".
    double GetEffectiveCombatChangeTime() const { return CombatModeState.EffectiveChangeTime; }
    // The direction of the last attack the player received.
    EWeaponSwingDirection GetLastReceivedAttackDirection() const { return Attackers.LastReceivedDirection; }
    // The enemies that may become the lock target next.
    const std::vector<TWeakObjectPtr<UNPCCombatComponent>>& GetPotentialNewTargets() const { return LockTargets.PotentialNewTargets; }
    // The player carries its in-combat tag.
    bool HasInCombatTag() const { return CombatModeState.bInCombatTag; }
    // Seconds after the last successful hit at which the hit chain is reset.
    float GetHitChainResetDelay() const { return HitChainResetDelay; }
    // Enemy attacks announced on the player whose parry window has not opened yet, with their start (world s).
    const std::unordered_map<TWeakObjectPtr<UCombatComponentBase>, double>& GetPendingParryWindows() const { return Attackers.PendingParryWindows; }


    bool IsHardLocked() const { return LockTargets.bHardLock; }

    // ---- the player's state, a record by concern (PlayerCombatRecords.h) ----
    const FPlayerLockTargets& GetLockTargets() const { return LockTargets; }
    const FLockOnState& GetLockOn() const { return LockOn; }
    const FPlayerAttackQueue& GetAttackQueue() const { return AttackQueue; }
    const FPlayerFinisherState& GetFinishers() const { return Finishers; }
    const FPlayerAttackers& GetAttackers() const { return Attackers; }
    const FPlayerCombatModeState& GetCombatModeState() const { return CombatModeState; }
    const FPlayerCombatCounts& GetCounts() const { return Counts; }
    const FGuardStick& GetGuardStick() const { return GuardStick; }
    const FCombatGuardModel& GetGuard() const { return Guard; }
    const FFairSectionHistory& GetSectionHistory() const { return SectionHistory; }
    // Whole-record setters: tests and benchmarks stage a fight through them; the game changes a record through the
    // named operations below.
    void SetLockTargets(const FPlayerLockTargets& Record) { LockTargets = Record; }
    void SetLockOn(const FLockOnState& Record) { LockOn = Record; }
    void SetAttackQueue(const FPlayerAttackQueue& Record) { AttackQueue = Record; }
    void SetFinishers(const FPlayerFinisherState& Record) { Finishers = Record; }
    void SetAttackers(const FPlayerAttackers& Record) { Attackers = Record; }
    void SetCombatModeState(const FPlayerCombatModeState& Record) { CombatModeState = Record; }
    void SetCounts(const FPlayerCombatCounts& Record) { Counts = Record; }
    void SetGuardStick(const FGuardStick& Record) { GuardStick = Record; }
    void SetGuard(const FCombatGuardModel& Record) { Guard = Record; }
    void SetSectionHistory(const FFairSectionHistory& Record) { SectionHistory = Record; }

    ECombatModeType GetCombatMode() const { return CombatModeState.Mode; }
    bool IsCameraDetachedFromTarget() const { return LockTargets.bCameraDetached; }
    // The camera follows the lock target again (a focus ability's end).
    void ReattachCameraToTarget() { LockTargets.bCameraDetached = false; }
    // An automatic lock switch was made for the player at Now (world s).
    void NoteAutomaticLockOn(double Now) { LockTargets.LastAutomaticLockOnTime = Now; }
    // The NPC becomes the fight's main enemy.
    void SetMainEnemy(UNPCCombatComponent* Enemy) { Attackers.MainEnemy = Enemy; }
    // A fair choice among a montage's sections with the player's history (FFairSectionHistory::Pick).
    int32 PickFairSection(FName Montage, std::vector<int32>& Candidates, bool bAvoidGlobalLast)
    {
        return SectionHistory.Pick(Montage, Candidates, bAvoidGlobalLast, FairSectionDraw);
    }
    // The focus-abilities configuration (set in BeginPlay).
    UVantrelFocusConfig* FocusConfig = nullptr;
    // The owner's combat focus component.
    TWeakObjectPtr<UCombatFocusComponent> CombatFocusComponent;

    // The player's movement while the component is active: the factor on its input scale, and the direction its
    // forward input moves along (the combat facing until the player's combat movement refines it).
    virtual float GetMovementInputFactor() const { return 1.0f; }
    virtual FVector GetMovementReferenceDirection() const { return GetCombatForwardDirection(); }
    // Returns the combat stance to rest (the player's character was hidden).
    virtual void ResetStance(bool bResetCombatMode, bool bResetWeapons) {}

    // --- set-up, tear-down and the per-frame update ---
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    void OnStateLeft(ECombatState PreviousState) override;

    // --- stance and weapons ---
    void SetCombatStance(EWeaponAnimationType Type) override;
    void SetForcedFistfight(bool bEnabled) override;
    bool SpawnEquippedWeapon(bool bUpdateCombatModeGameplayTag) override;
    bool SpawnHandToHandWeapons() override;
    void ToggleHandToHand();
    void ToggleSwordfight();
    void ToggleWeaponDrawn();
    void ToggleActiveWeapon();

    // --- combat start and end, cinematics ---
    void OnCombatStarted();
    void OnCombatEnded();
    // Deactivates once the state allows it; otherwise retries at each state change. Nothing while inactive.
    void DeactivateIfAllowed();
    void DeactivateWhenAllowed(ECombatState PreviousState);
    void OnCinematicStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    void OnCinematicFinished();
    // Back into the fight at once, with the stance and the lock target that the combat start's deferred half gives
    // (not while still synchronised, blocked or dead), then the base's reset.
    void ResetCombatMode() override;

    // --- tag handlers ---
    void OnVampireTagChanged(FGameplayTag GameplayTag, int32 Count);
    void OnInCombatTagChanged(FGameplayTag ChangedTag, int32 Count);
    void OnEffectivelyInCombatTagChanged(FGameplayTag Tag, int32 Count);
    void OnTutorialInputTagChanged(FGameplayTag GameplayTag, int32 Count);
    void OnBlockCameraDetach(FGameplayTag GameplayTag, int32 Count);

    // --- queries and small overrides ---
    // The owned tags of the ability system under "Combat.Mode".
    static FGameplayTagContainer GetCombatModeTags(const UAbilitySystemComponent* AbilitySystem);
    // A focus montage plays.
    bool IsDuringActiveAbility() const;
    void DebugResurrect();
    UCombatComponentBase* GetTargetedEnemy() const override { return LockTargets.Lock.Get(); }
    UCombatAction* GetDefaultDefenseAction() const { return OmniBlockAction; }
    // The player's agent: the stub set on the component, else the AI service's player agent.
    UOstraAIStub* GetAIStub() const override;
    float GetDodgeBloodCost() const override;
    float GetDodgeStaminaCost() const override;
    bool IsEnhancedAttackVisualizationEnabled(float& OutIntensity) const override;
    float GetDistanceCapsuleRadiusOffset() const override;
    float GetGuardOpenness() const override { return CurrentState == ECombatState::Blocking ? 0.0f : 1.0f; }
    float GetTurnInPlacePlayRate(const UOstraCharacterMovement* Movement) const override;
    FSlidingConfig GetSlidingConfig() const override;
    float GetRootMotionScale(const UAnimMontage* Montage) const override;
    void OnAllowMovementBegin() override;
    void OnActiveAbilityAllowMovementBegin() override;
    // Whether a mover starting at Start with Velocity would touch this character (the movement's contact query):
    // only against an NPC opponent whose enemy configuration enables the distance capsule.
    bool PredictContact(const FVector& Start, const FVector& Velocity, const AActor* MoverOwner, FVector& OutContactPoint, float& OutFraction) const;
    // The movement component's combat request; the player's movement reads it.
    bool IsCombatMovementRequested() const { return CombatModeState.bMovementRequested; }

protected:
    // The deferred half of the combat start.
    void DeferredCombatStart();
    // Only when the state is not Synchronised and combat is not blocked.
    bool CanStartCombat() const;
    // Stance toggles are refused while combat is blocked, in forced fistfight or Synchronised.
    bool IsStanceToggleBlocked() const;
    // The owner lacks "Combat.DisablePlayerSwordUnequip".
    bool CanPutSwordAway() const;
    bool HasSwordSlotWeapon() const;
    void SetCombatMode(ECombatModeType Mode);
    // Registers OnNPCAttackEvent for the events with the AI service; its own handle (invalid without the service).
    FOstraAITagListenerHandle RegisterAIListener(std::initializer_list<FGameplayTag> EventTags);
    // Spawns the claw or fist weapon of each slot (replacing the slot's weapon), skipping RightHand when asked.
    void SpawnUnarmedWeapons(bool bClaws, bool bSkipRightHand);
    void SetCombatMovementRequest(bool bRequested);
    void OnEnhancedAttackVisualizationChanged(const FOnAttributeChangeData& Data);
    void OnCinematicDialogueFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState) { OnCinematicFinished(); }

    // Listener handles of the AI events: the two attack events (from play) and the three of a fight (from combat
    // start); each registration keeps its own so combat end releases only its own.
    FOstraAITagListenerHandle NPCAttackListenerHandle;
    FOstraAITagListenerHandle CombatListenerHandle;
    // The deferred combat start and the deactivation after combat end share it.
    FTimerHandle CombatStateTimerHandle;
    FActiveGameplayEffectHandle ActionSlotsRegenHandle;
    FActiveGameplayEffectHandle CombatStartedEffectHandle;
    FGameplayEffectSpecHandle ActionSlotsGainSpec;
    // The focus configuration's charged-slot multipliers by their effect tags.
    std::map<FGameplayTag, const float*> ChargedSlotMultipliersByTag;
    FDelegateHandle LockTargetModeHandle;
    FDelegateHandle MainWeaponSpawnedHandle;
    FDelegateHandle EnhancedVisualizationHandle;
    FDelegateHandle DeactivateWhenAllowedHandle;
    float CachedEnhancedAttackVisualization = 0.0f;

    // The player's state by concern, each owned whole (PlayerCombatRecords.h).
    FPlayerLockTargets LockTargets;
    // The lock's memory besides its targets (may it be lost, the detached camera's search, the target's bindings).
    FLockOnState LockOn;
    FPlayerAttackQueue AttackQueue;
    FPlayerFinisherState Finishers;
    FPlayerAttackers Attackers;
    FPlayerCombatModeState CombatModeState;
    FPlayerCombatCounts Counts;
    // The movement stick as the player controller hands it on (the third axis only counts towards the dead zone).
    FGuardStick GuardStick;
    // The guard's memory (the previous guard, the parry lock, the block release time) and its rules.
    FCombatGuardModel Guard;
    FFairSectionHistory SectionHistory;

public:
    // ==== end core ====

    // ==== attack ====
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

    using FComboDefinition = FPlayerComboDefinition;
    // Queues the combo ender of the item in the current mode's combo slot (only in a fight, not on cooldown).
    bool TryQueueComboAttack(const FGameplayTagContainer& AdditionalTags);
    // Queues the last performed attack again, in its own direction, with these tags added.
    bool RepeatPreviousAttack(const FGameplayTagContainer& AdditionalTags);
    // Active, not disabled by tag, no combo ender queued, and the fight has not ended (or the world still fights).
    bool CanQueueAttack() const;
    bool IsAttackQueued() const { return AttackQueue.IsQueued(); }
    // The direction tag the current mode's combo item asks for; empty without one.
    FGameplayTag GetDirectionRequiredForCombo() const;
    // Every tag is among the queued attack's tags (exact or parent match); true for no tags.
    bool QueuedAttackHasAllTags(const FGameplayTagContainer& Tags) const;
    bool HasQueuedAttackTags(const FGameplayTagContainer& Tags) const override { return QueuedAttackHasAllTags(Tags); }
    // With bEarlyTest the base's answer; otherwise an attack must be queued and a same-direction attack waits for the
    // combo window while the current one is in Startup or Active (a combo ender does not wait).
    bool CanPerformAttack(bool bEarlyTest = false) const override;
    // Nothing enters a state while a finisher runs.
    bool CanEnterState(ECombatState State) const override;
    void SetCurrentAttackTarget(UCombatComponentBase* Target) override;
    void PerformAttack(const FAttackData& Attack, bool bForceCombo) override;
    // After the base: an attack-hit window sends the pending attack-started event at once.
    void OnCombatAnimNotifyBegin(const FCombatNotifyData& Data, UAnimSequenceBase* Animation) override;
    // The swing direction from the stick: right input over the dead zone picks a side, forward input top or bottom;
    // a neutral stick gives None unless bAllowNeutral, then the neutral mode's choice.
    EWeaponSwingDirection ChooseAttackDirection(bool bAllowNeutral) const;
    // The montage for the context tags: the combo list first for a combo, then the target's creature-specific
    // lists, then the attacks; the expertise sequence drawn by the level curves. Null without animations.
    TWeakObjectPtr<UAnimMontage> GetAttackMontageFromTags(const FGameplayTagContainer& Tags, const FAttackData& Attack) const;
    using UCombatComponentBase::GetAttackMontageFromTags;
    // The current mode's tag for the distance: the largest threshold not above it; empty when none fits.
    FGameplayTag GetDistanceAttackTag(float Distance) const;
    // Whether the lock target may be finished now.
    bool CanPerformFinisherOnLockTarget();
    // Plays the least played finisher on the target; false when none could start.
    bool PerformFinisher(UCombatComponentBase* Target);
    bool IsPerformingComboAttack() const;
    bool IsPerformingComboEnderAttack() const;
    // The play rate of the attack montage: weapon factor x combo factor x the mode's metrics scaling.
    float GetMontagePlayRate(const UAnimMontage* Montage) const override;
    float ScaleByDifficulty(EPlayRateType Kind, float Value) const override;
    // The mode's play-rate curves for the current attack's type at the montage's position within its section.
    float EvaluateAttackPlayRateCurves(float SectionFraction) const;
    // Every frame of an attack (after the base's fatigued rate): the attack montage's rate E x F x L, unless fatigued.
    void UpdateFatiguedAttackPlayRate();
    // The player's level over the level cap (0 without the character development): the attack-level curves' input.
    virtual float GetAttackLevelRatio() const;

protected:
    void ReportAttackStarted();
    void UnbindFinisherInterruption();
    // The steps of DequeueAndPerformAttack, in its order.
    // The direction of the queued attack and its omni-attack tag; false when the tags forbid that direction.
    bool ChooseDequeuedDirection(EWeaponSwingDirection& OutDirection, FGameplayTagContainer& OutAttackTags) const;
    bool HasQueuedAttackTimedOut(double Now) const;
    // The lock target, or the enemy just defended against when its AI allows a riposte on it (then in focus).
    UNPCCombatComponent* ChooseDequeuedAttackTarget();
    // The distance, queued and direction tags, and what the target's state makes of the attack.
    FPlayerAttackChoice GatherAttackContext(UNPCCombatComponent* Target, EWeaponSwingDirection Direction, double Time);
    FComboWindowFacts ComboWindowFactsFor(EWeaponSwingDirection Direction, double Time) const;
    FAttackPerkFacts AttackPerkFactsFor(EWeaponSwingDirection Direction) const;
    // Fills the attack and takes its montage (a forced one first); false without a montage.
    bool PrepareDequeuedAttack(FAttackData& Attack, FPlayerAttackChoice& Choice, UNPCCombatComponent* Target, EWeaponSwingDirection Direction,
                               const FGameplayTagContainer& AttackTags, double Time);

public:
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
    bool IsViewedHittableEnemyBarVisible() const { return LockTargets.bViewedBarVisible; }
    // The player is holding a block (the guard up); an automatic lock switch waits for it.
    bool IsInBusyState() const { return IsBlocking(); }

    TWeakObjectPtr<UCombatComponentBase> GetLockTarget() const { return LockTargets.Lock; }
    // The lock was cleared (rather than its target vanishing); the combat camera reads it.
    bool IsLockTargetCleared() const { return LockTargets.bCleared; }
    TWeakObjectPtr<UCombatComponentBase> GetViewedHittableTarget() const { return LockTargets.Viewed; }
    // A hit heard at Location: loudness 1, tag "Combat", no range limit.
    void ReportCombatNoiseAt(const FVector& Location);
    // The combat mode's impact shake on the player's camera; nothing without camera or shake.
    void ShakeCamera();
    // Sets the hard lock and announces it; setting it also brings the camera back to the target.
    void SetHardLock(bool bLock);
    // When the instigator is the lock target and the lock may be lost: clears it for Time seconds, after which the
    // lock is searched again.
    void LoseTargetLock(UCombatComponentBase* Instigator, float Time);
    void RegainTargetLock();
    // Locks on to the nearest qualifying enemy of the combat subsystem's aggressive set other than the lock target;
    // nothing changes without one.
    void AttachCameraAndSetNextTarget();
    // --- used by cf_activation ---
    // The hit of an open-world focus ability on the target, with whether it dies and the hit's tags. A killing hit
    // on an agent not yet fighting, while the player has a combat mode, reaches the agent as the player's claw
    // attack from above; in every case the agent then performs the hit's action and the current attack is cleared.
    virtual void OnOpenWorldAbilityHit(AActor* Target, bool bWillDie, const FGameplayTagContainer& HitTags);
    // --- end used by cf_activation ---
    // Forgets the aggressive enemies that are gone, dead or in the Dead state; then their count.
    int32 GetNumberOfEnemies();
    // The direction tag of the lock target's attack; empty without a lock target or attack.
    FGameplayTag GetLockTargetAttackDirectionTag() const;
    // Refreshes the viewed hittable enemy (every 0.2 s while the bar is shown).
    void UpdateViewedHittableEnemy();
    void SetViewedHittableEnemy(UCombatComponentBase* Enemy);
    void OnAttackTicketTakenAway(UCombatComponentBase* Attacker) override;

    // What a candidate must be to be chosen: a lockable enemy alone, or the switch's strict or wide filter.
    enum class ELockFilter : uint8
    {
        Lockable,
        Strict,
        Wide,
    };
    bool PassesLockFilter(ELockFilter Filter, const AActor* Candidate) const;
    // The shared target selection of the switch, the viewed enemy and the next target after a death.
    struct FTargetSelection
    {
        UCombatComponentBase* CurrentTarget = nullptr;
        ELockFilter Filter = ELockFilter::Lockable;
        bool bSkipLineOfSight = false;
        bool bExcludeBehind = false;
        ETargetChangeDirection Side = ETargetChangeDirection::Any;
        bool bDistanceWeighting = false;
        // Looks from the camera (its location and forward); the detached mode turns the camera's forward 45° right.
        bool bViewFlag = false;
        bool bDetached = false;
    };
    // The origin and reference direction the selection scores from.
    void GetSelectionFrame(const FTargetSelection& Selection, FVector& OutOrigin, FVector& OutReference) const;
    // The score of a candidate at Location (lower is better) with E, the cosine to the reference; false when the
    // candidate is left out before its filter and trace (behind, on the wrong side).
    static bool ScoreCandidate(const FTargetSelection& Selection, const FVector& Origin, const FVector& Reference, const FVector& Location, float& OutScore);
    // The visibility channel from the origin to the candidate is free (the player and the candidate ignored).
    bool HasLineOfSight(const FVector& Origin, const AActor* Candidate) const;
    // The lowest-scoring candidate that passes the filter and the line of sight; the earlier of equal scores. Only
    // candidates that can still win are filtered and traced: they are tried cheapest first.
    AActor* SelectTarget(const std::vector<AActor*>& Candidates, const FTargetSelection& Selection) const;
    // Where the selection aims at a candidate: its location.
    static FVector GetCandidateLocation(const AActor* Candidate);


private:
    void BindLockTarget(UCombatComponentBase* Target);
    void UnbindLockTarget(UCombatComponentBase* Target);
    void OnLockTargetLost(FGameplayTag Tag, int32 Count, UCombatComponentBase* Target);
    void OnLockTargetFakeDeath(FGameplayTag Tag, int32 Count, UCombatComponentBase* Target);
    // The lock target died or became untargetable: the next target, hard-locked again when it was.
    void ChooseNextTargetAfterDeath();
    void StartDetachedCamera(ETargetChangeDirection Direction);
    // The player's AI agent (its own, else the AI service's player agent); none without AI.
    UOstraAIStub* GetPlayerAgent() const;
    // The combat subsystem's enemies of the player: the aggressive NPCs still valid and alive.
    std::vector<UNPCCombatComponent*> GetPlayerEnemies() const;

public:
    // ==== end lock ====

    // ==== defence ====
    // The player's movement input, as the player controller hands it on each frame; each refreshes the guard.
    virtual void OnForwardMovementAction(float InputValue);
    virtual void OnRightMovementAction(float InputValue);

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
    bool IsParryLocked() const { return Guard.bParryLocked; }
    // The answer to an attacker's swing while the player attacks too: AttackParry when the two hit windows overlap
    // enough and neither swing has reached anyone yet, else None.
    EDefenseType AttackParryAnswer(const UCombatComponentBase* Attacker, const FAttackData& AttackData) const;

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
    // The shadowstep's aim update starts each new aim search from a zero aim counter.
    void ResetShadowstepAimCounter() { ShadowstepAimCounter = 0; }
    // The player's fight is audible: loudness 1, tag "Combat", at the player, no range limit.
    void ReportCombatNoise();
    // A kind of dodge happened; the perfect dodge opens the riposte window.
    void OnDodge(FGameplayTag DodgeTag);
    // Plays the vibration row when named, else the asset; nothing without the vibration service.
    void Vibrate(FName RowName, UFeedbackBehavior* Asset) const;

    void ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response) override;
    EDefenseType ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable, float ParryWindow) override;
    void ReactToCustomStun(UAnimMontage* StunLoopMontage, UAnimMontage* StunEndMontage) override;
    void ResolveIncomingAttack(const FCombatNotifyData& NotifyData, TWeakObjectPtr<UCombatComponentBase> Target, const FVector& ImpactPoint) override;
    // A hit the combat resolved on a defender run by the stub-based AI reaches that AI as "OstraAI.Event.AttackHit",
    // addressed to the defender's agent and to the player's; nothing for any other defender or without the AI.
    void ReportHitToAI(UCombatComponentBase* Defender, const FVector& ImpactPoint);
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

    // ==== end defence ====

protected:
    // --- what the player's fighting keeps to itself: its feedback effects, timers and latches ---
    // The gamepad-vibration rows of the player's combat events, and the assets played without a row.
    FName AttackEffectName, CriticalAttackEffectName, JumpAttackEffectName, RiposteAttackEffectName, TakeHitEffectName, BlockEffectName,
        ParryEffectName, OmniBlockEffectName, TakeCustomStunEffectName;
    UFeedbackBehavior* AttackEffect = nullptr;
    // Fires the attack-started AI event of the attack in progress shortly before its impact.
    FTimerHandle AttackReportTimer;
    UFeedbackBehavior* BlockEffect = nullptr;
    UFeedbackBehavior* CriticalAttackEffect = nullptr;
    FTimerHandle HitChainTimer;
    UFeedbackBehavior* JumpAttackEffect = nullptr;
    UFeedbackBehavior* OmniBlockEffect = nullptr;
    UFeedbackBehavior* ParryEffect = nullptr;
    FTimerHandle PerfectDodgeRiposteTimer;
    UFeedbackBehavior* RiposteAttackEffect = nullptr;
    UFeedbackBehavior* TakeCustomStunEffect = nullptr;
    UFeedbackBehavior* TakeHitEffect = nullptr;
    FTimerHandle ViewedHittableTimerHandle;
    // Seconds after the last successful hit at which the hit chain is reset.
    float HitChainResetDelay = 2.0f;

private:
    int32 AnimationConfigRequest = 0;
    // Counted by the shadowstep's aim; each new aim search starts it from zero.
    int32 ShadowstepAimCounter = 0;
};
