/*
 * Checks the preview functions that tell what an effect would change and how long it would last,
 * without applying it. Two test effects are passed as classes: one with a modifier of each kind
 * the preview must resolve, and one with nothing to show. The results are compared with the
 * player's attributes and the list of active effects, which must stay as they were.
 * CollectGameplayEffectParameters adds to the caller's array, so what an earlier call left there
 * matters.
 */
#include "Abilities/ActiveGameplayEffect.h"
#include "Calculations/MMC_Regeneration.h"
#include "Object/ClassRegistration.h"
#include "StatsTestFixture.h"
#include "VantrelCombatTags.h"
#include "VantrelStatsBlueprintFunctionLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
FGameplayModifierInfo Modifier(const FGameplayAttribute& Attribute, EGameplayModOp Op, FGameplayEffectModifierMagnitude Magnitude)
{
    return FGameplayModifierInfo{Attribute, Op, std::move(Magnitude)};
}

// Carries only the tag and no number. The preview fills in the amount its caller passes, 4 in the
// first test.
FGameplayEffectModifierMagnitude SetByCallerMagnitude()
{
    FSetByCallerFloat Amount;
    Amount.DataTag = TAG_Combat_Damage_Health;
    return FGameplayEffectModifierMagnitude(Amount);
}
} // namespace

// +25 health, ×1.2 melee damage, a zero stamina modifier, a set-by-caller health addition, a custom maximum; 30 s.
class UPreviewTestBuff : public UGameplayEffect
{
    QS_CLASS(UPreviewTestBuff, UGameplayEffect)
public:
    // The order of the modifiers is part of the test, because the preview must list its entries in
    // the same order.
    UPreviewTestBuff()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(30.0f));
        Modifiers.push_back(Modifier(UCharacterBaseAttributeSet::GetHealthAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(25.0f))));
        Modifiers.push_back(Modifier(UCharacterBaseAttributeSet::GetMeleeDamageMultiplierAttribute(), EGameplayModOp::MultiplyAdditive,
                                     FGameplayEffectModifierMagnitude(FScalableFloat(1.2f))));
        // A modifier of 0 changes nothing and must not appear in the list.
        Modifiers.push_back(Modifier(UCharacterBaseAttributeSet::GetStaminaAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(0.0f))));
        Modifiers.push_back(Modifier(UCharacterBaseAttributeSet::GetHealthRegenAttribute(), EGameplayModOp::AddBase, SetByCallerMagnitude()));
        // The calculation is run for the asking player, so the result depends on that player's
        // attributes. It is expected to be 7 at a maximum health of 700.
        FGameplayModifierInfo Custom{UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), EGameplayModOp::AddBase};
        Custom.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
        Custom.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude = UMMC_PermanentDamageValueAsPercent::StaticClass();
        Modifiers.push_back(Custom);
    }
};

// The single modifier is 0, so the effect is valid but yields no entry. It also serves as the
// infinite effect in the duration test.
class UPreviewTestNothing : public UGameplayEffect
{
    QS_CLASS(UPreviewTestNothing, UGameplayEffect)
public:
    UPreviewTestNothing()
    {
        DurationPolicy = EGameplayEffectDurationType::Infinite;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(-1.0f));
        Modifiers.push_back(Modifier(UCharacterBaseAttributeSet::GetStaminaAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(0.0f))));
    }
};

QS_IMPLEMENT_CLASS(UPreviewTestBuff, "VantrelStatsTests")
QS_IMPLEMENT_CLASS(UPreviewTestNothing, "VantrelStatsTests")

