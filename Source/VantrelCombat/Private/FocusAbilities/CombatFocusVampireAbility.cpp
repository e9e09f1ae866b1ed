// The vampire's blood-drinking focus abilities.
#include "FocusAbilities/CombatFocusVampireAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatHelpers.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "StatsConfig.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsSettings.h"

#include <algorithm>
#include <cmath>

// Works out and applies the exchange of blood between a drained target and the player.
// StartBloodDrain walks the effects of the current level: ordinary ones are applied directly,
// while those marked as handled by the sequence become a timed refill on the player and a matching
// timed damage effect on the targets. GetBloodDrinkValueToHeal sets the least the refill is worth,
// and GetBloodDrinkDamageToDeal turns a healed amount into damage. The stamina shield changes both
// of these figures. Targets come from TargetDataCache, which has to be filled before a drain
// starts.
QS_IMPLEMENT_CLASS(UCombatFocusVampireAbility, "VantrelCombat")

using namespace CombatHelpers;

namespace
{
// Replaces the target's health as the cap on healing while the shield is up, so in practice only
// the percentage and the segment size decide.
constexpr float ShieldedHealLimit = 999999.0f;

const UFocusAbilitiesSubsystem* FocusSubsystemOf(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
}

// The stamina shield counts only where the focus-abilities service runs.
bool IsUnderStaminaShield(const UFocusAbilitiesSubsystem* Subsystem, const UAbilitySystemComponent* Target)
{
    if (!Subsystem || !Target)
    {
        return false;
    }
    const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    // The shield is recognised by a tag query from the stats config, run against the target's
    // owned tags. A missing config counts as no shield.
    return Stats && Stats->StaminaShieldEffectTagQuery.Matches(Target->GetOwnedGameplayTags());
}

bool EqualsIgnoringCase(const FString& A, const char* B)
{
    const FString Other(B);
    // Comparing sizes first keeps std::equal from reading past the end of Other. The casts to
    // unsigned char are needed because std::tolower is undefined for negative char values.
    return A.size() == Other.size() &&
           std::equal(A.begin(), A.end(), Other.begin(), [](char X, char Y) { return std::tolower((unsigned char)X) == std::tolower((unsigned char)Y); });
}

// Each valid actor of the target data receives the effect spec from the source.
void ApplyToTargetData(UAbilitySystemComponent* Source, const FGameplayEffectSpecHandle& Spec, const FGameplayAbilityTargetDataHandle& TargetData)
{
    // The spec's definition is checked too, since a valid handle may still hold a spec without an
    // effect behind it.
    if (!Source || !Spec.IsValid() || !Spec.Data->Def)
    {
        return;
    }
    for (const std::shared_ptr<FGameplayAbilityTargetData>& Entry : TargetData.Data)
    {
        // A null entry becomes an empty list. The conditional yields a temporary copy of the
        // actors, which the range-based for keeps alive until the loop ends.
        for (const TWeakObjectPtr<AActor>& Weak : Entry ? Entry->Actors : std::vector<TWeakObjectPtr<AActor>>())
        {
            if (UAbilitySystemComponent* Target = AbilitySystemOf(Weak.Get()))
            {
                Source->ApplyGameplayEffectSpecToTarget(*Spec.Data, Target);
            }
        }
    }
}
} // namespace

bool UCombatFocusVampireAbility::IsTargetEligible(const UAbilitySystemComponent* InstigatorAsc, AActor* Target, AActor* Instigator) const
{
    // The ability's own condition comes first; when it fails, the base eligibility check isn't
    // run.
    return VampireAbilityConditionPassed(Target) && Super::IsTargetEligible(InstigatorAsc, Target, Instigator);
}

