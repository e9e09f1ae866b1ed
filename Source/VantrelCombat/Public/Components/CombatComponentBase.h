#pragma once
// The component that makes a character able to fight. Every fighter carries one, through the player's or the NPCs'
// kind. It owns the combat state machine, the attack being performed and the defender's answer, the spawned weapons,
// the effect specs through which combat changes health and stamina, the combat windows that notify states on
// montages open and close, and the events through which HUD, audio, AI and abilities follow combat.
//
// Game thread, except the guard snapshot: seven bytes rewritten under the component's spin lock by
// RefreshThreadSafeState, which animation workers copy with ReadThreadSafeState (a try-lock: a worker never waits,
// and keeps its previous copy while the game thread holds the lock).
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Core/AlphaBlend.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Core/SpinLock.h"
#include "Framework/ActorComponent.h"
#include "Framework/TimerManager.h"
#include "InventoryTypes.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Components/AttackTicketRules.h"
#include "Components/CombatAttackExecution.h"
#include "Components/CombatBodyEffects.h"
#include "Components/CombatCounterLatches.h"
#include "Components/CombatDefenceMemory.h"
#include "Components/CombatModeState.h"
#include "Components/CombatMontageWatch.h"
#include "Components/CombatTicketState.h"
#include "Components/CombatWeaponState.h"
#include "Components/CombatActivityTimes.h"
#include "Components/CombatDodge.h"
#include "Components/CombatEffects.h"
#include "Components/CombatEvents.h"
#include "Components/CombatWindows.h"
#include "Components/CombatPoseState.h"
#include "Components/CombatRootMotion.h"
#include "Components/CombatTargetingPause.h"
#include "Components/CombatHitReaction.h"
#include "Components/CombatHitWindow.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AActor;
class ACharacter;
class AController;
class AWeaponBase;
class FStreamableHandle;
class ISheathedWeaponHolder;
class UAbilitySystemComponent;
class UAnimInstance;
class UAnimMontage;
class UAnimSequenceBase;
class UPrimitiveComponent;
struct FAnimMontageSet;
struct FHitResult;
class UCapsuleComponent;
class UCombatAnimationConfig;
class UCombatConfig;
class UCombatSubsystem;
class UDataTable;
class UEventBusComponent;
class UGameplayEffect;
class UInventoryComponent;
class UItemWeaponDataAsset;
class UMeshComponent;
class UMotionWarpingComponent;
class UOstraCharacterMovement;
class UOstraAIStub;
class UShapeComponent;
class UStaticMesh;
class UTimelineComponent;

// The process-wide flag that a damage preview is measuring: magnitude calculations read it to leave out what only a
// real hit does. Raised through FOfflineDamageCalculationScope, which restores the previous value.
extern bool GIsOfflineDamageCalculation;
struct FOfflineDamageCalculationScope
{
    FOfflineDamageCalculationScope() : bPrevious(GIsOfflineDamageCalculation) { GIsOfflineDamageCalculation = true; }
    ~FOfflineDamageCalculationScope() { GIsOfflineDamageCalculation = bPrevious; }
    QS_NONCOPYABLE(FOfflineDamageCalculationScope)

private:
    bool bPrevious;
};

// The guard snapshot as the animation worker reads it.
struct FCombatThreadSafeState
{
    bool bBlocking = false;
    bool bActiveAndAlive = false;
    bool bLeftPose = false;
    bool bPelvisLeftPose = false;
    bool bWantsRightPose = true;
    EBlockingDirection BlockingDirection = EBlockingDirection::None;
    bool bHasSheathedWeaponHolder = false;
};

class UCombatComponentBase : public UActorComponent
{
    QS_CLASS(UCombatComponentBase, UActorComponent)
public:
    UCombatComponentBase();

    // --- engine overrides ---
    void InitializeComponent() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    // The owner was hidden or shown again; nothing here.
    virtual void OnOwnerHiddenInGameChanged(bool bHidden) {}