namespace
{
using Library = UVantrelStatsBlueprintFunctionLibrary;
using testing::ElementsAre;
using testing::Field;
using testing::FloatEq;
using testing::AllOf;

// Matches an entry by attribute and amount. The amount is compared with a float tolerance because
// 1.2 - 1 is not exactly 0.2 in floats.
auto Entry(const FGameplayAttribute& Attribute, float Value)
{
    return AllOf(Field(&FCustomAttributeModifier::Attribute, Attribute), Field(&FCustomAttributeModifier::Modifier, FloatEq(Value)));
}

class EffectPreviewTest : public StatsWorldTest
{
public:
    void SetUp() override
    {
        StatsWorldTest::SetUp();
        Player = Spawn(EKind::Player);
        // Maximum and current health differ, so a calculation that took the wrong one would give
        // another number.
        SetBase(*Player, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 700.0f);
        SetBase(*Player, UCharacterBaseAttributeSet::GetHealthAttribute(), 500.0f);
    }
    AStatsTestCharacter* Player = nullptr;
};

// Five modifiers give four entries, as the zero one is left out. A multiplier opens its entry as
// the change it makes, 1.2 - 1 = 0.2.
TEST_F(EffectPreviewTest, ModifiersAreListedPerAttributeAndNothingIsApplied)
{
    std::vector<FCustomAttributeModifier> Out;
    ASSERT_TRUE(Library::CollectGameplayEffectParameters(Player->AbilitySystem, UPreviewTestBuff::StaticClass(), Out, 4.0f));
    EXPECT_THAT(Out, ElementsAre(Entry(UCharacterBaseAttributeSet::GetHealthAttribute(), 25.0f), Entry(UCharacterBaseAttributeSet::GetMeleeDamageMultiplierAttribute(), 0.2f),
                                 Entry(UCharacterBaseAttributeSet::GetHealthRegenAttribute(), 4.0f), Entry(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 7.0f)));
    // A second call adds to the same entries.
    ASSERT_TRUE(Library::CollectGameplayEffectParameters(Player->AbilitySystem, UPreviewTestBuff::StaticClass(), Out, 4.0f));
    // The array is not cleared between the calls, so the health entry grows to 25 + 25 = 50. The
    // multiplier goes from 0.2 to 0.2 + 1.2 = 1.4.
    EXPECT_THAT(Out[0].Modifier, FloatEq(50.0f));
    EXPECT_THAT(Out[1].Modifier, FloatEq(1.4f)) << "the raw magnitude, as the later modifier of an entry";
    // Neither an active effect nor a changed attribute may remain after two previews.
    EXPECT_EQ(Player->AbilitySystem->GetActiveGameplayEffects().size(), 0u);
    EXPECT_FLOAT_EQ(Value(*Player, UCharacterBaseAttributeSet::GetHealthAttribute()), 500.0f);
    EXPECT_FLOAT_EQ(Value(*Player, UCharacterBaseAttributeSet::GetMeleeDamageMultiplierAttribute()), 0.0f);
}

// False means that nothing was listed: no modifier with an amount, no ability system or no effect
// class. The three calls share one array, so an entry written by any of them would show at the
// end.
TEST_F(EffectPreviewTest, NothingToListOrNothingToAskLeavesTheArray)
{
    std::vector<FCustomAttributeModifier> Out;
    EXPECT_FALSE(Library::CollectGameplayEffectParameters(Player->AbilitySystem, UPreviewTestNothing::StaticClass(), Out, 1.0f));
    EXPECT_FALSE(Library::CollectGameplayEffectParameters(nullptr, UPreviewTestBuff::StaticClass(), Out, 1.0f));
    EXPECT_FALSE(Library::CollectGameplayEffectParameters(Player->AbilitySystem, TSubclassOf<UGameplayEffect>(), Out, 1.0f));
    EXPECT_THAT(Out, testing::IsEmpty());
}

// A timed effect reports its seconds and an infinite one -1. The plain base class has no duration
// and reports None with 0, the same answer as for a missing ability system, even though that case
// asks about the 30 second effect.
TEST_F(EffectPreviewTest, DurationsByPolicy)
{
    struct FCase
    {
        UAbilitySystemComponent* Component;
        TSubclassOf<UGameplayEffect> Effect;
        EEffectDurationType Type;
        float Seconds;
    } Cases[] = {
        {Player->AbilitySystem, UPreviewTestBuff::StaticClass(), EEffectDurationType::RealTime, 30.0f},
        {Player->AbilitySystem, UPreviewTestNothing::StaticClass(), EEffectDurationType::Infinite, -1.0f},
        {Player->AbilitySystem, UGameplayEffect::StaticClass(), EEffectDurationType::None, 0.0f},
        {nullptr, UPreviewTestBuff::StaticClass(), EEffectDurationType::None, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        const FEffectDurationData Duration = Library::GetEffectDuration(Case.Component, Case.Effect);
        EXPECT_EQ(Duration.DurationType, Case.Type);
        EXPECT_FLOAT_EQ(Duration.RealTimeSeconds, Case.Seconds);
        EXPECT_EQ(Duration.TimeSegments, 0);
    }
    // Asking for a duration must not leave the effect active on the player either.
    EXPECT_EQ(Player->AbilitySystem->GetActiveGameplayEffects().size(), 0u);
}
} // namespace