float UCombatFocusVampireAbility::GetAbilityRange(const UObject* WorldContextObject) const
{
    // A positive override wins without consulting the config. Zero or a negative value means that
    // no override is set.
    if (AbilityRangeOverride > 0.0f)
    {
        return AbilityRangeOverride;
    }
    const UFocusAbilitiesSubsystem* Subsystem = FocusSubsystemOf(WorldContextObject);
    const UVantrelFocusConfig* Config = Subsystem ? Subsystem->GetConfig() : nullptr;
    return Config ? Config->VampireAbilitiesRange : 0.0f;
}

int32 UCombatFocusVampireAbility::GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const
{
    // The pre-combat version costs nothing, so the base cost, with any modifiers it applies, is
    // bypassed.
    return bIsOpenWorldPreCombat ? 0 : Super::GetCostInChargeSlots(AbilityOwner, Target, Level);
}

FGameplayAttribute UCombatFocusVampireAbility::GetChargeSlotsCostModifierAttribute() const
{
    return UCharDevAttributeSet::GetVampireSkillChargeSlotsCostModifierAttribute();
}

FGameplayAttribute UCombatFocusVampireAbility::GetCooldownMultiplierAttribute() const
{
    return UCharDevAttributeSet::GetVampireSkillCooldownMultiplierAttribute();
}

float UCombatFocusVampireAbility::GetEffectValueMultiplier(const AActor* Instigator, const AActor* Target) const
{
    const float Resistance = AttributeOf(AbilitySystemOf(Target), UCharacterBaseAttributeSet::GetVampireActiveAbilityResistanceAttribute(), 0.0f);
    // The two reductions add up instead of compounding: a focus resistance of 0.2 and an ability
    // resistance of 0.3 leave 0.5, where multiplying them through would leave 0.56.
    return (1.0f - GetFocusResistance(Instigator, Target)) - Resistance;
}

float UCombatFocusVampireAbility::GetBloodDrinkDamageToDeal(float BloodHealed, int32 AbilityLevel, const UAbilitySystemComponent* TargetASC) const
{
    const UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem();
    const UVantrelFocusConfig* Config = Subsystem ? Subsystem->GetConfig() : nullptr;
    // The shield multiplier applies only when there is a config and the target is shielded;
    // otherwise it is a neutral 1.
    const float Shield = Config && IsUnderStaminaShield(Subsystem, TargetASC) ? Config->StaminaShieldBloodDrainDamageMultiplier : 1.0f;
    const float Multiplier = AttributeOf(TargetASC, UCharacterBaseAttributeSet::GetVampireActiveAbilityDamageMultiplierAttribute(), 1.0f);
    // All factors multiply. With 40 blood healed, a level multiplier of 1.5, a shield factor of
    // 0.5 and a target multiplier of 1, the damage is 30.
    return BloodHealed * GetLevelDefinition(AbilityLevel).AbilityBaseDamageMultiplier * Shield * Multiplier;
}

float UCombatFocusVampireAbility::GetBloodDrinkValueToHeal(const UAbilitySystemComponent* TargetASC, const UAbilitySystemComponent* PlayerASC) const
{
    const bool bShielded = IsUnderStaminaShield(GetFocusSubsystem(), TargetASC);
    float Percentage = 0.0f;
    // The percentage is looked up by name among the custom properties of the level's effects. The
    // search doesn't stop at the first hit, so the last match wins, and with no match the heal is
    // 0.
    for (const FFocusAbilityGameplayEffect& Effect : GetCurrentLevelDefinition(PlayerASC).FocusAbilityGameplayEffects)
    {
        for (const auto& [Key, Value] : Effect.CustomPropertiesMap)
        {
            if (EqualsIgnoringCase(Key, "BloodReplenishPercentage"))
            {
                Percentage = Value;
            }
        }
    }
    // An unshielded target can't yield more than its health, apart from the rounding up below.
    // With a percentage of 0.5, 100 blood per segment and 30.2 health, min(50, 30.2) rounds up to
    // 31; the same target under the shield yields 50.
    const float Limit = bShielded ? ShieldedHealLimit : AttributeOf(TargetASC, UCharacterBaseAttributeSet::GetHealthAttribute(), 0.0f);
    const float PerSegment = AttributeOf(PlayerASC, UVampireAttributeSet::GetBloodPerSegmentAttribute(), 0.0f);
    return std::max(0.0f, std::ceil(std::min(Percentage * PerSegment, Limit)));
}

