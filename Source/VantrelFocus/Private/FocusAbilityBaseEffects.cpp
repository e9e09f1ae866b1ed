// The focus ability base's effect values, statistics and the texts the ability screens show for its effects.
#include "FocusAbilityBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityTargetable.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSharedHelpers.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/Curves.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "StatsConfig.h"
#include "VantrelStatsSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
using VantrelFocusShared::AbilitySystemOf;
using VantrelFocusShared::InterfaceAbilitySystemOf;

// The statistics curve at X; Neutral when the configuration or the curve is missing.
float StatsCurve(UCurveFloat* UStatsConfig::*Curve, float X, float Neutral)
{
    // The settings are read on every call, and a missing configuration and a missing curve end the
    // same way. Callers choose Neutral by how they use the result: 0 where it is added, as in
    // GetFocusResistance, and 1 where it multiplies.
    const UStatsConfig* Config = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    const UCurveFloat* Found = Config ? Config->*Curve : nullptr;
    return Found ? Found->GetFloatValue(X) : Neutral;
}

// Target level - instigator level, each truncated to whole levels.
float LevelDifference(const UAbilitySystemComponent& Instigator, const UAbilitySystemComponent& Target)
{
    // Each level is cut to a whole number before the subtraction, so a target at 10.9 and an
    // instigator at 8.2 differ by 2, not 2.7. The result is negative when the target is the lower
    // one.
    const FGameplayAttribute Level = UCharacterBaseAttributeSet::GetLevelAttribute();
    return float(int32(Target.GetNumericAttribute(Level)) - int32(Instigator.GetNumericAttribute(Level)));
}

// Halves go up, also below zero.
int32 RoundHalfUp(float Value) { return int32(std::floor(double(Value) + 0.5)); }

// The plain duration of the class's default object; 0 when it is not a plain value.
float PlainDuration(TSubclassOf<UGameplayEffect> EffectClass)
{
    // A duration that needs a live effect to be worked out gives 0, which callers can't tell from
    // a plain duration of 0.
    const UGameplayEffect* Definition = EffectClass.GetDefaultObject();
    float Duration = 0.0f;
    return Definition && Definition->DurationMagnitude.GetStaticMagnitudeIfPossible(1.0f, Duration) ? Duration : 0.0f;
}

// The custom properties of the effects as named arguments: values of keys that name a chance or a percentage x100,
// then Scale (a later key replaces an earlier one).
template <typename TScale>
FFormatNamedArguments CustomPropertyArguments(const std::vector<const FFocusAbilityGameplayEffect*>& Effects, TScale&& Scale)
{
    FFormatNamedArguments Arguments;
    for (const FFocusAbilityGameplayEffect* Effect : Effects)
    {
        for (const auto& Property : Effect->CustomPropertiesMap)
        {
            const FString& Key = Property.first;
            const float Value = Property.second;
            // The match ignores case and looks anywhere in the key. A key "StunChance" with 0.25
            // becomes 25 before Scale sees it, so Scale works on the percentage and not on the
            // fraction.
            const bool bPercent = QS::FindIgnoreCase(Key, "Chance") != FString::npos || QS::FindIgnoreCase(Key, "Percentage") != FString::npos;
            const FText Shown = FText::AsNumber(Scale(Key, bPercent ? Value * 100.0f : Value));
            // Overwriting in place keeps one argument per key. If two effects both set
            // "StunChance", to 0.2 and then 0.3, the text shows 30.
            const auto Existing = std::find_if(Arguments.begin(), Arguments.end(), [&Key](const auto& Argument) { return Argument.first == Key; });
            if (Existing != Arguments.end())
            {
                Existing->second = Shown;
            }
            else
            {
                Arguments.emplace_back(Key, Shown);
            }
        }
    }
    return Arguments;
}

// The first actor that has a world decides. B is tried only when A is null or has no world, not
// when A's world lacks the subsystem.
UFocusAbilitiesSubsystem* FocusSubsystemNear(const AActor* A, const AActor* B)
{
    for (const AActor* Actor : {A, B})
    {
        if (UWorld* World = Actor ? Actor->GetWorld() : nullptr)
        {
            return World->GetSubsystem<UFocusAbilitiesSubsystem>();
        }
    }
    return nullptr;
}
} // namespace

// Statistics.

