#pragma once
// The combat component of an NPC: its attitude towards the player and its aggression target, the link to its AI
// agent (stub mode) or its own senses, controllers and blackboard (legacy mode), and the overrides that read its
// enemy configuration. The mode is the base's UsesStubAI, fixed once the AI runs the pawn.
#include "OstraAITagListenerHandle.h"
#include "AI/BehaviorTreeComponent.h"
#include "Components/CombatComponentBase.h"
#include "DifficultyConfig.h"

#include <memory>
#include <optional>

class UAnimMontage;
class UBlackboardComponent;
class UCombatAction;
class FNPCContactDetector;
class IOstraCollisionDetectorInterface;
class UOstraAIBoard;
class UOstraAIStub;
struct FOstraAIEvent;
class UEnemyConfig;
class UNPCDefenseController;
class UNPCOffenseController;
class UPlayerCombatComponent;
struct FOstraAI_AttackHit_Payload;

class UNPCCombatComponent : public UCombatComponentBase
{
    QS_CLASS(UNPCCombatComponent, UCombatComponentBase)
public:
    TSubclassOf<UGameplayEffect> GetHealthDamageEffectClass() const override;

    UNPCCombatComponent();
    ~UNPCCombatComponent() override;

    // --- engine overrides ---
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The stub-mode set-up after the base's: the attitude applied again, the stub's initialisation awaited and its
    // target-escaped events followed.
    void BeginStubAIPlay() override;
    void LeaveLegacyAIPlay() override;
    // The legacy EndPlay's tail: the dodge and pre-hitstop timers, the pawn-sensing events, the attack-performed and
    // ticket-granted handlers.
    void ReleaseLegacyListeners();
    // The attitude is never taken from stored data.
    void PostLoad() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    // --- reflected properties, in declaration order ---
    // The NPC's combat configuration (its definition gives it); none for an NPC without one.
    UEnemyConfig* EnemyConfig = nullptr;
    // The action record of the NPC's standard attack.
    UCombatAction* AttackAction = nullptr;
    // The NPC's attitude towards the player now.
    ECharacterAttitude CurrentAttitude = ECharacterAttitude::None;
    // The attitude held when the NPC last became Aggressive; a forced fistfight's end returns to it.
    ECharacterAttitude AttitudeBeforeCombat = ECharacterAttitude::None;
    // The actor the NPC fights (spelled as content names it).
    TWeakObjectPtr<AActor> AggresiveTowards;
    // The actor whose movement exchanges contact predictions with this NPC.
    TWeakObjectPtr<AActor> CollisionDetectorTarget;
    // Raised on every attitude change of a legacy NPC.
    TMulticastDelegate<void(ECharacterAttitude)> OnAttitudeChanged;
    TMulticastDelegate<void()> OnTargetEscapedFromCombat;
    UBehaviorTree* NeutralBehaviorTree = nullptr;
    UBehaviorTree* OffenseBehaviorTree = nullptr;
    // The guard the NPC shows now (None while it does not block).
    EBlockingDirection PreferredActiveGuardDirection = EBlockingDirection::None;
    // The player's combat component, filled on first use.
    UPlayerCombatComponent* TargetPlayer = nullptr;
    // The guard area the NPC belongs to.
    UObject* GuardArea = nullptr;
    // Taunt montages not yet played in the current cycle.
    std::vector<UAnimMontage*> TauntMontagesReadyToGo;
    // The NPC is hidden while a dialogue it takes no part in plays.
    bool bHideDuringDialogue = false;
    // Whether the player's combat HUD shows this NPC's health bar when it is the target.
    bool bShowHealthBar = true;
    // The target marker over this NPC never counts as at its minimum scale (a large foe seen from afar).
    bool bNeverMinimumIndicatorScale = false;

    // --- attitude ---
    virtual void SetAttitude(ECharacterAttitude Attitude) { SetAttitudeInternal(Attitude); }
    void SetAttitudeInternal(ECharacterAttitude Attitude);
    // Mirrors the attitude to the AI's factions controller; waits for the agent while it is not ready.
    void SyncAttitudeToStub();
    // Forces the aggression target on the agent's board; waits for the agent while it is not ready.
    void SyncTargetToStub();
    // The agent is ready: its stat profile, the pending attitude and target, the guard area.
    void OnStubInitialized(UOstraAIStub* Stub = nullptr);
    // The statistics applied again at the agent's level (a quest changed it); nothing without an agent.
    void RefreshLevel();
    void OnPawnSensed(APawn* Pawn);
    void OnNoiseHeard(APawn* Instigator, const FVector& Location, float Volume);
    void OnOstraAIEvent(const FOstraAIEvent& Event);
    UOstraAIStub* GetAIStub() const override;

