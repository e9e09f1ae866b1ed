#pragma once
// The focus abilities of a fight: they apply their level's effects to the targets with apply-chance and
// focus-resistance rolls, damage multipliers and insta-kills, and run from the plan's target event through their
// hits to their end. The attack, vampire, spell and finisher kinds derive from it. Game thread only.
#include "CustomEnemiesEffects.h"
#include "FocusAbilityBase.h"
#include "FocusAbilities/CustomStunData.h"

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
    // The ability's base damage effect: what the damage preview measures.
    TSubclassOf<UGameplayEffect> DamageClass;
    // The last insta-kill roll of CheckForInstaKill; it keeps its value until the next roll.
    bool bInstaKillRolled = false;

    TSubclassOf<UGameplayEffect> GetDamageEffectClass() const override { return DamageClass; }
    // DamageClass with the level's base damage multiplier.
    float GetCalculatedIncomingDamageOffline(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel, bool bTrueDamage) const override;
    // The effect's modifiers on Damage, measured on a spec made for the target (marked as a preview unless
    // bTrueDamage) while GIsOfflineDamageCalculation is raised; nothing is applied.
    float GetCalculatedIncomingDamageOfflineForEffect(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, TSubclassOf<UGameplayEffect> DamageEffectClass,
                                                      float SummarizedDamageMultiplier, bool bTrueDamage) const override;
    // 1 with bAlwaysApplyEffect, else GetEffectApplyChanceValue.
    float GetActualEffectApplyChance(const FFocusAbilityGameplayEffect& FocusAbilityGameplayEffect, const AActor* Insigator, const AActor* Target) const override;
    // GetApplyChanceMultiplier x ApplyChance x GetFocusResistanceApplyChance, clamped to 0..1.
    float GetEffectApplyChanceValue(const FFocusAbilityGameplayEffect& FocusAbilityGameplayEffect, const AActor* Instigator, const AActor* Target) const override;
    // 1 - the target's focus resistance.
    float GetEffectValueMultiplier(const AActor* Instigator, const AActor* Target) const override { return 1.0f - GetFocusResistance(Instigator, Target); }
    // The effect's display modifier (else its first) measured against the target; the effect value when it cannot be.
    float GetEffectValueForDisplay(const FFocusAbilityGameplayEffect& Effect, AActor* Instigator, AActor* Target, bool bOfflineCalc, int32 Level) const override;

    // The hit would bring the target's health to 0: not for immortal, invulnerable, stamina-shielded targets or
    // those whose creature may not die yet.
    virtual bool WillTargetDieAfterHit(AActor* Target) const;
    // The statistics curve of effect chances at the target's focus resistance.
    virtual float GetFocusResistanceApplyChance(const AActor* Instigator, const AActor* Target) const;
    // Designer events with their native defaults.
    virtual FGameplayTagContainer GetNotifyHitTags() const { return FGameplayTagContainer(); }
    virtual float GetApplyChanceMultiplier(const FFocusAbilityGameplayEffect& FocusAbilityGameplayEffect, const AActor* Target) const { return 1.0f; }
    virtual float GetEffectDurationTimeScale() const { return 1.0f; }
    // The first stun pair whose creatures hold the target's creature type plays on its combat component.
    virtual void PlayCustomStunMontagesOnTarget(const FGameplayAbilityTargetDataHandle& TargetData, const FCustomStunData& CustomStunData);
    // Tags the kinds add to the specs they make (never to generic effects).
    virtual FGameplayTagContainer GetTagsAppliedToEffect(const FGameplayEffectSpecHandle& Spec, const AActor* PlayerActor, bool bOfflineCalc) const
    {
        return FGameplayTagContainer();
    }
    virtual const FGameplayTagContainer& GetTagsGrantedWithEffect() const;
    virtual FGameplayTagContainer GetAbilityBlockingTags() const { return FGameplayTagContainer(); }
    // The designer's insta-kill, and the hit-window notify state's index (0 when the window closes).
    virtual void OnInstaKill() {}
    virtual void OnHitWindowChanged(int32 HitWindowIndex) {}
    // The base list, then the owners of the fight's aggressive NPCs, each once.
    std::vector<AActor*> CollectAffectedActors(const FGameplayAbilityTargetDataHandle& TargetData) const override;

    // One effect entry on one actor, after its custom condition, creature, item and weapon checks and its chance roll.
    void ApplyEffectToActorIfAllowed(const FFocusAbilityGameplayEffect& FocusAbilityGameplayEffect, AActor* TargetActor);
    // Routes an entry of the level by its target override and the insta-kill roll: to the targets, to the player,
    // to the sequence, or as the insta-kill itself.
    void TryApplyFocusAbilityGameplayEffectToTarget(const FFocusAbilityGameplayEffect& FocusAbilityGameplayEffect, const FGameplayAbilityTargetDataHandle& Target);
    // The level's HandleAfterTargetDied entries, applied to the player once the cached target's health is 0.
    void TryApplyAfterTargetDiedEffects();
    // Rolls the level's insta-kill entry for the target ("ov.Combat.AlwaysDecapitate" forces an allowed one).
    void CheckForInstaKill(AActor* Target);
    // The damage one hit deals: the base damage and the level's instant damage effects that apply to the target.
    virtual float GetCalculatedIncomingDamage(UAbilitySystemComponent* TargetAscComponent) const;
    // The entry's override of the level's base damage multiplier (when above 0) x its own multiplier.
    float GetEffectDamageMultiplier(const FFocusAbilityGameplayEffect& Effect, int32 AbilityLevel) const;
    // Applies (or removes by EffectsTag) the entries' effects on every aggressive NPC of the fight.
    static void ToggleCustomSpecificEffectsForEnemies(const UObject* WorldContext, const std::vector<FCustomEnemiesEffects>& CustomEnemiesEffects, bool bEnabled);
    // Pauses the ability-mode components' effects, remembering the pause start.
    void PauseAppliedGameplayEffects(const FGameplayAbilityTargetDataHandle& TargetData);

    // A spec of the effect from the player for the target: the magnitude (or, for a damage over time without one,
    // the multiplier spread over its ticks), the weapon's damage and its health-type multiplier, the target's
    // attributes and tags. Invalid without the player's ability system or the class.
    static FGameplayEffectSpecHandle MakeActiveAbilityEffectSpecHandleBasic(const UFocusAbilityBase* Source, TSubclassOf<UGameplayEffect> EffectClass,
                                                                            UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, float Duration, float Magnitude,
                                                                            float EffectDamageMultiplier);
    // The entry's spec at the level (below 1: the source's), with the class override when it is an effect class.
    FGameplayEffectSpecHandle MakeSpecForFocusEffect(const FFocusAbilityGameplayEffect& Effect, UAbilitySystemComponent* TargetAscComponent, AActor* Source, int32 Level,
                                                     float Magnitude, TSubclassOf<UGameplayEffect> ClassOverride, bool bOfflineCalc) const;
    // Applies the effect to the actor's own ability system and records the health or blood this ability charged
    // as the cost of the focus ability that last targeted it.
    virtual void ApplyActiveAbilityEffect(TSubclassOf<UGameplayEffect> EffectClass, AActor* Actor, int32 Level, float Magnitude, float DamageMultiplier);