float UFocusAbilityBase::GetMainStatForPreview(UAbilitySystemComponent* TargetAscComponent, AActor* PlayerActor, int32 AbilityLevel, EFocusAbilityStatType& OutMainStatType,
                                               bool bPreviewOnly) const
{
    // Set before the first return, so the caller reads None together with every 0 that stands for
    // "no number".
    OutMainStatType = EFocusAbilityStatType::None;
    if (!TargetAscComponent)
    {
        return 0.0f;
    }
    const AActor* TargetOwner = TargetAscComponent->GetOwner();
    const auto& Effects = GetLevelDefinition(AbilityLevel).FocusAbilityGameplayEffects;
    // A preview counts each effect whatever the target is; otherwise the target has to be a
    // creature the effect allows.
    const auto Counts = [&](const FFocusAbilityGameplayEffect& Effect) { return bPreviewOnly || IsCreatureAllowedForEffect(TargetOwner, Effect); };
    for (const FFocusAbilityGameplayEffect& Effect : Effects)
    {
        // A certain kill shows no number.
        if (Counts(Effect) && Effect.CustomFocusAbilityEffect == ECustomFocusAbilityEffect::InstaKill &&
            (GetEffectApplyChanceValue(Effect, PlayerActor, TargetOwner) >= 1.0f || Effect.bAlwaysApplyEffect))
        {
            return 0.0f;
        }
    }
    // The ability's own stat type wins over those of its effects. Only when it is None does the
    // loop below take the first counting effect, in list order, that names one.
    if (MainStatType != EFocusAbilityStatType::None)
    {
        OutMainStatType = MainStatType;
        return GetMainDamageTotal(TargetAscComponent, PlayerActor, AbilityLevel);
    }
    for (const FFocusAbilityGameplayEffect& Effect : Effects)
    {
        if (Counts(Effect) && Effect.MainStatType != EFocusAbilityStatType::None)
        {
            OutMainStatType = Effect.MainStatType;
            // The damage class is the ability's, but the multiplier is this effect's override.
            return GetCalculatedIncomingDamageOfflineForEffect(TargetAscComponent, PlayerActor, GetDamageEffectClass(), Effect.AbilityBaseDamageMultiplierOverride, false);
        }
    }
    return 0.0f;
}

// Fills the level's description with the custom properties of all its effects. A Level below 1
// means the level the owner's ability spec has. The values are not scaled by the custom attribute
// multiplier, unlike those in EffectText.
FText UFocusAbilityBase::GetFunctionalDescription(const AActor* AbilityOwner, int32 Level) const
{
    const FFocusAbilityLevelDefinition& Definition = GetLevelDefinition(Level < 1 ? GetAbilityLevelFromSpec(AbilityOwner) : Level);
    std::vector<const FFocusAbilityGameplayEffect*> Effects;
    for (const FFocusAbilityGameplayEffect& Effect : Definition.FocusAbilityGameplayEffects)
    {
        Effects.push_back(&Effect);
    }
    const FFormatNamedArguments Arguments = CustomPropertyArguments(Effects, [](const FString&, float Value) { return Value; });
    // Without custom properties the text is returned as written, with no formatting pass over it.
    return Arguments.empty() ? Definition.FunctionalDescription : FText::FormatNamed(Definition.FunctionalDescription, Arguments);
}

// Values and multipliers.

float UFocusAbilityBase::GetFocusResistance(const AActor* Instigator, const AActor* Target)
{
    // The result is the target's resistance attribute plus a curve value for the level difference:
    // 0.2 on the target and 0.1 from the curve give 0.3. A missing curve adds 0. When either
    // ability system is missing the result is 1, which GetEffectDurationMultiplier then uses as a
    // curve position and not as a factor.
    const UAbilitySystemComponent* InstigatorAsc = InterfaceAbilitySystemOf(Instigator);
    const UAbilitySystemComponent* TargetAsc = InterfaceAbilitySystemOf(Target);
    if (!InstigatorAsc || !TargetAsc)
    {
        return 1.0f;
    }
    return TargetAsc->GetNumericAttribute(UCharacterBaseAttributeSet::GetFocusResistanceAttribute()) +
           StatsCurve(&UStatsConfig::NpcFocusResistanceModifier, LevelDifference(*InstigatorAsc, *TargetAsc), 0.0f);
}

// Reads the chance factor straight from the level difference, without the target's resistance
// attribute. A missing ability system or curve gives 1, which leaves a chance it multiplies
// unchanged.
float UFocusAbilityBase::GetSpecialEffectApplyChanceLevelDiffBased(const AActor* Instigator, const AActor* Target) const
{
    const UAbilitySystemComponent* InstigatorAsc = AbilitySystemOf(Instigator);
    const UAbilitySystemComponent* TargetAsc = AbilitySystemOf(Target);
    if (!InstigatorAsc || !TargetAsc)
    {
        return 1.0f;
    }
    return StatsCurve(&UStatsConfig::NpcFocusResistanceSpecialEffectChanceMultiplier, LevelDifference(*InstigatorAsc, *TargetAsc), 1.0f);
}

