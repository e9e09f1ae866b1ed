/*
 * Keeps a segmented blood pool that serves as health, and reacts to changes in it. An effect on
 * Blood first meets PreGameplayEffectExecute, which can refuse it or shorten it to a segment
 * boundary; the Pre hooks then clamp values, and PostAttributeChange tells the blood bar and picks
 * death or revival. The replenish and segment override attributes act as one-shot commands:
 * writing one triggers work and the attribute is set back to 0. Segment geometry comes from the
 * linked UBloodBarComponent, which may be absent, while the last fatigue segment and level are
 * remembered between hits.
 */
#include "VampireAttributeSet.h"
#include "AttributeSetWrites.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffectExtension.h"
#include "BloodBarComponent.h"
#include "Object/ClassRegistration.h"
#include "StatsConfig.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsSettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UVampireAttributeSet, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, Blood);
    QS_PROPERTY(C, BloodPermDamage);
    QS_PROPERTY(C, ReplenishPercentage);
    QS_PROPERTY(C, ReplenishAmount);
    QS_PROPERTY(C, SegmentCountOverride);
    QS_PROPERTY(C, BloodSegmentsAtNightStart);
    QS_PROPERTY(C, BloodSegmentCount);
    QS_PROPERTY(C, BloodPerSegment);
    QS_PROPERTY(C, BloodRegenPerSecond);
    QS_PROPERTY(C, BloodPercentRegenPerSecond);
    QS_PROPERTY(C, BloodRevives);
    QS_PROPERTY(C, BloodRevivesLimit);
    QS_PROPERTY(C, BloodReviveHealSegments);
    QS_PROPERTY(C, SecondChances);
    QS_PROPERTY(C, SecondChanceTimeout);
    QS_PROPERTY(C, BloodRegenMultiplier);
    QS_PROPERTY(C, AntiGravStaminaCostMultiplier);
    QS_PROPERTY(C, ShadowstepStaminaCostMultiplier);
    QS_PROPERTY(C, MutationCharged);
    QS_PROPERTY(C, MutationLevel);
    QS_PROPERTY(C, MutationChargingMultiplier);
    QS_PROPERTY(C, MutationOverDrinkChargingMultiplier);
    QS_PROPERTY(C, MutationLevelBloodMultiplier);
    QS_PROPERTY(C, MutationLevelPerkObtainInterval);
    QS_PROPERTY(C, BloodBarComponent);
})

namespace
{
} // namespace

const UVampireAttributeSet* UVampireAttributeSet::Find(const UAbilitySystemComponent* AbilitySystem)
{
    return AbilitySystem ? AbilitySystem->GetSet<UVampireAttributeSet>() : nullptr;
}

// Gives the blood a drinker lacks to reach its total capacity, if the drinker carries the
// replenish tag and the victim the human tag; otherwise 0. With a capacity of 500 and 320 blood
// the result is 180.
float UVampireAttributeSet::GetBloodForFullReplenish(const UAbilitySystemComponent* Drinker, const UAbilitySystemComponent* Victim)
{
    const UVampireAttributeSet* Set = Find(Drinker);
    // Set is tested first because a null Drinker yields a null Set, which keeps the tag call on
    // Drinker from being reached.
    if (!Set || !Victim || !Drinker->HasMatchingGameplayTag(TAG_CharDev_FullReplenishByHumanBlood) ||
        !Victim->HasMatchingGameplayTag(TAG_Character_CreatureType_Human))
    {
        return 0.0f;
    }
    return Set->GetTotalCapacity() - Set->GetBlood();
}

void UVampireAttributeSet::SetBase(const FGameplayAttribute& Attribute, float Value) const { VantrelAttributeSets::SetBase(*this, Attribute, Value); }

bool UVampireAttributeSet::OwnerHasTag(const FGameplayTag& Tag) const { return VantrelAttributeSets::OwnerHasTag(*this, Tag); }

float UVampireAttributeSet::GetMinimumHealth() const { return VantrelAttributeSets::MinimumHealth(*this); }

// The bar defines the length, so without a bar the capacity is 0, and callers that clamp or
// subtract with it work from 0.
float UVampireAttributeSet::GetTotalCapacity() const
{
    const UBloodBarComponent* Bar = BloodBarComponent.Get();
    return Bar ? Bar->GetBloodBarLength() : 0.0f;
}