    // --- virtual slots, in order ---
    virtual FName GetSocketNameForSlot(EWeaponSlot Slot) const { return GetWeaponSocketNameForSlot(Slot); }
    virtual UCapsuleComponent* GetCapsuleComponent() const { return ParentCapsuleComponent; }
    virtual UAbilitySystemComponent* GetAbilitySystemComponent() const { return ParentAbilitySystemComponent; }
    // Closes the window the notify state marks; nothing without an anim instance, or when Animation is given and
    // valid but not playing there.
    virtual void OnCombatAnimNotifyEnd(const FCombatNotifyData& Data, UAnimSequenceBase* Animation);
    virtual void OnCombatAnimNotifyBegin(const FCombatNotifyData& Data, UAnimSequenceBase* Animation);
    virtual void SetDesiredBlockState(bool bInWantsToBlock);
    virtual void SetForcedFistfight(bool bEnabled);
    virtual bool IsInForcedFistfight() const { return ModeState.bForcedFistfight; }
    virtual UCombatComponentBase* GetTargetedEnemy() const { return nullptr; }
    virtual float GetDodgeBloodCost() const { return 0.0f; }
    virtual float GetDodgeStaminaCost() const { return 0.0f; }
    // Clears every combat window and what each switched on.
    virtual void ResetActionState();
    virtual bool CanPerformAttack(bool bEarlyTest = false) const;
    virtual bool CanPerformAttackInDirection(EWeaponSwingDirection Direction) const;
    virtual bool CanPerformBlockInDirection(EBlockingDirection Direction) const;
    // Not HasLostAllStamina.
    virtual bool CanPerformAnyAction() const;
    // Factor on the parry window; neutral (1) in the base.
    virtual float GetParryWindowMultiplier() const { return 1.0f; }
    // The ability system exists and carries no "Character.State.Dead".
    virtual bool IsAlive() const;
    virtual EDefenseType GetDefenseTypeForAttack(const FCombatNotifyData& AnimData, const FAttackData& AttackData) const;
    virtual UCombatAction* GetBlockAction() const { return BlockAction; }
    virtual UCombatAction* GetParryAction() const { return ParryAction; }
    // The configuration's NoneAction (the player answers its omni-block action).
    virtual UCombatAction* GetOmniBlockAction() const;
    virtual UCombatAction* GetAttackParryAction() const;
    virtual bool IsLeftPoseEnabled() const { return true; }
    virtual bool WantsRightPose() const { return true; }
    virtual bool IsEnhancedAttackVisualizationEnabled(float& OutIntensity) const
    {
        OutIntensity = 0.0f;
        return false;
    }
    virtual bool CanEnterState(ECombatState State) const;
    virtual bool CanDefend() const;
    virtual bool IsBlocking() const { return CurrentState == ECombatState::Blocking; }
    virtual bool IsDuringCombo() const { return false; }
    virtual FGameplayTag GetDodgeDirectionTag() const;
    // The actors around the owner within Radius (object types 18 and 19, AttackTargetFilterClass, not the owner).
    virtual void GetActorsInRadius(std::vector<AActor*>& OutActors, float Radius) const;
    // The direction of the owner's rotation with its Z set to 0 (not renormalised).
    virtual FVector GetCombatForwardDirection() const;
    // Where other fighters aim at this character; the owner's location in the base.
    virtual FVector GetLockOnLocation() const;
    virtual FRotator GetAdditiveCharacterRotation() const { return AdditiveCharacterRotation; }
    virtual void SetCurrentAttackTarget(UCombatComponentBase* Target) { AttackExecution.CurrentAttackTarget = Target; }
    // The counter attack after a defence of the kind (PendingCounterKind); nothing in the base.
    virtual void TryCounterAttack(ECounterAttackType Kind, bool bForce) {}
    // The parry test a defender makes against this attacker's current attack: whether the parry window is open at
    // world time Time (or now), widened by the defender's WindowMultiplier. Closed in the base.
    virtual bool IsParryWindowOpenAt(float Time, float WindowMultiplier, bool bFromPlayer) const { return false; }
    virtual bool IsParryWindowOpen(float WindowMultiplier) const { return false; }
    // Whether this attacker may answer an attack by attacking into it, and the share (0 to 1) of the shorter hit
    // window the two attacks must overlap by; the base may, without a share of its own.
    virtual bool CanAttackParry() const { return true; }
    virtual std::optional<float> GetAttackParryHitWindowCoverPercent() const { return std::nullopt; }
    // Withdraws the attacker's ticket or its place in the queue (see the ticket block below).
    virtual void OnAttackTicketTakenAway(UCombatComponentBase* Attacker);
    // bUntargetable set or not alive.
    virtual bool IsUntargetable() const;
    // The turn-in-place play rate of the movement's current profile; 1 without movement or profile.
    virtual float GetTurnInPlacePlayRate(const UOstraCharacterMovement* Movement) const;
    virtual bool CanParry() const { return true; }
    // The slow-down that helps the player block this attacker's announced attack, and its end; nothing in the base
    // (the NPCs' kind slows time).
    virtual void StartBlockAssistSlowdown(UCombatComponentBase* PlayerCombat, const FAttackData& Attack) {}
    virtual void RemoveSlowdown() {}
    virtual void TryStunByHealth() {}
    // Stuns when a uniform draw is not above Chance (0 to 1); nothing in the base.
    virtual bool TryStunWithChance(float Chance) { return false; }
    // Stores the state and runs OnStateLeft with the previous one; no state rules.
    virtual void SetCurrentState(ECombatState NewState);
    // The direction the kind wants to dodge in; zero in the base.
    virtual FVector GetRequestedDodgeVector(const FGameplayTagContainer& QueryTags, bool bIgnoreStateTransitionRules) const { return FVector::ZeroVector(); }
    virtual void OnStateLeft(ECombatState PreviousState);
    // Neutral play rate and root-motion scale (1) in the base.
    virtual float GetMontagePlayRate(const UAnimMontage* Montage) const { return 1.0f; }
    virtual void ApplyStun();
    // Removes the active effects matched by "Character.State.Stun".
    virtual void RemoveStunEffects();
    virtual float ScaleByDifficulty(EPlayRateType Kind, float Value) const { return Value; }
    // The state rules, then the state; false when refused.
    virtual bool SetState(ECombatState NewState);
    virtual bool ShouldStartBlocking() const { return ModeState.bWantsToBlock && CurrentState != ECombatState::Blocking; }
    virtual bool ShouldStopBlocking() const { return !ModeState.bWantsToBlock && CurrentState == ECombatState::Blocking; }
    virtual bool HasQueuedAttackTags(const FGameplayTagContainer& Tags) const { return false; }
    virtual bool CanAttackAfterHit() const { return false; }
    virtual void SetFatigued(FGameplayTag Tag, int32 Count);
    // The holder shows the sheathed weapon exactly when Count is 0.
    virtual void OnWeaponInHandTagChanged(FGameplayTag Tag, int32 Count);
    // GetActorsInRadius, then the owner's angle test (radians).
    virtual void GetActorsInRadiusAndAngle(std::vector<AActor*>& OutActors, float Radius, float AngleRadians) const;
    virtual void Die();
    virtual FSlidingConfig GetSlidingConfig() const;
    virtual float GetRootMotionScale(const UAnimMontage* Montage) const { return 1.0f; }
    virtual bool CanBlock() const;
    virtual bool CanDodge() const;
    virtual UCombatComponentBase* GetAttackTarget() const { return AttackExecution.CurrentAttackTarget; }
    virtual TSubclassOf<UGameplayEffect> GetHealthDamageEffectClass() const { return nullptr; }
    virtual void OnItemEquipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle);
    virtual void OnItemUnequipped(EEquipmentSlotType EquipmentSlot, FItemHandle ItemHandle);
    virtual void RefreshEquippedWeapons();
    virtual AWeaponBase* GetDefendingWeapon(EWeaponSwingDirection Direction) const;
    virtual bool SpawnEquippedWeapon(bool bUpdateCombatModeGameplayTag);
    virtual bool HasEquippedWeapon() const;
    virtual bool SpawnHandToHandWeapons() { return false; }
    virtual void SetCombatStance(EWeaponAnimationType Type);
    // Ends the current attack (its montage stopped over 0.35 s), raising OnAttackFinishedNative, OnAttackEnded and
    // OnAttackStoppedEvent with the flag.
    virtual void StopCurrentAttack(bool bFlag);
    virtual void ExitCombatModes();
    virtual bool IsInAnyCombatMode() const;
    virtual bool IsInSwordMode() const;
    virtual bool IsInFistfightMode() const;
    virtual void RemoveWeapon(EWeaponSlot Slot, bool bShouldUpdateAnimLayers);
    virtual float GetStaminaLossWhenParried() const { return 0.0f; }
    virtual float GetParryStaminaMultiplier(const UCombatAction* Action) const { return 1.0f; }
    virtual float GetParryStaminaBonus(const UCombatAction* Action) const { return 0.0f; }
    virtual void CalculateAttackDamage(const FAttackData& Attack, const FAttackData& Response, bool bReversed, bool bReflectCharge, bool bReflect,
                                       const AWeaponBase* AttackerWeapon, const AWeaponBase* DefenderWeapon, float& OutHealth, float& OutStamina) const;
    virtual void OnDamageTaken();
    virtual void OnAttackDamageDealt() {}
    virtual void OnAllowMovementBegin();
    virtual void OnActiveAbilityAllowMovementBegin() { OnAllowMovementBegin(); }
    virtual UOstraAIStub* GetAIStub() const { return AIStub.Get(); }
    // Whether this component's agent may fight the candidate: it has an NPC combat component and is not friendly
    // with this agent, is no civilian while the combat excludes them, has a combat path to this agent, and carries
    // none of the dead, fake-death and untargetable tags.
    bool IsValidCombatTargetForStub(const AActor* Candidate) const;
    // Whether the component runs in stub mode, the owner being a pawn of the stub-based AI. A yes that begin play or
    // UpdateAIMode found is kept for the component's life; until then the AI is asked, except by a component that
    // began play in legacy mode, which answers no until UpdateAIMode moves it. Asking changes nothing.
    virtual bool UsesStubAI() const;
    // The mode follows the AI: once the AI runs the owner the yes is kept, and a component that began play in legacy
    // mode leaves it (LeaveLegacyAIPlay, while UsesStubAI still answers no) and takes the stub-mode set-up
    // (BeginStubAIPlay). Called where the AI may have taken the pawn: each tick, and when a placed agent registers.
    // Answers UsesStubAI.
    bool UpdateAIMode();
    // Neutral openness of the guard (1) in the base.
    virtual float GetGuardOpenness() const { return 1.0f; }
    // The target's owner offset from where it fights. Zero is every fighter's answer in the game (each fights at its
    // owner's origin); the look-at origin subtracts it so that a fighter placed off its owner would still be aimed at.
    virtual FVector GetCombatOffset() const { return FVector::ZeroVector(); }

    // --- NPC overrides ---
    // Enough stamina to go on fighting; the base asks for full stamina.
    virtual bool HasSufficientStamina() const { return HasFullStamina(); }
    // Whether the character's own AI counts it as fighting; no AI of its own in the base.
    virtual bool IsInCombat() const { return false; }
    // Added to an opponent's distance-capsule radius when this character's moves are tested against it; 0 in the base.
    virtual float GetDistanceCapsuleRadiusOffset() const { return 0.0f; }

    // --- attack execution ---
    // Takes the attack over as the current one, plays its montage and raises OnAttackPerformedNative, then
    // OnAttackStarted; the hit lists start empty.
    virtual void PerformAttack(const FAttackData& Attack, bool bForceCombo);
    virtual void PlayAttackMontage(FAttackData& Attack, bool bFromCombo);
    // Keeps the attack and camera warp targets on the target; both removed without a target or with a standard
    // attack distance of 0.
    virtual void UpdateWarpTargets();
    // Scales the owner's animation root motion so that attack montages end at the standard distance.
    virtual void UpdateRootMotionAttraction();
    virtual void SetTargetingPaused(bool bPaused);
    // Where this fighter aims from: the owner's location, blended from the frozen point after a targeting pause.
    virtual FVector GetTargetingOrigin();
    virtual FVector GetTargetingOffset();
    // An attacker announced its attack on this character, or called it off; nothing in the base.
    virtual void NotifyIncomingAttack(UCombatComponentBase* Attacker, const FAttackData& Attack) {}
    virtual void CancelIncomingAttack(UCombatComponentBase* Attacker) {}
    // A target is warned of an attack (bWarningStarted) or told the warning ended; nothing in the base.
    virtual void EnemyAttackWarning(UCombatComponentBase* Attacker, bool bWarningStarted, FName SocketName) {}
    // The attacked character granted this one its ticket; always false (the grant is told through the events).
    virtual bool OnAttackTicketGranted(AActor* GrantedBy);
    // The root-motion factor for the distance to the target: between the sliding configuration's low and high
    // scales, never below 1 while moving backwards; 1 for a span (standard − minimum distance) of 0 or less.
    float ComputeRootMotionScale(const FSlidingConfig& Sliding);
    // Where the target will be when the hit window opens; its location when already hit in this window or when
    // moving would not bring it farther away.
    FVector PredictTargetLocation(const FSlidingConfig& Sliding, const UCombatComponentBase* Target, bool& bOutEnemyMovingBack) const;
    // World seconds at which the playing attack montage's current or next hit window begins; -1 without a window or
    // for a paused montage (play rate 0).
    float GetAttackImpactTime() const;
    // World seconds at which that window ends; -1 likewise.
    float GetAttackWindowEndTime() const;
    // The montage of the owner's current combat animations that the owner's tags and Tags select; empty without an
    // owner character.
    TWeakObjectPtr<UAnimMontage> GetAttackMontageFromTags(const FGameplayTagContainer& Tags) const;
    const FCombatRootMotion& GetRootMotion() const { return RootMotion; }
    const FCombatHitWindow& GetHitWindow() const { return HitWindow; }
    const FCombatDodge& GetLastDodge() const { return LastDodge; }
    // The reached actors copied back whole (a fight staged or measured again).
    void SetHitWindow(const FCombatHitWindow& Window) { HitWindow = Window; }
    void SetRootMotionScalingEnabled(bool bEnabled) { RootMotion.bRootMotionScalingEnabled = bEnabled; }
    bool GetRootMotionScalingEnabled() const { return RootMotion.bRootMotionScalingEnabled; }
    void SetAdditionalRootMotionSpeed(bool bInAdd, float InSpeed, float InDesiredDistance);
    void SetOverrideAnimRootMotion(bool bInOverride, bool bInAllowEarlyBlendOut, float InEarlyBlendOutTime, FName InForwardCurve, FName InRightCurve, FName InAlphaCurve);

    // --- defence and reactions ---
    // The defender's answer to an attack: the response action written into Response, the reaction montages of both
    // sides played.
    virtual void ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response);
    // The steps of ReactToHit. A special attack's answer and reaction montage (one of its reactions at random).
    UAnimMontage* ReactToSpecialAttack(ESpecialAttackType Special, UCombatComponentBase* Attacker, const UCombatAnimationConfig* Set, FAttackData& Response,
                                       float Now);
    // Performs the reaction of a defence (None for a hit taken) on both sides and chooses the defender's montage;
    // false when the hit's handling ends there (a taken hit without a montage).
    bool PerformHitReaction(const FHitReaction& Reaction, EDefenseType Defense, UCombatComponentBase* Attacker, const UCombatAnimationConfig* Set,
                            FGameplayTagContainer& OwnTags, FGameplayTagContainer& AttackerTags, const FCombatNotifyData& AnimData, const FAttackData& AttackData,
                            FAttackData& Response, float Now, UAnimMontage*& OutMontage);
    // The action a defence answers with: the configuration's NoneAction for None.
    UCombatAction* ResponseActionFor(EDefenseType Defense) const;
    // Remembers a defence and the enemy it met, and announces the defence decided (None included).
    void NoteDefense(EDefenseType Defense, UCombatComponentBase* Attacker, float Now);
    // A hit from an ability or an effect rather than a weapon; the defence it met.
    virtual EDefenseType ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable, float ParryWindow);
    virtual void ReactToCustomStun(UAnimMontage* StunLoopMontage, UAnimMontage* StunEndMontage);
    // A reaction montage that carries an attack window is performed as an attack instead.
    virtual bool StartAttackFromMontage(UAnimMontage* Montage);
    // The configuration's NoneAction in the base.
    virtual UCombatAction* GetSpecialDefenseAction(ESpecialAttackType Type) const;
    virtual bool ShouldPlayParryReactionOnOmniblock() const { return false; }
    void PlayReactionMontage(UAnimMontage* ReactionMontage);
    void PlayBlockParryReaction(UAnimMontage* ActionMontage, bool bIsParry);
    // Bare hands neither block nor parry a weapon; a fist attack-parry answers only fists.
    EDefenseType OverrideUnarmedDefenseType(EDefenseType DefenseType, const AWeaponBase* AttackerWeapon) const;
    // The attacker stands within DefenseAngleDot of the owner's facing.
    bool IsInDefenseAngle(const FVector& AttackerLocation) const;
    static bool IsAdditiveHitMontage(const UAnimMontage* Montage);
    // The first montage of the set that the tags select, with the direction tag (mirrored for the defender's own
    // reactions) and the attack's strength tags added one by one from its strength down to unarmed.
    static UAnimMontage* PickReactionMontage(const FAnimMontageSet& Set, FGameplayTagContainer Tags, const FCombatNotifyData& NotifyData,
                                             const FAttackData& AttackData, bool bMirrored);
    // The parry montage: the first creature-specific set that fits the attacker, else Parries.
    UAnimMontage* PickParryMontage(const UCombatAnimationConfig& Set, const FGameplayTagContainer& Tags, const FCombatNotifyData& NotifyData,
                                   const FAttackData& AttackData) const;

    // --- hits ---
    // Bound to every weapon hit collider's begin-overlap; the single-hit sweep calls it without a collider.
    void OnHitboxOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, bool bFromSweep,
                         const FHitResult& SweepResult);
    virtual void OnSingleHitAnimNotifyBegin(const FSingleHitNotifyData& Data, UAnimSequenceBase* Animation);
    virtual void ResolveIncomingAttack(const FCombatNotifyData& NotifyData, TWeakObjectPtr<UCombatComponentBase> Target, const FVector& ImpactPoint);
    // A hit on an actor without a combat component.
    virtual void HitCreature(AActor* OtherActor, const FVector& ImpactPoint);
    virtual bool IsCriticalHitAgainst(UCombatComponentBase* Target, const FGameplayTagContainer& Tags) const { return false; }
    virtual bool IsInstantKillAgainst(UCombatComponentBase* Target, const FGameplayTagContainer& Tags) const { return false; }
    virtual void OnActiveAbilityHit(AActor* OtherActor, const FVector& ImpactPoint) {}
    void OnDamageAnimNotify(UAnimSequenceBase* Animation, UCombatAction* DamageAction) { Events.OnDamageNotify.Broadcast(this, Animation, DamageAction); }
    void BroadcastAttackImpact(const FAttackData& Attack, const FAttackData& Response) { Events.OnAttackImpact.Broadcast(Attack, Response); }
    // The armour material of the item in the armour slot; 0 without one.
    uint8 GetEquippedArmorMaterial() const;
    // Binds (or unbinds) OnHitboxOverlap to every collider of Hitboxes.
    void SetHitboxOverlapBinding(bool bBind);
    // The weapon of the slot hits (query collision) or not.
    void SetWeaponHitCollision(EWeaponSlot Slot, bool bEnable);
    AWeaponBase* GetWeaponInSlot(EWeaponSlot Slot) const;

    // --- state ---
    ECombatState GetCurrentState() const { return CurrentState; }
    const FCombatActivityTimes& GetActivityTimes() const { return ActivityTimes; }
    // The times copied back whole (a fight staged or restored).
    void SetActivityTimes(const FCombatActivityTimes& Times) { ActivityTimes = Times; }
    // The owner landed a hit at world time Now (also told by the AI's game events for the player).
    void NoteHitLanded(float Now) { ActivityTimes.LastHitTime = Now; }
    bool WantsToBlock() const { return ModeState.bWantsToBlock; }
    bool IsRaisingGuard() const { return ShouldStartBlocking(); }
    bool IsLoweringGuard() const { return ShouldStopBlocking(); }
    // Sets the combat-blocked flag and deactivates an active component; unblocking does not reactivate.
    void BlockCombat();
    void UnblockCombat() { ModeState.bCombatBlocked = false; }
    bool IsCombatBlocked() const { return ModeState.bCombatBlocked; }
    ACharacter* GetCharacter() const;
    UCombatConfig* GetConfig() const { return Config; }
    UAnimInstance* GetOwnerAnimInstance() const;
    bool IsPlayingLastReaction() const;
    void EnterSynchronised() { SetState(ECombatState::Synchronised); }
    void LeaveSynchronised();
    // Puts the character back into its combat mode after a paired animation was broken off: every combat window
    // closed, and an active component's stance tag as its weapon animation type gives it. The kinds go on into the
    // fight.
    virtual void ResetCombatMode();

    // --- guard snapshot ---
    // Rewrites the seven bytes under the lock (game thread).
    void RefreshThreadSafeState();
    // Copies the snapshot into InOut when the lock is free; keeps InOut as it was otherwise. Any thread.
    bool ReadThreadSafeState(FCombatThreadSafeState& InOut) const;
    // The lock the snapshot is kept under; holding it shows that a reader keeps its copy rather than wait.
    FSpinLock& GetThreadSafeLock() const { return ThreadSafeLock; }

    // --- damage and resources ---
    void BP_ApplyAttackDamage(const FAttackData& InAttack, const FAttackData& InOpponentResponse, AWeaponBase* AttackerWeapon, AWeaponBase* DefenderWeapon);
    // Applies one of the source's cached specs to the target; an invalid handle without the target's ability system.
    static FActiveGameplayEffectHandle ApplyDamageEffect(UCombatComponentBase* Source, UCombatComponentBase* Target, const FGameplayEffectSpecHandle& Spec,
                                                         FGameplayTag SetByCallerTag, float Magnitude, const FGameplayTagContainer& ExtraTags);
    // What the effect spec would take from the target's health (its modifiers on Damage), nothing applied; 0 without
    // the target's ability system.
    float ComputeSpecDamage(UCombatComponentBase* Target, const FGameplayEffectSpecHandle& Spec, FGameplayTag SetByCallerTag, float Magnitude,
                            const FGameplayTagContainer& ExtraTags) const;
    void ApplyReflectedDamage(AActor* Attacker, float Magnitude, bool bBlock, bool bParry);
    void ApplyActionStaminaCost(float Cost, float RegenerationBlockTime, const AWeaponBase* Weapon);
    void ApplyWeakness();
    void ReceiveBleeding(UAbilitySystemComponent* Source, const FGameplayEffectSpecHandle& Spec);
    FActiveGameplayEffectHandle ApplyEffectClassWithMagnitudes(UCombatComponentBase* Target, TSubclassOf<UGameplayEffect> EffectClass,
                                                               const std::map<FGameplayTag, float>& Magnitudes, float Level = 1.0f);
    // The weapon-kind and health-type tags a damage spec carries for the weapon; empty without one.
    static FGameplayTagContainer GetWeaponEffectTags(const AWeaponBase* Weapon);
    // Health ÷ MaxHealth and Stamina ÷ MaxStamina; 0 for a maximum of 0.
    float GetHealthPercentage() const;
    float GetStaminaPercentage() const;
    bool HasFullStamina() const;
    bool HasLostAllStamina() const;
    void LockHealth();
    void UnlockHealth();
    void LockStamina();
    void UnlockStamina();
    bool IsHealthLocked() const { return AppliedEffects.HealthLock.IsValid(); }
    const FCombatOutgoingSpecs& GetOutgoingSpecs() const { return OutgoingSpecs; }
    // The specs copied back whole (a fight staged with effects of its own).
    void SetOutgoingSpecs(const FCombatOutgoingSpecs& Specs) { OutgoingSpecs = Specs; }
    const FCombatAppliedEffects& GetAppliedEffects() const { return AppliedEffects; }
    // The defender's answer to the current attack, as the last exchange left it.
    const FAttackData& GetOpponentResponse() const { return OpponentResponse; }
    // The timeline that slows the attack montage at the moment of an impact (made at begin play; none without a curve).
    UTimelineComponent* GetHitImpactTimeline() const { return HitImpactTimeline; }
    const FCombatWindows& GetWindows() const { return Windows; }
    // The windows copied back whole (a fight staged in the middle of a montage).
    void SetWindows(const FCombatWindows& InWindows) { Windows = InWindows; }
    // The state records, read whole and copied back whole (a fight staged or measured again).
    const FCombatAttackExecution& GetAttackExecution() const { return AttackExecution; }
    void SetAttackExecution(const FCombatAttackExecution& InAttackExecution) { AttackExecution = InAttackExecution; }
    const FCombatBodyEffects& GetBodyEffects() const { return BodyEffects; }
    void SetBodyEffects(const FCombatBodyEffects& InBodyEffects) { BodyEffects = InBodyEffects; }
    const FCombatCounterLatches& GetCounterLatches() const { return CounterLatches; }
    void SetCounterLatches(const FCombatCounterLatches& InCounterLatches) { CounterLatches = InCounterLatches; }
    const FCombatDefenceMemory& GetDefenceMemory() const { return DefenceMemory; }
    void SetDefenceMemory(const FCombatDefenceMemory& InDefenceMemory) { DefenceMemory = InDefenceMemory; }
    const FCombatModeState& GetModeState() const { return ModeState; }
    void SetModeState(const FCombatModeState& InModeState) { ModeState = InModeState; }
    const FCombatMontageWatch& GetMontageWatch() const { return MontageWatch; }
    void SetMontageWatch(const FCombatMontageWatch& InMontageWatch) { MontageWatch = InMontageWatch; }
    const FCombatTicketState& GetTicketState() const { return TicketState; }
    void SetTicketState(const FCombatTicketState& InTicketState) { TicketState = InTicketState; }
    const FCombatWeaponState& GetWeaponState() const { return WeaponState; }
    void SetWeaponState(const FCombatWeaponState& InWeaponState) { WeaponState = InWeaponState; }
    // What other classes tell the records: the NPC's dash task runs or ended; the owner was hidden or shown on its
    // own (the flag alone, nothing hidden here); a suspension of pawn collision ends; the attack the AI runs started
    // at PerformedTime and hits at ExpectedHitTime (world seconds); the counter after the defence is of the kind
    // NoEscape; the counter is taken or given up.
    void SetDashAttackInProgress(bool bInProgress) { AttackExecution.bDashAttackInProgress = bInProgress; }
    void MarkCharacterInvisible(bool bInvisible) { BodyEffects.bCharacterInvisible = bInvisible; }
    void LiftCollisionSuspension() { BodyEffects.LiftCollisionSuspension(); }
    void NoteAttackTimes(float PerformedTime, float ExpectedHitTime)
    {
        AttackExecution.AttackPerformedTime = PerformedTime;
        AttackExecution.ExpectedHitTime = ExpectedHitTime;
    }
    void MarkNoEscapeCounter() { CounterLatches.bNoEscapeCounter = true; }
    void ClearPendingCounter() { CounterLatches.ClearCounter(); }
    // Brings health to the fraction (0 to 1) of its maximum; a health lock holds on at the new value.
    virtual void SetHealthPercent(float InPercent);
    virtual void SetStaminaPercent(float InPercent);
    // Kills the owner through the finisher effect, then reacts as to damage taken.
    virtual void Kill();
    // --- used by cf_activation ---
    // A focus ability's target dies with the ability's own animation (the montage from StartTime when given).
    virtual void OnKillMeDuringFocusAbility(UAnimMontage* Montage, float StartTime) {}
    // --- end used by cf_activation ---
    // Chooses this character's response to a special attack (a shadowstep passing through it) and fills the record;
    // the base leaves the record as it is (no response action).
    virtual void RespondToSpecialAttack(UCombatComponentBase* Attacker, UCombatAction* Action, FAttackData& OutResponse) {}
    bool IsFatigued() const;
    bool IsStunned() const;
    bool IsTaunting() const;
    void OnStunTagChanged(FGameplayTag Tag, int32 Count);
    void OnDeadTagChanged(FGameplayTag Tag, int32 Count);
    void OnPreDeathTagChanged(FGameplayTag Tag, int32 Count);
    void OnAbilityCastingTagChanged(FGameplayTag Tag, int32 Count);
    void OnUnderSpellTagChanged(FGameplayTag Tag, int32 Count);
    // Removes every active effect this component is the source of.
    void RemoveOwnEffects();
    FGameplayEffectSpecHandle MakeOutgoingSpec(TSubclassOf<UGameplayEffect> EffectClass) const;
    void ApplyComponentActiveGameplayEffects();

    // --- weapons ---
    static FName GetWeaponSocketNameForSlot(EWeaponSlot Slot);
    AWeaponBase* GetMainWeapon() const;
    TWeakObjectPtr<AWeaponBase> GetMainWeapon_WeakPtr() const;
    void SpawnWeapon(EWeaponSlot Slot, FItemHandle WeaponItem, const UItemWeaponDataAsset* ItemData);
    // Spawns a weapon of the class into the slot and attaches it to the owner's mesh; ItemData may be none (the
    // player's fists and claws).
    void SpawnWeaponOfClass(EWeaponSlot Slot, UClass* Class, const UItemWeaponDataAsset* ItemData);
    void RemoveAllWeapons(bool bShouldUpdateAnimLayers);
    // The equipped item's weapon class when already loaded; none otherwise. Loads nothing.
    TSubclassOf<AWeaponBase> GetEquippedWeapon(EEquipmentSlotType SlotType) const;
    void OnWeaponAssetsLoaded(EEquipmentSlotType Slot, const UItemWeaponDataAsset* ItemData);
    void OnInventoryContentsChanged() {}
    EWeaponAnimationType GetCurrentWeaponAnimationType() const { return ModeState.CurrentWeaponAnimationType; }
    void UpdateAnimationTypeTags();
    void SetCombatModeForAnimationType(EWeaponAnimationType Type);

    // --- animation ---
    void SetAnimationConfig(const std::map<EWeaponAnimationType, TSubclassOf<UCombatAnimationConfig>>& Map);
    void ApplyLoadedAnimationConfigs(const std::map<EWeaponAnimationType, TSoftClassPtr<UCombatAnimationConfig>>& Map);
    UCombatAnimationConfig* GetCurrentCombatAnimations() const;
    void RelinkAnimLayers();
    bool BreakCurrentMontage(FGameplayTag CallbackTag, int32 NewCount);
    void BreakCurrentMontageOut(FGameplayTag CallbackTag, int32 NewCount) { BreakCurrentMontage(CallbackTag, NewCount); }
    bool CanReplaceDodgeAnimation(float MaxAnimStartTime) const;
    // Watches the animation-breaking tags for one allow-movement window; nothing while a watch runs.
    void ListenForMontageBreak();
    void StopListeningForMontageBreak();
    void OnCombatMontageStarted(UAnimMontage* Montage);
    void OnCombatMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted);
    FGameplayTag PlayDodgeAnimation(const FGameplayTagContainer& QueryTags, bool bIgnoreStateTransitionRules);
    void ReplaceDodgeAnimation(const FGameplayTagContainer& QueryTags);
    bool TryActivateDodgeAbility();
    virtual void PlayFaceAnimation(FGameplayTag AnimTag);
    void SetComboWindow(bool bOpen, bool bCheckRequirements);
    void SetInvincible(bool bInvincible);

    // --- animation notifies ---
    // Hides the character (its visible meshes, its weapons and those of its agent's equipment) and makes it
    // invincible ("Effect.Invincibility", one count however often it is asked), or shows it again; with
    // bPassThrowPawns it also passes through pawns for as long. Nothing without an owner character.
    void SetCharacterInvisibility(bool bInvisible, bool bPassThrowPawns);
    // The capsule overlaps pawns (channel 19) and the static world and the character flies, raising
    // CollisionSuspensionCount once; false undoes it, back to the default movement mode, and only after a true.
    void SetPassThroughPawns(bool bPass);
    // Strikes, as the open window's weapon would, every actor around the owner within Radius, within
    // MaxAngleDegrees of its horizontal facing on either side and within MaxZDifference in height.
    void PerformSphereAbilityHit(float Radius, float MaxAngleDegrees, float MaxZDifference);
    // A kill notify on a montage of a stub-driven NPC: its agent (alive, and in combat unless bKillOutsideOfCombat)
    // dies without a death montage, and NotifyKilledDuringMontage is raised.
    void OnKillMeNotify(bool bKillOutsideOfCombat);
    // The fighter keeps to the player's camera unless told otherwise (a dash stops it for its warp).
    virtual void SetFollowPlayerCamera(bool bFollow) { BodyEffects.bFollowPlayerCamera = bFollow; }
    // Lock-on following holds while any pause is asked (counted, so overlapping windows balance).
    virtual void SetLockTargetFollowingPaused(bool bPaused);
    bool IsLockTargetFollowingPaused() const { return BodyEffects.IsLockFollowingPaused(); }
    // --- end animation notifies ---

    // What the fighter announces; subscribers bind here.
    FCombatEvents Events;