// The resistance is the position on the curve, and the curve's value there is the factor. Changing
// how GetFocusResistance adds up therefore shifts all modified durations.
float UFocusAbilityBase::GetEffectDurationMultiplier(const AActor* Instigator, const AActor* Target) const
{
    return StatsCurve(&UStatsConfig::NpcFocusResistanceEffectDurationMultiplier, GetFocusResistance(Instigator, Target), 1.0f);
}

// Plain duration times the resistance factor: 10 seconds at a factor of 0.5 give 5. An effect
// without a plain duration stays at 0 whatever the factor is.
float UFocusAbilityBase::GetModifiedEffectDuration(const AActor* Instigator, const AActor* Target, TSubclassOf<UGameplayEffect> EffectClass) const
{
    return EffectClass.Get() ? PlainDuration(EffectClass) * GetEffectDurationMultiplier(Instigator, Target) : 0.0f;
}

// Takes the longest effect, not the sum: effects of 4 and 6 seconds give 6, and a level without
// effects gives 0. With bTakeBaseDuration the resistance is left out, so the target has no
// influence.
float UFocusAbilityBase::GetTotalDuration(const AActor* Instigator, const AActor* TargetActor, bool bTakeBaseDuration, int32 Level) const
{
    float Longest = 0.0f;
    for (const FFocusAbilityGameplayEffect& Effect : GetLevelDefinition(Level < 1 ? GetAbilityLevelFromSpec(Instigator) : Level).FocusAbilityGameplayEffects)
    {
        Longest = std::max(Longest, bTakeBaseDuration ? PlainDuration(Effect.GameplayEffect) : GetModifiedEffectDuration(Instigator, TargetActor, Effect.GameplayEffect));
    }
    return Longest;
}

float UFocusAbilityBase::GetCustomAttributeMultiplier(const AActor* Instigator) const
{
    // An ability without a custom attribute takes the same way out as an instigator without an
    // ability system: a factor of 1.
    const UAbilitySystemComponent* AbilitySystem = CustomAttributeMultiplier.IsValid() ? AbilitySystemOf(Instigator) : nullptr;
    // The tag is a condition only when one is set. An instigator that lacks it gets the neutral
    // factor.
    if (!AbilitySystem || (CustomAttributeTagRequirement.IsValid() && !AbilitySystem->HasMatchingGameplayTag(CustomAttributeTagRequirement)))
    {
        return 1.0f;
    }
    // The attribute set is checked first, because without it there is no real value to read and
    // the shown numbers would be scaled by something meaningless.
    return AbilitySystem->HasAttributeSetForAttribute(CustomAttributeMultiplier) ? AbilitySystem->GetNumericAttribute(CustomAttributeMultiplier) : 1.0f;
}

// Looks at the tags of the active effects themselves, so a tag the actor holds from another source
// does not count. An actor without an ability system gives false.
bool UFocusAbilityBase::ActorHasGameplayEffectWithTag(const AActor* Actor, FGameplayTag Tag) const
{
    const UAbilitySystemComponent* AbilitySystem = InterfaceAbilitySystemOf(Actor);
    return AbilitySystem && !AbilitySystem->GetActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(FGameplayTagContainer(Tag))).empty();
}

// Texts.