// Moves the level up to which lost blood can be healed back, held in the character base set. It
// takes the expected blood level before the effect is applied, and does nothing if the owner lacks
// that base set.
void UVampireAttributeSet::TrackBloodHealthRestoration(float NewBlood)
{
    UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent();
    const UCharacterBaseAttributeSet* Base = AbilitySystem ? AbilitySystem->GetSet<UCharacterBaseAttributeSet>() : nullptr;
    if (!Base)
    {
        return;
    }
    // Without "Player" the ceiling only rises with blood; with adrenaline healing it stays put when blood falls, so
    // that dealt damage can win the lost blood back.
    if (NewBlood > Base->GetBloodHealthRestoration() || (AbilitySystem->HasMatchingGameplayTag(TAG_Player) && !AbilitySystem->HasMatchingGameplayTag(TAG_CharDev_AdrenalineHealing)))
    {
        // The ceiling stops at the full bar: with 5 segments of 100, a NewBlood of 560 stores 500,
        // so blood drunk beyond the bar doesn't raise it further.
        AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(),
                                               std::min(BloodPerSegment.GetCurrentValue() * BloodSegmentCount.GetCurrentValue(), NewBlood));
    }
}

// Converts restored blood into mutation charge. With segments of 100 and a factor of 1.5, an
// Amount of 150 adds 2.25.
void UVampireAttributeSet::ChargeMutation(float Amount)
{
    // Charge is counted in segments: without a positive segment size there is nothing to count in.
    if (!GetOwningAbilitySystemComponent() || OwnerHasTag(TAG_CharDev_VampireMutationDisabled) || !(BloodPerSegment.GetCurrentValue() > 0.0f))
    {
        return;
    }
    float Factor = MutationChargingMultiplier.GetCurrentValue();
    // The 0.1 margin keeps float noise at a full bar from counting as over-drinking.
    if (Blood.GetCurrentValue() > GetTotalCapacity() + 0.1f)
    {
        // The bonuses add up instead of multiplying: factors of 1.5 and 1.25 give 1.75, not 1.875.
        Factor += MutationOverDrinkChargingMultiplier.GetCurrentValue() - 1.0f;
    }
    SetBase(GetMutationChargedAttribute(), Factor * Amount / BloodPerSegment.GetCurrentValue() + MutationCharged.GetCurrentValue());
}

