#pragma once
// The combat component of an NPC. Its own operations (attitude reactions, the offense and defense controllers)
// come with the NPC's combat; this kind has the base behaviour and the overrides the base names.
#include "Components/CombatComponentBase.h"

class UAnimMontage;
class UCombatAction;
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

    // The NPC's combat configuration (its definition gives it); none for an NPC without one.
    UEnemyConfig* EnemyConfig = nullptr;
    // The NPC's attitude towards the player now.
    ECharacterAttitude CurrentAttitude = ECharacterAttitude::None;
    // Takes the attitude; a change is broadcast.
    virtual void SetAttitude(ECharacterAttitude Attitude)
    {
        if (Attitude != CurrentAttitude)
        {
            CurrentAttitude = Attitude;
            OnAttitudeChanged.Broadcast(Attitude);
        }
    }
    TMulticastDelegate<void(ECharacterAttitude)> OnAttitudeChanged;
    // The NPC died of a blood drink (its death reaction and loot read it).
    bool bKilledByDrinking = false;

    // The NPC's stub-based AI decided that its attack hit the player: the player answers, both sides' events follow
    // and the damage is applied. Answers the AI tag of the player's defence ("OstraAI.Action.Defense.Parry" ...), the
    // empty tag for a hit, for no response, and without the target, the weapon or an action.
    FGameplayTag BP_HitPlayerOpponentFromNewAI(const FCombatNotifyData& Data, AWeaponBase* Weapon, UCombatComponentBase* TargetHit,
                                               const FOstraAI_AttackHit_Payload& AttackHitPayload);
    TWeakObjectPtr<UPlayerCombatComponent> PlayerOpponent;

    // --- used by the controllers ---
    // Creates the two controllers, so that they are there in either AI mode; the legacy BeginPlay initialises them.
    // Not registered as properties: a copy from a template component must not share its controllers.
    UNPCCombatComponent();
    UNPCOffenseController* OffenseController = nullptr;
    UNPCDefenseController* DefenseController = nullptr;
    // The action record of the NPC's standard attack.
    UCombatAction* AttackAction = nullptr;
    // The actor the NPC fights (spelled as content names it).
    TWeakObjectPtr<AActor> AggresiveTowards;
    // The defense controller's answers once initialised; the base's before.
    EDefenseType GetDefenseTypeForAttack(const FCombatNotifyData& AnimData, const FAttackData& AttackData) const override;
    bool IsParryWindowOpenAt(float Time, float WindowMultiplier, bool bFromPlayer) const override;
    bool IsParryWindowOpen(float WindowMultiplier) const override;
    bool CanAttackParry() const override;
    std::optional<float> GetAttackParryHitWindowCoverPercent() const override;
    // The counter attack the base grants after a defence (Kind as ECounterAttackType).
    void TryCounterAttack(uint8 Kind, bool bForce) override;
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
    // The NPC fights Other from now on; the NPC's combat fills in the rest of becoming aggressive.
    virtual void SetAggressiveTowards(AActor* Other);
    FTimerHandle DodgeTimer;
    bool bDodgePending = false;
    // --- end used by the controllers ---

    // --- used by the behaviour-tree nodes ---
    // One taunt of the current animation configuration's Taunts, none repeating before every one has played; none for
    // an empty set.
    virtual UAnimMontage* PickTauntMontage() { return nullptr; }
    // Installs NeutralBehaviorTree and OffenseBehaviorTree in the "AI.Behavior.Combat.Neutral" and
    // "AI.Behavior.Combat.Offense" subtree slots of the controller's behaviour tree, when it runs one.
    virtual void SetCombatSubtrees() {}
    // The AI stub's extra seconds between attacks from its level scaling; 0 for a stub without one.
    virtual float GetAdditionalTimeBetweenAttacks() const { return 0.0f; }
    // When the NPC last started an attack (world seconds).
    double LastPerformedAttackTime = 0.0;
    // Set while a behaviour tree's run service is relevant.
    bool bWantsToRun = false;
    // --- end used by the behaviour-tree nodes ---
};