namespace
{
// What one effect's text is formatted with.
struct FEffectTextParameters
{
    // Already shortened or lengthened by the target's resistance.
    float Duration = 0.0f;
    float Damage = 0.0f;
    // A fraction; EffectText multiplies it by 100 for display.
    float Chance = 0.0f;
    // Before Multiplier is applied; EffectText does that, so callers must not scale it themselves.
    float Value = 0.0f;
    float AoE = 0.0f;
    float Multiplier = 1.0f;
};

// Formats in two passes: first the effect's custom properties by name, then the computed numbers
// by position. The output of the first pass is the pattern of the second.
FText EffectText(const FText& Source, const FFocusAbilityGameplayEffect& Effect, const FEffectTextParameters& P, const std::vector<FString>& ParametersForMultiplier)
{
    const float EffectValue = P.Value * P.Multiplier;
    float Total = 0.0f;
    float PerSecond = 0.0f;
    const UGameplayEffect* Definition = Effect.GameplayEffect.GetDefaultObject();
    // Only an effect with a period above 0 and at least one modifier gets a total and a rate. For
    // others both placeholders show 0.
    const float Period = Definition ? Definition->Period.GetValueAtLevel(1.0f) : 0.0f;
    if (Period > 0.0f && !Definition->Modifiers.empty())
    {
        float PerTick = 0.0f;
        // The first modifier alone supplies the amount per tick. Its plain magnitude is used
        // unscaled, while the fallback is the displayed value with the multiplier already in it.
        if (!Definition->Modifiers.front().ModifierMagnitude.GetStaticMagnitudeIfPossible(1.0f, PerTick))
        {
            PerTick = EffectValue;
        }
        // With 6 seconds, a period of 2 and 10 per tick, the total is 6 / 2 * 10 = 30 and the rate
        // is 10 / 2 = 5. The rate is rounded, so 5 per tick would show 3, while the total keeps
        // its fraction.
        Total = P.Duration > 0.0f ? P.Duration / Period * PerTick : 0.0f;
        PerSecond = float(RoundHalfUp(PerTick / Period));
    }
    FText Text = Source;
    const FFormatNamedArguments Named = CustomPropertyArguments({&Effect}, [&](const FString& Key, float Value) {
        // Only keys the ability lists are scaled. A listed "DamagePercentage" of 0.1 arrives as 10
        // and shows 15 at a multiplier of 1.5.
        return std::find(ParametersForMultiplier.begin(), ParametersForMultiplier.end(), Key) != ParametersForMultiplier.end() ? Value * P.Multiplier : Value;
    });
    if (!Named.empty())
    {
        Text = FText::FormatNamed(Text, Named);
    }
    // The place in this list is the number of the placeholder in the texts, from {0} for the
    // duration to {9} for the area, so new entries belong at the end. {3} shows the rounded value
    // and {5} the same value as a percentage without its sign: -0.25 shows 25.
    return FText::FormatOrdered(Text, {
                                          FText::AsNumber(P.Duration),
                                          FText::AsNumber(P.Chance * 100.0f),
                                          FText::AsNumber(RoundHalfUp(P.Damage)),
                                          FText::AsNumber(RoundHalfUp(EffectValue)),
                                          FText::AsNumber(Total),
                                          FText::AsNumber(RoundHalfUp(std::fabs(EffectValue * 100.0f))),
                                          FText::AsNumber(Effect.StunLevel),
                                          FText::AsNumber(PerSecond),
                                          FText::AsNumber(Effect.AbilityBaseDamageMultiplierOverride),
                                          FText::AsNumber(P.AoE),
                                      });
}
} // namespace