// Runs before an effect modifies an attribute; returning false discards the modification, and
// changes made to EvaluatedData alter it. Attributes other than Blood pass untouched.
bool UVampireAttributeSet::PreGameplayEffectExecute(FGameplayEffectModCallbackData& Data)
{
    const FGameplayAttribute& Attribute = Data.EvaluatedData.Attribute;
    if (Attribute != GetBloodAttribute())
    {
        return true;
    }
    const float Current = Blood.GetCurrentValue();
    // The outcome is predicted here because the modifier hasn't been applied yet; the checks below
    // compare this prediction with the current level.
    const float New = UCharacterBaseAttributeSet::ApplyModifierToValue(Current, Data.EvaluatedData.ModifierOp, Data.EvaluatedData.Magnitude);
    TrackBloodHealthRestoration(New);
    if (Data.Target.HasMatchingGameplayTag(TAG_Effect_Invulnerability))
    {
        // Invulnerability blocks losses but lets gains through; a modifier that would change
        // nothing is dropped too.
        return New > Current;
    }
    UBloodBarComponent* Bar = BloodBarComponent.Get();
    if (Data.Target.HasMatchingGameplayTag(TAG_Effect_Blood_Fatigue) || !Bar)
    {
        return true;
    }
    float InSegment = 0.0f;
    float InNext = 0.0f;
    // Each call returns the segment index and writes the blood inside that segment to its second
    // argument.
    const int32 Segment = Bar->GetSegmentIndexForBloodLevel(Current, InSegment);
    const int32 Next = Bar->GetSegmentIndexForBloodLevel(New, InNext);
    // The hit goes through unchanged if the current level lies past the last segment, if it
    // doesn't reach a lower segment, or if this segment has already stopped a hit. The last case
    // lets a repeated hit break through; -1 in LastFatigueSegment means no segment is spent.
    if (Segment >= Bar->GetSegmentCount() || Next >= Segment || (Segment == LastFatigueSegment && LastFatigueSegment >= 0))
    {
        return true;
    }
    // Fatigue: the hit leaves exactly 1 blood in the current segment instead of reaching the one below.
    Data.EvaluatedData.ModifierOp = EGameplayModOp::AddBase;
    // If the bar reports segment 3 with 40 blood in it, the magnitude becomes 1 - 40 = -39,
    // whatever the size of the hit. The operation is switched to an addition above so that this
    // number works as a plain difference.
    Data.EvaluatedData.Magnitude = 1.0f - InSegment;
    const UVantrelStatsSettings* Settings = GetDefault<UVantrelStatsSettings>();
    if (UAbilitySystemComponent* PawnASC = Bar->GetPawnASC())
    {
        if (const UGameplayEffect* Fatigue = VantrelAttributeSets::DefaultOf(Settings->BloodFatigueEffect))
        {
            // The fatigue effect reuses the hit's context, so it stays tied to the same source. It
            // goes to the ability system the bar reports.
            PawnASC->ApplyGameplayEffectToSelf(Fatigue, 1.0f, Data.EffectSpec.GetContext());
        }
    }
    if (Settings->CancelAbilitiesOnBloodFatigue)
    {
        static const FGameplayTagContainer AbilitiesTag(TAG_Abilities);
        if (UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent())
        {
            AbilitySystem->CancelAbilities(&AbilitiesTag);
        }
    }
    // This is the level the shortened hit leaves, for example 340 + 1 - 40 = 301.
    // PostAttributeChange measures recovery from it to decide when the segment may stop a hit
    // again.
    BloodAfterLastFatigue = Current + 1.0f - InSegment;
    LastFatigueSegment = Segment;
    return true;
}

// Limits current values before they are stored. Blood gets only a lower bound here; its upper
// bound is applied to the base value in PreAttributeBaseChange. Permanent damage stays between 0
// and the total capacity, and the segment size is rounded to a whole number, so 99.5 becomes 100.
void UVampireAttributeSet::PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue)
{
    if (Attribute == GetBloodAttribute())
    {
        NewValue = std::max(NewValue, GetMinimumHealth());
    }
    else if (Attribute == GetBloodPermDamageAttribute())
    {
        NewValue = std::max(0.0f, std::min(GetTotalCapacity(), NewValue));
    }
    else if (Attribute == GetBloodPerSegmentAttribute())
    {
        NewValue = std::floor(NewValue + 0.5f);
    }
}

void UVampireAttributeSet::PreAttributeBaseChange(const FGameplayAttribute& Attribute, float& NewValue) const
{
    if (Attribute == GetBloodAttribute())
    {
        const UBloodBarComponent* Bar = BloodBarComponent.Get();
        // Without a bar NewValue is its own limit, so no upper bound applies. The outer max lets
        // the minimum win if the capacity is lower.
        const float Capacity = Bar ? Bar->GetBloodCapacity() : NewValue;
        NewValue = std::max(GetMinimumHealth(), std::min(NewValue, Capacity));
    }
}