protected:
    // --- reflected properties that content and configuration set by name, and what the component keeps of its set-up ---
    std::vector<TSubclassOf<UGameplayEffect>> ComponentActiveGameplayEffects;
    TSubclassOf<AActor> AttackTargetFilterClass;
    FName LeftFootBoneName{"foot_l"};
    FName RightFootBoneName{"foot_r"};
    FName TurnInPlaceWeightCurve{"RemainingTurnAngleWeight"};
    FName PelvisBoneName{"pelvis"};
    EAxis PelvisForwardAxis = EAxis::Y;
    float LeftPosePelvisForwardDotRightMax = -0.5f;
    FAlphaBlendArgs TargetingPauseBlendOutSettings;
    UCapsuleComponent* ParentCapsuleComponent = nullptr;
    float AttackWarningRange = 0.0f;
    // Seconds between ticket distributions.
    float TicketsTickInterval = 0.25f;
    FRotator AdditiveCharacterRotation;
    FName OnAttackHitEffectName;
    TWeakObjectPtr<UEventBusComponent> OwnerEventBus;
    FAttackData OpponentResponse;
    FAttackData PerformedAttack;
    float DefenseAngleDot = 0.0f;
    FSlidingConfig SlidingConfigDefault;
    TSubclassOf<AWeaponBase> EquippedWeapon;
    TSubclassOf<AWeaponBase> EquippedWeaponOffHand;
    FDelegateHandle UnderSpellTagHandle;
    FDelegateHandle EventBusSubscriptionHandle;
    UTimelineComponent* HitImpactTimeline = nullptr;