    // --- blackboard and behaviour tree (legacy) ---
    // The favoured distances, camera distances and cone angles; with a ticket the close ones.
    void WriteFavoredDistances(bool bHasTicket);
    // The centre of the fight, from the community objects of the blackboard, else SpawnLocation.
    void ChooseCombatOrigin();
    virtual void UpdateCombatTargetOnBlackboard();
    virtual void SetCombatSubtrees();
    // The NPC received the player's attack ticket: it becomes the player's main enemy with the close distances.
    void OnNPCTicketGranted(AActor* GrantedBy);
    void SetCollisionDetectorTarget(bool bAdd, AActor* Target);

    // --- guard area ---
    // Stored; under the stub AI with a ready agent the agent's board takes the area too.
    void SetGuardArea(UObject* Area);
    // Stored; under the stub AI with a ready agent a true flag is set on the agent's board (false is not passed on).
    void SetGuardAreaFlag(bool bActive);

    // --- fighting ---
    // The next taunt, none played twice before every one of the current animation configuration's taunts played;
    // none when it has none.
    virtual UAnimMontage* PickTauntMontage();
    // MaximumStunChance + (MinimumStunChance - MaximumStunChance) * h / StunThreshold for a health fraction h in
    // (0, StunThreshold]; 0 outside it.
    float GetStunChanceForHealth(float HealthFraction) const;
    void TryStunByHealth() override;
    bool TryStunWithChance(float Chance) override;
    void SetForcedFistfight(bool bEnabled) override;
    // The enemy configuration's HandToHandWeapons (FistfightWeapons), each in its slot, in place of every weapon held,
    // with the weapon animation type HandToHand (FistFightMode); nothing, and false, when the map is empty.
    bool SpawnHandToHandWeapons() override;
    bool SpawnFistfightWeapons();
    float ScaleByDifficulty(EPlayRateType Kind, float Value) const override;
    bool IsDuringCombo() const override;
    void SetFatigued(FGameplayTag Tag, int32 Count) override;
    void PerformAttack(const FAttackData& Attack, bool bForceCombo) override;
    void ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response) override;

    // --- block assist ---
    // Slows the world while the player may still guard this NPC's announced swing.
    void StartBlockAssistSlowdown(UPlayerCombatComponent* Player, const FAttackData& Attack);
    void RemoveSlowdown();
    void RemoveSlowdownIfPlayerIsBlockingCorrectly();
    void RemoveSlowdownIfPlayerIsInActiveState(ECombatState NewState);
    void OnCombatAnimNotifyEnd(const FCombatNotifyData& Data, UAnimSequenceBase* Animation) override;
    // The defender counts as reached at once; with the combat configuration's PreHitstopAnimSpeed above 0 the attack
    // montage slows to it and the hit resolves PreHitstopTime seconds later with the attack it belongs to, otherwise
    // at once at play rate 1. The slowdown ends either way.
    void ResolveIncomingAttack(const FCombatNotifyData& NotifyData, TWeakObjectPtr<UCombatComponentBase> Target, const FVector& ImpactPoint) override;

    // The move of a mover from Start with Velocity against a circle of Radius around Centre: false for a move without
    // horizontal velocity, one pointing away, one ending more than 200 above or below Centre, or one that misses the
    // circle within the move; else OutFraction of the move at the contact (0 for a start inside the circle).
    static bool PredictContact(const FVector& Start, const FVector& Velocity, const FVector& Centre, float Radius, float& OutFraction);
    // The movement modifier that keeps movers of an opponent out of this NPC's distance capsule; registered on the
    // target's locomotion movement while the NPC fights it.
    IOstraCollisionDetectorInterface* GetContactDetector() const;

    // --- the NPC's answers to the base's state queries ---
    // Refused without a live target that has a combat component, while fatigued (unless a counter attack is
    // pending), while a dodge is wanted or weighed against a wish to block (outside a combo and a pending counter),
    // while dashing with a dodge being weighed, and against a target out of the fight; otherwise the base's answer.
    bool CanPerformAttack(bool bEarlyTest = false) const override;
    // No new attack during Startup or Active but always one out of a guard; a guard only from Idle; Recovery out of
    // a synchronised animation; otherwise the base's rules.
    bool CanEnterState(ECombatState State) const override;
    // Not while reactions are off during this NPC's combo, nor without a main weapon; otherwise the base's rules.
    bool CanDefend() const override;
    // Not out of stamina, and Stamina / (MaxStamina - PermanentStaminaDamage) at least the enemy configuration's
    // SufficientStaminaRatio (always enough when that usable maximum is not above 0).
    bool HasSufficientStamina() const override;
    // The AI agent's own answer; false without an agent.
    bool IsInCombat() const override;
    // The agent's board entered (or left) combat for the pawn; kept until the NPC's combat takes its own steps on it.
    virtual void SetInCombat(bool bInCombat, APawn* Pawn);
    bool bInCombatByAI = false;
    // The enemy configuration's TurnInPlacePlayrate while the animation fully drives the turn (its
    // TurnInPlaceWeightCurve is exactly 1); the movement profile's rate otherwise.
    float GetTurnInPlacePlayRate(const UOstraCharacterMovement* Movement) const override;
    // Back to Idle from an attack or its recovery, the attack's end is announced.
    void OnStateLeft(ECombatState PreviousState) override;

    // --- overrides that read the enemy configuration ---
    float GetDodgeStaminaCost() const override;
    bool IsLeftPoseEnabled() const override;
    bool WantsRightPose() const override;
    bool CanAttackAfterHit() const override;
    FSlidingConfig GetSlidingConfig() const override;
    UCombatComponentBase* GetTargetedEnemy() const override;
    bool IsBlocking() const override;
    float GetGuardOpenness() const override;
    UCombatAction* GetSpecialDefenseAction(ESpecialAttackType Type) const override;
    float GetStaminaLossWhenParried() const override;
    bool ShouldPlayParryReactionOnOmniblock() const override;
    bool CanDodge() const override;
    UCombatComponentBase* GetAttackTarget() const override;
    float GetMontagePlayRate(const UAnimMontage* Montage) const override;
    float GetRootMotionScale(const UAnimMontage* Montage) const override;
    // Horizontally towards the aggression target; the base's without one.
    FVector GetCombatForwardDirection() const override;
    // A player striking the NPC makes it fight the player.
    EDefenseType ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable, float ParryWindow) override;
    void ResetActionState() override;
    // An NPC of its own combat still aggressive towards a live target takes its fight up again as its attitude began
    // it (active unless combat is blocked, its blackboard's target), around the base's reset.
    void ResetCombatMode() override;
    // Aimed at the aggression target's combat component; false without one.
    bool StartAttackFromMontage(UAnimMontage* Montage) override;

    // --- native state ---
    int32 FriendlyInvulnerabilityCount = 0;
    FVector SpawnLocation;
    double LastPerformedAttackTime = 0.0;
    bool bGuardAreaActive = false;
    FVector CombatOrigin;
    int32 EscapeCountdown = 0;
    bool bAttitudeSyncPending = false;
    bool bTargetSyncPending = false;
    bool bSlowdownActive = false;
    bool bIsMoving = false;
    bool bIsTaunting = false;
    FTimerHandle PreHitstopTimer;
    // The NPC died of a blood drink (its death reaction and loot read it).
    bool bKilledByDrinking = false;

    // The NPC's stub-based AI decided that its attack hit the player: the player answers, both sides' events follow
    // and the damage is applied. Answers the AI tag of the player's defence ("OstraAI.Action.Defense.Parry" ...), the
    // empty tag for a hit, for no response, and without the target, the weapon or an action.
    FGameplayTag BP_HitPlayerOpponentFromNewAI(const FCombatNotifyData& Data, AWeaponBase* Weapon, UCombatComponentBase* TargetHit,
                                               const FOstraAI_AttackHit_Payload& AttackHitPayload);
    TWeakObjectPtr<UPlayerCombatComponent> PlayerOpponent;