protected:
    // The basic spec, then the ability's tags (not on generic effects), the duration scaled for the target and
    // locked, then the level.
    FGameplayEffectSpecHandle MakeActiveAbilityEffectSpecHandle(TSubclassOf<UGameplayEffect> EffectClass, UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor,
                                                                int32 Level, float Magnitude, float EffectDamageMultiplier, bool bOfflineCalc) const;
    // At the ability's level with the level's base damage multiplier x MultiplierFraction (the first target's system).
    FGameplayEffectSpecHandle MakeActiveAbilityEffectSpecHandleForDamage(TSubclassOf<UGameplayEffect> EffectClass, const FGameplayAbilityTargetDataHandle& Target,
                                                                         float Magnitude, float MultiplierFraction) const;
    FGameplayEffectSpecHandle MakeActiveAbilityEffectSpecHandleForDamageASCBased(TSubclassOf<UGameplayEffect> EffectClass, UAbilitySystemComponent* TargetASC,
                                                                                 float Magnitude, float MultiplierFraction) const;

private:
    // Each valid actor of the target data gets the entry through ApplyEffectToActorIfAllowed.
    void ApplyToTargetActors(const FFocusAbilityGameplayEffect& Effect, const FGameplayAbilityTargetDataHandle& Target);
    // One application of the entry to the player per actor of the target data, without rolls or filters.
    void ApplyToPlayer(const FFocusAbilityGameplayEffect& Effect, const FGameplayAbilityTargetDataHandle& Target);
    void ApplyEntryToOwner(const FFocusAbilityGameplayEffect& Effect, UAbilitySystemComponent* TargetAsc);

public:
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
    // The outcome for the main target (miss, insta-kill, death, hit) and its pair.
    FFocusCreatureMontagePair GetMontagePairForTarget(AActor* Target, bool bIsHit, bool& bOutFirst, bool& bOutPlayTargetMontageOnEvent,
                                                      EFocusAttackSequenceType& OutSequenceType) override;
    bool IsTargetableByAbilities(const AActor* Target) const override;
    bool UseBossOnlyEffectCheck() const override { return bIsBlockedOnBosses; }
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

    // ==== end activation ====

    // --- used by notifies ---
    // A sword fight to restore after the ability (the attack kind keeps it in bRestoreSwordFightPending): the
    // restore notify reads and clears it. None by default.
    virtual bool IsRestoreSwordFightPending() const { return false; }
    virtual void ClearRestoreSwordFightPending() {}
};