public:
    // --- reflected properties, in declaration order ---
    FName WarpTargetAttack;
    UAbilitySystemComponent* ParentAbilitySystemComponent = nullptr;
    UCombatAction* BlockAction = nullptr;
    UCombatAction* ParryAction = nullptr;
    std::map<EWeaponAnimationType, UCombatAnimationConfig*> CombatAnimationConfigs;
    TSoftObjectPtr<UDataTable> CustomBlendTimesMatrix;
    EBlockingDirection BlockingDirection = EBlockingDirection::None;
    TWeakObjectPtr<AController> OwnerController;
    TWeakObjectPtr<ACharacter> OwnerCharacter;
    TWeakObjectPtr<UInventoryComponent> OwnerInventory;
    // The owner's motion-warping component, taken at begin play: the attack and camera warp targets go to it.
    TWeakObjectPtr<UMotionWarpingComponent> MotionWarping;
    UCombatConfig* Config = nullptr;
    FAttackData CurrentAttack;
    ECombatState CurrentState = ECombatState::Idle;
    TWeakObjectPtr<UCombatSubsystem> CombatSubsystem;
    UAnimInstance* CachedAnimInstance = nullptr;
    TWeakObjectPtr<UOstraAIStub> AIStub;
    // The feedback a landed hit plays when OnAttackHitEffectName names no vibration row.
    UObject* OnAttackHitEffect = nullptr;