private:
    // A hit waiting out the pre-hitstop delay.
    struct FPreHitstopHit
    {
        FCombatNotifyData NotifyData;
        TWeakObjectPtr<UCombatComponentBase> Target;
        FVector ImpactPoint;
        FAttackData Attack;
    };
    std::vector<FPreHitstopHit> PendingPreHitstopHits;
    void ResolvePreHitstopHits();
    UBlackboardComponent* GetBlackboard() const;
    // The agent's board under the stub AI once the agent is ready; none otherwise.
    UOstraAIBoard* GetReadyStubBoard() const;
    // The agent's level refreshed, the day or night statistics (by the time system; day without one) applied at it
    // (or at the agent's statistics level override).
    void ApplyStatProfile(UOstraAIStub& Stub);
    void OnNPCAttackPerformed(const FAttackData& Attack);

    std::unique_ptr<FNPCContactDetector> ContactDetector;
    // What activation changed on the movement component, put back by deactivation.
    bool bCombatMovementApplied = false;
    bool bSavedUseRVOAvoidance = false;
    float SavedAvoidanceWeight = 0.0f;
    int32 CombatMovementProfileHandle = -1;
    FOstraAITagListenerHandle StubEventHandle;
    FDelegateHandle StubInitializedHandle;
    FDelegateHandle AttackPerformedHandle;
    FDelegateHandle TicketGrantedHandle;
    FDelegateHandle SeePawnHandle;
    FDelegateHandle HearNoiseHandle;
    FDelegateHandle PlayerBlockingHandle;
    FDelegateHandle PlayerStateHandle;
    TWeakObjectPtr<UPlayerCombatComponent> SlowdownPlayer;