void UVampireAttributeSet::PostAttributeChange(const FGameplayAttribute& Attribute, float OldValue, float NewValue)
{
    UBloodBarComponent* Bar = BloodBarComponent.Get();
    if (Attribute == GetBloodAttribute())
    {
        if (Bar)
        {
            Bar->OnBloodChanged(OldValue, NewValue);
        }
        // A spent segment is freed once blood has climbed by FatigueRearmMargin above the level
        // the last fatigue left; smaller gains keep it spent.
        if (LastFatigueSegment > 0 && NewValue - BloodAfterLastFatigue >= FatigueRearmMargin)
        {
            LastFatigueSegment = -1;
        }
        UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent();
        // Acts only on the step from positive to zero or below, so further loss at zero doesn't
        // start a second death, and an owner already tagged dead is skipped.
        if (OldValue > 0.0f && NewValue <= 0.0f && AbilitySystem && !AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead))
        {
            const UStatsConfig* Config = GetDefault<UVantrelStatsSettings>()->FindStatsConfig();
            if (!Config)
            {
                return;
            }
            TSubclassOf<UGameplayEffect> Chosen = Config->DeathEffectClass;
            // Death is the default choice. Unless the tag blocks revival, a second chance is
            // preferred to a blood revive, and each needs a count of at least 1. The counts are
            // only read here.
            if (!AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_BlockPerkReviveOnDeath))
            {
                if (SecondChances.GetCurrentValue() >= 1.0f)
                {
                    Chosen = Config->SecondChanceEffectClass;
                }
                else if (BloodRevives.GetCurrentValue() >= 1.0f)
                {
                    Chosen = Config->BloodReviveEffectClass;
                }
            }
            FGameplayEffectContextHandle Context = UAbilitySystemGlobals::AllocGameplayEffectContext();
            Context.AddSourceObject(this);
            if (const UGameplayEffect* Effect = VantrelAttributeSets::DefaultOf(Chosen))
            {
                AbilitySystem->ApplyGameplayEffectToSelf(Effect, 1.0f, Context);
            }
        }
        return;
    }
    // These two attributes are commands: a positive write restores blood through the bar. The test
    // for a positive value also ignores a write of 0.
    if ((Attribute == GetReplenishPercentageAttribute() || Attribute == GetReplenishAmountAttribute()) && NewValue > 0.0f)
    {
        float Amount = 0.0f;
        if (Attribute == GetReplenishPercentageAttribute())
        {
            if (Bar)
            {
                Bar->RestorePercentage(NewValue, true);
            }
            // Base and current value are both cleared, so the next restore, even of the same size,
            // again shows up as a change from 0.
            ReplenishPercentage.SetBaseValue(0.0f);
            ReplenishPercentage.SetCurrentValue(0.0f);
            // For the mutation charge the percentage counts as a share of one segment: 0.5 with
            // segments of 100 is 50 blood.
            Amount = NewValue * BloodPerSegment.GetCurrentValue();
        }
        else
        {
            if (Bar)
            {
                Bar->RestoreAmount(NewValue, true);
            }
            ReplenishAmount.SetBaseValue(0.0f);
            ReplenishAmount.SetCurrentValue(0.0f);
            Amount = NewValue;
        }
        // Charging comes after the bar's restore call because ChargeMutation reads Blood to test
        // for over-drinking.
        ChargeMutation(Amount);
        return;
    }
    if (Attribute == GetBloodPermDamageAttribute())
    {
        // Permanent damage takes room off the bar: 120 damage on a capacity of 500 leaves 380, so
        // blood of 450 is cut to 380 while 300 stays as it is.
        const float Remaining = GetTotalCapacity() - BloodPermDamage.GetCurrentValue();
        if (Blood.GetCurrentValue() > Remaining)
        {
            SetBase(GetBloodAttribute(), Remaining);
        }
        // The healing ceiling must shrink as well, or lost blood could be won back into the
        // damaged part. It is lowered here, never raised.
        if (UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent();
            AbilitySystem && Remaining < AbilitySystem->GetNumericAttribute(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute()))
        {
            AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(), Remaining);
        }
        return;
    }
    if (Attribute == GetSegmentCountOverrideAttribute() && Bar)
    {
        const float Count = SegmentCountOverride.GetCurrentValue();
        // The whole part picks a segment boundary and the fraction is restored on top: 2.5 cuts
        // the bar at the start of segment 2 and then restores 0.5.
        const float Whole = std::floor(Count);
        const float Total = GetTotalCapacity();
        // Permanent damage is written first because its own branch above can lower Blood; written
        // later, it could cut the blood set on the next line.
        SetBase(GetBloodPermDamageAttribute(), Total - Bar->GetSegmentStartBlood(int32(Whole)));
        SetBase(GetBloodAttribute(), Total);
        Bar->RestorePercentage(Count - Whole, true);
        if (UAbilitySystemComponent* AbilitySystem = GetOwningAbilitySystemComponent())
        {
            // The ceiling is taken from Blood after the restore, so it matches the level actually
            // reached.
            AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(), Blood.GetCurrentValue());
        }
        SegmentCountOverride.SetBaseValue(0.0f);
        SegmentCountOverride.SetCurrentValue(0.0f);
    }
}