// Walks the level's effects once and fills both lists. Whether an effect applies decides about the
// "not applied" text and about item-consuming effects; the descriptions of other effects are added
// either way.
void UFocusAbilityBase::CollectEffectsUIData(std::vector<FEffectUIData>& OutEffectsData, std::vector<FEffectUIData>& OutEffectsNotAppliedData, AActor* Instigator,
                                             AActor* TargetActor, int32 Level) const
{
    OutEffectsData.clear();
    OutEffectsNotAppliedData.clear();
    if (Level < 1)
    {
        Level = GetAbilityLevelFromSpec(Instigator);
    }
    const FFocusAbilityLevelDefinition& Definition = GetLevelDefinition(Level);
    UAbilitySystemComponent* TargetAsc = AbilitySystemOf(TargetActor);
    OutEffectsData.reserve(Definition.FocusAbilityGameplayEffects.size());
    // The starting damage is that of the whole ability; without a target's ability system it is 0.
    float Damage = TargetAsc ? GetCalculatedIncomingDamageOffline(TargetAsc, Instigator, Level, false) : 0.0f;
    // Types that already have a line in OutEffectsNotAppliedData, so several effects of one type
    // report it once.
    std::vector<EGenericAAEffectType> UsedTypes;
    const bool bSelf = GetTargetingType() == ECombatFocusTargetingType::Self;
    const UFocusAbilitiesSubsystem* Subsystem = FocusSubsystemNear(Instigator, TargetActor);

    const auto AddNotApplies = [&](const FFocusAbilityGameplayEffect& Effect, bool bApplies, float Chance) {
        const EGenericAAEffectType Type = Effect.EffectNotAppliesDescriptionType;
        // No reason is given without a target, for the instigator itself, for a type already
        // listed, or when no subsystem can be asked.
        if (!TargetActor || TargetActor == Instigator || std::find(UsedTypes.begin(), UsedTypes.end(), Type) != UsedTypes.end() || !Subsystem)
        {
            return;
        }
        // Passing the target checks is not enough: the subsystem must also accept the type at this
        // chance, unless the ability overrides the stun requirements. An effect can therefore
        // appear in both lists.
        if (bApplies && (bOverrideStunApplicationRequirements || Subsystem->CanApplyGenericEffect(TargetActor, Type, Chance)))
        {
            return;
        }
        const UVantrelFocusConfig* Config = Subsystem->GetConfig();
        if (!Config)
        {
            return;
        }
        // A type without a text, or with an empty one, adds no line and is not marked as used.
        const auto Found = Config->EffectNotAppliesToLocalizedText.find(Type);
        if (Found == Config->EffectNotAppliesToLocalizedText.end() || Found->second.IsEmpty())
        {
            return;
        }
        OutEffectsNotAppliedData.push_back({Found->second, false});
        UsedTypes.push_back(Type);
    };

    for (const FFocusAbilityGameplayEffect& Effect : Definition.FocusAbilityGameplayEffects)
    {
        if (Effect.AbilityBaseDamageMultiplierOverride > 0.0f)
        {
            // The override's damage stands for this and the following effects.
            const TSubclassOf<UGameplayEffect> DamageClass = GetDamageEffectClass().Get() ? GetDamageEffectClass() : Effect.GameplayEffect;
            // The ability's damage class is preferred, and the effect's own class steps in when
            // there is none. With overrides of 0, 2 and 0, the first effect shows the ability's
            // damage and the other two the damage at 2.
            Damage = TargetAsc ? GetCalculatedIncomingDamageOfflineForEffect(TargetAsc, Instigator, DamageClass, Effect.AbilityBaseDamageMultiplierOverride, false) : 0.0f;
        }
        bool bApplies = true;
        const EEffectTargetOverride Override = Effect.EffectTargetOverride;
        // Effects with these overrides, and all effects of a self-targeted ability, count as
        // applying without a look at the target. For the rest only one of the branches below
        // decides, so the creature and weapon checks run only when neither the boss check nor a
        // custom condition is used.
        if (!(Override == EEffectTargetOverride::Player || Override == EEffectTargetOverride::InstaKillNotProc || Override == EEffectTargetOverride::HandleAfterTargetDied ||
              bSelf))
        {
            if (!TargetActor)
            {
                bApplies = false;
            }
            else if (UseBossOnlyEffectCheck())
            {
                const auto* Targetable = Cast<IFocusAbilityTargetable>(TargetActor);
                bApplies = Targetable && !Targetable->IsBossCharacter();
            }
            else if (Override == EEffectTargetOverride::HandleWhenCustomConditonMet)
            {
                bApplies = CheckCustomCondition(Effect, TargetActor);
            }
            else
            {
                bApplies = IsCreatureAllowedForEffect(TargetActor, Effect) && IsEffectApplicableWithCurrentWeaponType(Instigator, Effect);
            }
        }
        // Must come before AddNotApplies: an item-consuming effect that does not apply is left out
        // of both lists.
        if (Effect.ItemToConsumeOnActivation && !bApplies)
        {
            continue;
        }
        const float Chance = GetEffectApplyChanceValue(Effect, Instigator, TargetActor);
        AddNotApplies(Effect, bApplies, Chance);
        // Comes after AddNotApplies, so an effect without a description can still explain why it
        // does not apply.
        if (Effect.EffectAppliesDescription.IsEmpty() && Effect.AdditionalEffectModifiersUIInfos.empty())
        {
            continue;
        }
        FEffectTextParameters Parameters;
        Parameters.Duration = GetModifiedEffectDuration(Instigator, TargetActor, Effect.GameplayEffect);
        Parameters.Damage = Damage;
        Parameters.Chance = Chance;
        // From centimetres to metres: a radius of 500 shows as 5.
        Parameters.AoE = Definition.AoERadius * 0.01f;
        Parameters.Multiplier = GetCustomAttributeMultiplier(Instigator);
        // A self-targeted ability computes its values against the instigator, whichever target was
        // passed in.
        AActor* ValueTarget = bSelf ? Instigator : TargetActor;
        if (!Effect.EffectAppliesDescription.IsEmpty())
        {
            Parameters.Value = GetEffectValueForDisplay(Effect, Instigator, ValueTarget, true, Level);
            OutEffectsData.push_back({EffectText(Effect.EffectAppliesDescription, Effect, Parameters, CustomParametersForMultiplier), true});
        }
        // The extra lines reuse the effect's parameters and replace only Value, so duration,
        // damage and chance agree with the main line.
        for (const FAdditionalEffectModifiersUIInfo& Modifier : Effect.AdditionalEffectModifiersUIInfos)
        {
            Parameters.Value = GetEffectValueToApply(Modifier.CustomEffectValue, Instigator, ValueTarget);
            OutEffectsData.push_back({EffectText(Modifier.EffectAppliesDescription, Effect, Parameters, CustomParametersForMultiplier), true});
        }
    }
}
