#pragma once
// Magic the player casts on enemies in a fight: casting prolongs the spells already running, may give a focus
// charge back and counts towards the spell chain; a hit may add extra damage, a double cast a second target; costs,
// cooldowns, durations and critical hits follow the player's character-development attributes. Game thread only.
#include "FocusAbilities/CombatFocusAbilityBase.h"

class UTexture2D;

class USpellAbilityBase : public UCombatFocusAbilityBase
{
    QS_CLASS(USpellAbilityBase, UCombatFocusAbilityBase)
public:
    EFocusAbilityType GetFocusAbilityType() const override { return EFocusAbilityType::Magic; }

    // Prolongs the running spells first, then the combat activation; draws the sword when no combat mode is on,
    // may regain a focus charge (not for Self), and raises the spell chain.
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    // A Self spell outside a fight sheathes the sword again.
    void EndAbility(bool bWasCancelled = false) override;
    // The combat hit, then (not for Self) the additional damage effect on the main target.
    void HandleAbilityHit(const FGameplayAbilityTargetDataHandle& TargetData) override;
    // With a double-cast charge, the nearest other aggressive target joins and the charge is spent.
    void AddExtraTargets(AActor* Instigator, AActor* Target, std::vector<AActor*>& InOutTargets) const override;
    // Not usable while the caster is forced to fist-fight.
    bool IsNotBlockedByUsageTags(const UAbilitySystemComponent* InstigatorAsc, const UAbilitySystemComponent* TargetAsc,
                                 const UFocusAbilitiesSubsystem* Subsystem) const override;
    // Only the hit outcome plays, and only when its pair has a player montage for the main target.
    void PlayAbilitySequences(const FGameplayAbilityTargetDataHandle& TargetData, bool bIsHit) override;
    // The base texts, then (not for Self) the additional damage chance.
    void CollectEffectsUIData(std::vector<FEffectUIData>& OutEffectsData, std::vector<FEffectUIData>& OutEffectsNotAppliedData, AActor* Instigator,
                              AActor* TargetActor, int32 Level) const override;
    // The configuration's SpellAbilitiesRange; 0 without the focus service.
    float GetAbilityRange(const UObject* WorldContextObject) const override;
    // The base cost with the caster's spell cost modifier, at least 1, plus the after-cast modifier per spell of
    // the chain (each truncated), at least 1.
    int32 GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const override;
    // What the target resists of the effect's value, less its magic damage reduction.
    float GetEffectValueMultiplier(const AActor* Instigator, const AActor* Target) const override;
    float GetCostCancellationProbability(const UAbilitySystemComponent* AbilitySystem) const override;
    float GetCooldownMultiplier(const UAbilitySystemComponent* AbilitySystem) const override;
    // The base multiplier times the caster's SpellDurationMultiplier.
    float GetEffectDurationMultiplier(const AActor* Instigator, const AActor* Target) const override;
    // "OstraAI.Spell", and outside measurements "Combat.CriticalHit" on a roll of the caster's SpellCritChance.
    FGameplayTagContainer GetTagsAppliedToEffect(const FGameplayEffectSpecHandle& Spec, const AActor* PlayerActor, bool bOfflineCalc) const override;
    // "OstraAI.CharacterState.UnderSpell".
    const FGameplayTagContainer& GetTagsGrantedWithEffect() const override;

    // The designer's icon and text of the additional damage; none by default.
    virtual UTexture2D* GetAdditionalDamageIcon() const { return nullptr; }
    virtual FText GetAdditionalDamageText(float Chance) const { return FText(); }

    // Applied to the main target on every hit (not for Self).
    TSubclassOf<UGameplayEffect> AdditionalDamageEffect;
    // Applied to the caster when a cast regains a focus charge.
    TSubclassOf<UGameplayEffect> ChargeRegainOnSpellCastEffect;
    // The cue the prolonged spells show.
    FGameplayTag ProlongExistingSpellsCueTag;
};