void UCombatFocusVampireAbility::StartBloodDrain(float Duration, TSubclassOf<UGameplayEffect> DamageEffectClass)
{
    // The refill is spread over the drain's length: a drain without length has nothing to spread.
    if (!(Duration > 0.0f))
    {
        return;
    }
    AActor* Avatar = GetAvatarActorFromActorInfo();
    UAbilitySystemComponent* Player = GetAbilitySystemComponentFromActorInfo();
    const int32 Level = GetAbilityLevel();
    for (const FFocusAbilityGameplayEffect& Effect : GetLevelDefinition(Level).FocusAbilityGameplayEffects)
    {
        // Only effects marked for the sequence become a drain; the others take the normal
        // application path with the cached targets.
        if (Effect.EffectTargetOverride != EEffectTargetOverride::HandledBySequence)
        {
            TryApplyFocusAbilityGameplayEffectToTarget(Effect, TargetDataCache);
            continue;
        }
        AActor* Target = GetTargetActor(TargetDataCache);
        UAbilitySystemComponent* Victim = AbilitySystemOf(Target);
        if (!Player || !Victim)
        {
            continue;
        }
        const float Heal = GetBloodDrinkValueToHeal(Victim, Player);
        FGameplayEffectContextHandle Context = UAbilitySystemGlobals::AllocGameplayEffectContext();
        // The drained target, not the player, is recorded as the instigator and causer of the
        // refill that the player receives.
        Context.AddInstigator(Target, Target);
        FGameplayEffectSpecHandle Refill = Player->MakeOutgoingSpec(Effect.GameplayEffect, 1.0f, Context);
        if (Refill.IsValid())
        {
            const float Missing = UVampireAttributeSet::GetBloodForFullReplenish(Player, Victim);
            // Each period gets its share of the larger of the two amounts. For 60 blood over a
            // duration of 3 with a period of 0.5, that is 60 * 0.5 / 3 = 10 for each of the six
            // periods.
            Refill.Data->SetSetByCallerMagnitude(TAG_Effect_Blood_ReplenishAmount, std::max(Missing, Heal) * Refill.Data->GetPeriod() / Duration);
            Refill.Data->SetSetByCallerMagnitude(TAG_Effect_TimedEffect_Duration, Duration);
            ApplyGameplayEffectSpecToOwner(Refill);
        }
        // The damage is built outside the check on the refill, so the victim is still drained when
        // no refill spec could be made.
        const float Multiplier = GetEffectDamageMultiplier(Effect, Level);
        const FGameplayEffectSpecHandle Damage = MakeActiveAbilityEffectSpecHandleBasic(this, DamageEffectClass, Victim, Avatar, Duration, 0.0f, Multiplier);
        // The damage reaches every actor in the cached data that has an ability system, although
        // the refill was worked out from the single actor GetTargetActor returned.
        ApplyToTargetData(Player, Damage, TargetDataCache);
    }
}

void UCombatFocusVampireAbility::ApplyTimedDrainEffect(float Duration, TSubclassOf<UGameplayEffect> EffectClass)
{
    FGameplayEffectSpecHandle Spec = MakeOutgoingGameplayEffectSpec(EffectClass, 1.0f);
    if (!Spec.IsValid())
    {
        return;
    }
    // Both caller-set magnitudes are filled in before the spec is applied. The value is 0, so of
    // the two only the duration has weight.
    Spec.Data->SetSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue, 0.0f);
    Spec.Data->SetSetByCallerMagnitude(TAG_Effect_TimedEffect_Duration, Duration);
    ApplyToTargetData(GetAbilitySystemComponentFromActorInfo(), Spec, TargetDataCache);
}
