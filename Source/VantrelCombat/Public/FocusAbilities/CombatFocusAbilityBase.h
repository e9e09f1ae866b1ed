#pragma once
// The focus abilities of a fight: they apply their level's effects to the targets with apply-chance and
// focus-resistance rolls, damage multipliers and insta-kills, and run from the plan's target event through their
// hits to their end. The attack, vampire, spell and finisher kinds derive from it. Game thread only.
#include "FocusAbilityBase.h"

class UFeedbackBehavior;
class UGameplayEffect;

// ---- activation types ----
// The montages of one outcome against one set of creatures.
struct FFocusCreatureMontageSet
{
    QS_STRUCT(FFocusCreatureMontageSet)
    std::vector<FFocusCreatureMontagePair> FocusMontages;
    bool bOverrideDeathAnimationWithCurrentAnimationIfTargetDies = false;
    bool bStopThisAnimationOnExit = false;
    bool bTargetWaitOnHitEvent = false;
};

// The montage sets of the four outcomes for the creatures named in Allowed.
struct FFocusCombatAttackCreatureMontageSet
{
    QS_STRUCT(FFocusCombatAttackCreatureMontageSet)
    FCreatureTypeContainer Allowed;
    FFocusCreatureMontageSet Hit;
    FFocusCreatureMontageSet Miss;
    FFocusCreatureMontageSet Death;
    FFocusCreatureMontageSet InstaKillSpecial;
};
// ---- end activation types ----

class UCombatFocusAbilityBase : public UFocusAbilityBase
{
    QS_CLASS(UCombatFocusAbilityBase, UFocusAbilityBase)
public:
    // ==== effects ====
    // ==== end effects ====

    // ==== activation ====
    // Activation takes the player out of its attack queue, may hard-lock the camera and makes the player
    // untouchable and deaf to input-tag abilities (one count each); the end gives both counts back, whatever
    // path ended the ability.
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;

    bool HasRequiredItemInInventory(const AActor* Avatar, const AActor* Target, EAbilityCostOutcomeMask& CostMask) const override;
    // Reflected damage, the designer's hit (next frame in the open world) and the hit feedback.
    void HandleAbilityHit(const FGameplayAbilityTargetDataHandle& TargetData) override;
    void TryDieWithNoAnimation(const FGameplayAbilityTargetDataHandle& TargetData, bool bKill) override;
    bool IsTargetEligible(const UAbilitySystemComponent* InstigatorAsc, AActor* Target, AActor* Instigator) const override;
    bool CheckActivationCost(AActor* Instigator, AActor* Target, const UAbilitySystemComponent* InstigatorAsc, EAbilityActivationOutcome& Outcome,
                             EAbilityCostOutcomeMask& CostMask) const override;
    // For Self targeting the first aggressive NPC of the fight.
    AActor* GetMainTarget() const override;
    FFocusCreatureMontagePair GetMontagePairForAdditionalTarget(AActor* Actor, EFocusAttackSequenceType SequenceType) override;
    // The area's live NPCs that the ability may touch, the main target first; they replace the cached targets.
    std::vector<FTargetActorData> PrepareTargetMontages(EFocusAttackSequenceType SequenceType) override;
    bool ShouldUseAbilityFlowHook() const override { return !bEarlyBlendOutTriggered; }
    std::vector<AActor*> CollectAffectedActors(const FGameplayAbilityTargetDataHandle& TargetData) const override;
    // The outcome for the main target (miss, insta-kill, death, hit) and its pair.
    FFocusCreatureMontagePair GetMontagePairForTarget(AActor* Target, bool bIsHit, bool& bOutFirst, bool& bOutPlayTargetMontageOnEvent,
                                                      EFocusAttackSequenceType& OutSequenceType) override;
    bool IsTargetableByAbilities(const AActor* Target) const override;
    virtual bool UseBossOnlyEffectCheck() const { return bIsBlockedOnBosses; }
    // The target stands within MaxHitDistance (plus offset) of the avatar, its capsule counted.
    virtual bool IsWithinHitDistance(bool bForBlendOut, float Offset) const;
    virtual bool UpdateEarlyBlendOut(float Offset);
    // The designer's hit; raised at most once per HandleAbilityHit.
    virtual void OnHit() {}

    // Montage sets by creature type and outcome; a set without montages for the outcome is passed over.
    FFocusCreatureMontagePair ChooseMontagePair(AActor* Target, EFocusAttackSequenceType SequenceType, bool& bOutStopOnExit, bool& bOutWaitOnHitEvent);

    bool bEnableHardLockOnCasting = false;
    bool bSwitchToClosestThreatTargetOnEnd = false;
    bool bCheckHitDistance = false;
    bool bCheckEarlyBlendOutDistance = false;
    float MaxHitDistance = 300.0f;
    bool bEarlyBlendOutTriggered = false;
    FName OnHitEffectName;
    UFeedbackBehavior* OnHitEffect = nullptr;
    bool bLoopEffectUntilFinish = false;
    std::vector<FFocusCombatAttackCreatureMontageSet> AttackCreatureMontageSets;
    bool bIsBlockedOnBosses = false;

    // Operations of the effects half that this half calls; neutral here until that half lands.
    bool bInstaKillRolled = false;
    void CheckForInstaKill(AActor* Target);
    virtual bool WillTargetDieAfterHit(AActor* Target);
    virtual FGameplayTagContainer GetNotifyHitTags() const { return FGameplayTagContainer(); }
    void TryApplyFocusAbilityGameplayEffectToTarget(const FFocusAbilityGameplayEffect& Effect, const FGameplayAbilityTargetDataHandle& Target);
    float GetEffectDamageMultiplier(const FFocusAbilityGameplayEffect& Effect, int32 AbilityLevel) const;
    float GetFocusResistance(const AActor* Instigator, const AActor* Target) const;
    static FGameplayEffectSpecHandle MakeActiveAbilityEffectSpecHandleBasic(const UFocusAbilityBase* Source, TSubclassOf<UGameplayEffect> EffectClass,
                                                                            UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, float Duration,
                                                                            float Magnitude, float EffectDamageMultiplier);
    virtual FGameplayTagContainer GetTagsAppliedToEffect(const FGameplayEffectSpecHandle& Spec, const AActor* PlayerActor, bool bOfflineCalc) const
    {
        return FGameplayTagContainer();
    }
    virtual FGameplayTagContainer GetAbilityBlockingTags() const { return FGameplayTagContainer(); }
    // ==== end activation ====
};