protected:
    // The tag events registered in BeginPlay, removed in EndPlay.
    struct FTagBinding
    {
        FGameplayTag Tag;
        FDelegateHandle Handle;
    };
    void BindTagEvent(FGameplayTag Tag, void (UCombatComponentBase::*Handler)(FGameplayTag, int32));
    void UnbindTagEvents();
    // The ticket timer's callback: the distribution (see the ticket block below).
    void OnTicketsTick();
    // The steps of the distribution. An enemy this character struck takes the ticket at once (true when it did).
    bool GiveTicketToStruckEnemy();
    // The valid waiting attackers in front of this character; the nearest of them, or none.
    UCombatComponentBase* GatherTicketCandidates(std::vector<TWeakObjectPtr<UCombatComponentBase>>& OutCandidates) const;
    // The holder keeps the ticket or gives it up (then the random pick's chance is armed); false ends the tick.
    bool ReconsiderTicketHolder(bool bSomeoneCloser, float Now);
    // The hit-impact curve's value slows the attack montage for the moment of the impact.
    void OnHitImpactTimelineUpdate(float Value);
    // Turns the owner from AttackStartRotation towards AttackTargetRotation while the action montage blends in, then
    // snaps it there once.
    void RotateTowardsAttackTarget(const UAnimInstance& AnimInstance);
    // The steps of BeginPlay, in its order. The cached outgoing specs, from the configuration.
    void BuildOutgoingSpecs();
    // The owner's controller, character, inventory and motion warping; false (logged) without a controller.
    bool FindOwnerReferences();
    // The weapon classes and the scabbard mesh of the equipped items, as far as they are loaded.
    void TakeEquippedWeaponClasses();
    // The fatigue and under-spell tag events; a spell already on the owner is counted.
    void BindFatigueAndSpellTagEvents();
    // Whether the stub-based AI runs the owner now; a kind that never runs on it (the player's) answers no.
    virtual bool IsOwnerRunByStubAI() const;
    // The reduced set-up of an NPC on the stub-based AI: its main-hand weapon and the weapon-in-hand tag event.
    virtual void BeginStubAIPlay();
    // What EndPlay releases of legacy play, for a component the AI takes after it began play in legacy mode: the
    // event-bus subscription, the component's timers, the montage events, the stun, casting and death tag events
    // and the inventory events. Runs while UsesStubAI still answers no.
    virtual void LeaveLegacyAIPlay();
    // EndPlay's legacy step: the event-bus subscription, the component's timers and the montage events.
    void ReleaseLegacyPlayBindings();
    // The hit-impact curve's timeline (logged when the configuration has no curve).
    void PrepareHitImpactTimeline();
    // The inventory's equip, unequip and contents events, then the items already in the weapon slots.
    void BindInventory();
    // The steps of the combat tick, in its order.
    // A fatigued fighter's attack montage plays at the rate the configuration's curve gives for its position.
    void TickFatiguedAttackPlayRate(UAnimInstance* AnimInstance);
    // The montage start and blend-out events follow the owner's current anim instance.
    void TickMontageEventBinding(UAnimInstance& AnimInstance);
    // ForwardSpeed and SpeedTowardsTarget from the owner's velocity.
    void TickMovementTowardsTarget();
    // The left-pose, pelvis left-pose and right-pose tags follow the feet, the pelvis and WantsRightPose.
    void TickPoseTags();
    void FollowPoseTag(bool& bFlag, bool bNew, FGameplayTag Tag);
    // The not-in-aim-range and not-facing-target tags follow the movement, which takes the turn-in-place rate.
    void TickFacingTags();
    // An action or a reaction that is over returns to Idle, and a pending counter attack follows.
    void TickReturnToIdle(const UAnimInstance& AnimInstance);

    // When the fighter last reacted, defended, dodged and struck.
    FCombatActivityTimes ActivityTimes;
    // How the attack moves the fighter.
    FCombatRootMotion RootMotion;
    // Where others aim at the fighter while a window pauses the targeting.
    FCombatTargetingPause TargetingPause;
    // What the fighter's body shows this tick.
    FCombatPoseState Pose;
    // Whom the attack has reached, in its open window and its earlier ones.
    FCombatHitWindow HitWindow;
    // The last dodge's direction.
    FCombatDodge LastDodge;
    // The specs combat applies, built once at begin play, and the effects the fighter holds on itself.
    FCombatOutgoingSpecs OutgoingSpecs;
    FCombatAppliedEffects AppliedEffects;
    // Which combat windows are open, and what they carry.
    FCombatWindows Windows;
    // The attack being carried out: its times, its target and the turn towards it.
    FCombatAttackExecution AttackExecution;
    // What the windows do to the body: hidden, passing through pawns, collision suspended, lock-on paused.
    FCombatBodyEffects BodyEffects;
    // What a defence or a stun leaves for the next move.
    FCombatCounterLatches CounterLatches;
    // What the fighter remembers of the blows it met.
    FCombatDefenceMemory DefenceMemory;
    // The combat mode and the fighter's life in combat.
    FCombatModeState ModeState;
    // The montages last played and the bindings that watch them.
    FCombatMontageWatch MontageWatch;
    // The ticket this fighter hands out as the one attacked.
    FCombatTicketState TicketState;
    // The spawned weapons, their colliders and the equipped meshes.
    FCombatWeaponState WeaponState;
    std::vector<FTagBinding> TagBindings;
    FTimerHandle TicketsTimerHandle;
    FDelegateHandle InventoryEquippedHandle;
    FDelegateHandle InventoryUnequippedHandle;
    FDelegateHandle InventoryContentsHandle;
    FDelegateHandle MontageStartedHandle;
    FDelegateHandle MontageBlendingOutHandle;