public:
    // --- used by the controllers ---
    // The two controllers are made by the constructor, so that they are there in either AI mode; the legacy BeginPlay
    // initialises them. Not registered as properties: a copy from a template component must not share its controllers.
    UNPCOffenseController* OffenseController = nullptr;
    UNPCDefenseController* DefenseController = nullptr;
    // The defense controller's answers once initialised; the base's before.
    EDefenseType GetDefenseTypeForAttack(const FCombatNotifyData& AnimData, const FAttackData& AttackData) const override;
    bool IsParryWindowOpenAt(float Time, float WindowMultiplier, bool bFromPlayer) const override;
    bool IsParryWindowOpen(float WindowMultiplier) const override;
    bool CanAttackParry() const override;
    std::optional<float> GetAttackParryHitWindowCoverPercent() const override;
    // The counter attack the base grants after a defence (Kind as ECounterAttackType).
    void TryCounterAttack(ECounterAttackType Kind, bool bForce) override;
    bool TryCounterAttack(ECounterAttackType Kind, UCombatComponentBase* Target);
    // The attack entry of the behaviour tree's attack task.
    bool TryAttackTarget(UCombatComponentBase* Target);
    void SelectAttackPattern();
    bool CanAttackTargetNow(UCombatComponentBase* Target);
    // An owner-local dodge direction with room to dodge; zero when none.
    virtual FVector FindDodgeDirection() const;
    // "Combat.ActionDirection.Left" (0, -1, 0), ".Right" (0, 1, 0), ".Top" (1, 0, 0), anything else (-1, 0, 0).
    virtual FVector GetDodgeVector(FGameplayTag DirectionTag) const;
    // Dodges along the vector (owner-local): it becomes the requested dodge, the dodge ability starts and the current
    // attack's end is announced.
    void DodgeAlongVector(const FVector& Vector);
    FVector GetRequestedDodgeVector(const FGameplayTagContainer& QueryTags, bool bIgnoreStateTransitionRules) const override { return RequestedDodgeVector; }
    FVector RequestedDodgeVector;
    // Dodge scheduling (legacy mode only): the announced attack is recorded and the dodge decided after a delay drawn
    // uniformly in [DodgeDelayMin, DodgeDelayMax] of the combat configuration, when both fighters still exist.
    void NotifyIncomingAttack(UCombatComponentBase* Attacker, const FAttackData& Attack) override;
    void CancelIncomingAttack(UCombatComponentBase* Attacker) override;
    // The NPC fights Other from now on (Passive for a missing or dying one): under the stub AI the target is forced on
    // the agent's board; otherwise the NPC arms itself and the blackboard gets the target.
    virtual void SetAggressiveTowards(AActor* Other);
    FTimerHandle DodgeTimer;
    bool bDodgePending = false;
    // --- end used by the controllers ---

    // The AI stub's extra seconds between attacks from its level scaling; 0 for a stub without one.
    virtual float GetAdditionalTimeBetweenAttacks() const { return 0.0f; }
    // Set while a behaviour tree's run service is relevant.
    bool bWantsToRun = false;

    // --- what the NPC's character hands it ---
    // The world's action-difficulty row, given as its character begins play.
    void ApplyActionDifficultyToCharacter(const FVantrelActionDifficulty& Difficulty) { AppliedActionDifficulty = Difficulty; }
    std::optional<FVantrelActionDifficulty> AppliedActionDifficulty;
    // The component's own notification, which its character answers through the character base's hook.
    TMulticastDelegate<void()> OnNPCCombatNotification;
    // From the NPC's definition.
    std::vector<FStunAttackData> StunAttacks;
};
