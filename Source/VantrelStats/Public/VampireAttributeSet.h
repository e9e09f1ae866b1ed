#pragma once
// The vampire's blood: its amount and permanent damage, the replenish meta attributes, the segment layout,
// regeneration, revives and second chances, and the mutation values. A default subobject "VampireAttributeSet" of
// the blood bar, which lends it to the possessed pawn. It loses blood a segment at a time (fatigue), clamps blood to
// the bar's capacity, applies the death, second-chance or revive effect when blood runs out, turns replenished
// blood into mutation charge, and keeps the character set's BloodHealthRestoration in step with the blood.
#include "CharacterBaseAttributeSet.h"
#include "Object/WeakObjectPtr.h"

class UBloodBarComponent;

class UVampireAttributeSet : public UAttributeSet
{
    QS_CLASS(UVampireAttributeSet, UAttributeSet)
public:
    FGameplayAttributeData Blood;
    FGameplayAttributeData BloodPermDamage;
    FGameplayAttributeData ReplenishPercentage;
    FGameplayAttributeData ReplenishAmount;
    FGameplayAttributeData SegmentCountOverride;
    FGameplayAttributeData BloodSegmentsAtNightStart{1.5f};
    FGameplayAttributeData BloodSegmentCount;
    FGameplayAttributeData BloodPerSegment;
    FGameplayAttributeData BloodRegenPerSecond;
    FGameplayAttributeData BloodPercentRegenPerSecond;
    FGameplayAttributeData BloodRevives;
    FGameplayAttributeData BloodRevivesLimit;
    FGameplayAttributeData BloodReviveHealSegments;
    FGameplayAttributeData SecondChances;
    FGameplayAttributeData SecondChanceTimeout;
    FGameplayAttributeData BloodRegenMultiplier;
    FGameplayAttributeData AntiGravStaminaCostMultiplier{1.0f};
    FGameplayAttributeData ShadowstepStaminaCostMultiplier{1.0f};
    FGameplayAttributeData MutationCharged;
    FGameplayAttributeData MutationLevel;
    FGameplayAttributeData MutationChargingMultiplier{1.0f};
    FGameplayAttributeData MutationOverDrinkChargingMultiplier{1.0f};
    FGameplayAttributeData MutationLevelBloodMultiplier;
    FGameplayAttributeData MutationLevelPerkObtainInterval;

    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, Blood)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodPermDamage)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, ReplenishPercentage)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, ReplenishAmount)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, SegmentCountOverride)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodSegmentsAtNightStart)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodSegmentCount)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodPerSegment)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodRegenPerSecond)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodPercentRegenPerSecond)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodRevives)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodRevivesLimit)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodReviveHealSegments)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, SecondChances)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, SecondChanceTimeout)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, BloodRegenMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, AntiGravStaminaCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, ShadowstepStaminaCostMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, MutationCharged)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, MutationLevel)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, MutationChargingMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, MutationOverDrinkChargingMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, MutationLevelBloodMultiplier)
    VANTREL_ATTRIBUTE_ACCESSORS(UVampireAttributeSet, MutationLevelPerkObtainInterval)

    // The set of the component, or null.
    static const UVampireAttributeSet* Find(const UAbilitySystemComponent* AbilitySystem);
    // The drinker's bar length minus its blood when the drinker has "CharDev.FullReplenishByHumanBlood" and the
    // victim is a "Character.CreatureType.Human"; 0 otherwise (and without either component or the drinker's set).
    static float GetBloodForFullReplenish(const UAbilitySystemComponent* Drinker, const UAbilitySystemComponent* Victim);

    // Raises the character set's BloodHealthRestoration with the blood (see the definition for the player's rule).
    void TrackBloodHealthRestoration(float NewBlood);
    // Raises MutationCharged by the replenished blood amount (nothing while BloodPerSegment is not positive).
    void ChargeMutation(float Amount);

    bool PreGameplayEffectExecute(FGameplayEffectModCallbackData& Data) override;
    void PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue) override;
    void PostAttributeChange(const FGameplayAttribute& Attribute, float OldValue, float NewValue) override;
    void PreAttributeBaseChange(const FGameplayAttribute& Attribute, float& NewValue) const override;

    // The bar that holds the set; set by the bar's begin play. Weak: the set may outlive the bar on its pawn.
    TWeakObjectPtr<UBloodBarComponent> BloodBarComponent;
    // Blood to regain above the value the last fatigue left before fatigue can strike again in that segment.
    float FatigueRearmMargin = 3.0f;
    float BloodAfterLastFatigue = -1.0f;
    // The segment of the last fatigue; -1 for none. Not saved.
    int32 LastFatigueSegment = -1;

private:
    void SetBase(const FGameplayAttribute& Attribute, float Value) const;
    bool OwnerHasTag(const FGameplayTag& Tag) const;
    float GetMinimumHealth() const;
    // The bar's total capacity; 0 without a bar.
    float GetTotalCapacity() const;
};