private:
    mutable FSpinLock ThreadSafeLock{4000};
    FCombatThreadSafeState ThreadSafeState;
    // Set by a BeginPlay that took the stub-mode set-up, or by the switch to it.
    bool bUsesStubAI = false;
    // Set by a BeginPlay that took the legacy set-up; cleared when the component switches to stub mode.
    bool bLegacyPlayBegun = false;

    // --- attack tickets ---
    // Several fighters may want to attack this character; only the holder of its ticket (CurrentAttacker) attacks,
    // the others wait in IncomingAttackQueue. Every TicketsTickInterval seconds OnTicketsTick redistributes it: an
    // enemy this character struck (AttackedEnemiesForTicketsDistribution) takes it at once; otherwise the holder
    // keeps it for TicketParameters' refresh time and then by chance, and a new holder comes from the waiting
    // attackers in front of this character (the nearest), else from the whole queue (ChooseNextAttacker).
    // Game thread.
public:
    // Asked on the target by an attacker (the behaviour tree's ticket service): false for no attacker or while
    // this character is untargetable; true when the attacker holds the ticket; otherwise queues it (once) and
    // answers whether it holds the ticket now.
    bool RequestTicket(UCombatComponentBase* Requester);
    // The pick among Candidates (the whole queue when empty): with the chance RandomTicketChance a random entry
    // (an index draw of n + 1 slots, the last falling through to the ordered pick); otherwise the first valid,
    // active candidate, a later one replacing it only when the holder configuration's
    // AttributesUsedToSelectNextAttacker, compared in order, finds it higher. RandomTicketChance is used up (0).
    // Null when no candidate is valid.
    UCombatComponentBase* ChooseNextAttacker(std::vector<TWeakObjectPtr<UCombatComponentBase>> Candidates);
    // Takes CurrentAttacker out of the queue and tells it the ticket is its own (OnAttackTicketGranted).
    virtual void NotifyTicketGranted();
    // The ticket settings for the attacker that becomes holder; the base leaves them as they are.
    virtual void FillTicketParameters(UCombatComponentBase* Attacker, FAttackTicketParameters& OutParameters) {}
};
