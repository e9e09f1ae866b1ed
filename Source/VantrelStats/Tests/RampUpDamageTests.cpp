/*
 * Checks a damage execution that takes 1 percent of the target's pool and doubles that share as
 * executions accumulate. Two routes lead to it: Run calls the execution directly on one spec and
 * collects the magnitudes it outputs, while the last test applies the effect and ticks the world,
 * so the damage reaches Health. Both routes depend on the count kept in the spec, so a fresh spec
 * starts again at 1 percent. The console variable that sets the doubling pace is shared state and
 * is put back after each test.
 */
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Calculations/EC_RampUpDamage.h"
#include "StatsTestFixture.h"
#include "VantrelStatsConsoleVariables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class RampUpDamageTest : public StatsWorldTest
{
public:
    void SetUp() override
    {
        StatsWorldTest::SetUp();
        Target = Spawn();
        SetBase(*Target, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 1000.0f);
        SetBase(*Target, UCharacterBaseAttributeSet::GetHealthAttribute(), 1000.0f);
    }
    void TearDown() override
    {
        // The variable outlives the fixture, so without this reset the last value a test set would
        // change the pace in the next one.
        CVarDebugRampUpMultiplier->Set("1");
        StatsWorldTest::TearDown();
    }
    UGameplayEffect* MakeEffect(float Period)
    {
        auto* Effect = NewObject<UGameplayEffect>(World);
        // A Period of 0 selects Instant, which the empty-result check uses. Otherwise the effect
        // lasts 100 seconds, far longer than the few periods ticked here, so it cannot expire
        // during a test.
        Effect->DurationPolicy = Period > 0.0f ? EGameplayEffectDurationType::HasDuration : EGameplayEffectDurationType::Instant;
        Effect->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(100.0f));
        Effect->Period = FScalableFloat(Period);
        // The first execution comes one full period after application, so the world test sees 990
        // after its first second.
        Effect->bExecutePeriodicEffectOnApplication = false;
        Effect->Executions.push_back(FGameplayEffectExecutionDefinition{UEC_RampUpDamage::StaticClass()});
        return Effect;
    }
    // The damage of each of Periods executions on one spec, as the periodic effect would run them.
    std::vector<float> Run(AStatsTestCharacter& On, int32 Periods, float Period = 1.0f)
    {
        // One spec serves the whole loop because the count is stored in it. Building it inside the
        // loop would give 10 each time instead of 10, 20, 40.
        FGameplayEffectSpec Spec(MakeEffect(Period), On.AbilitySystem->MakeEffectContext());
        // The spec is never applied on this route, so the target's tags and attributes are
        // captured by hand before the first execution.
        Spec.CapturedTargetTags = On.AbilitySystem->GetOwnedGameplayTags();
        Spec.CaptureAttributes(On.AbilitySystem, EGameplayEffectAttributeCaptureSource::Target);
        std::vector<float> Dealt;
        for (int32 Index = 0; Index < Periods; ++Index)
        {
            // A new output for each execution keeps earlier modifiers from being counted again. An
            // execution that outputs nothing adds nothing, so the result can be shorter than
            // Periods.
            FGameplayEffectCustomExecutionOutput Output;
            GetDefault<UEC_RampUpDamage>()->Execute(FGameplayEffectCustomExecutionParameters{Spec, *On.AbilitySystem}, Output);
            for (const FGameplayModifierEvaluatedData& Modifier : Output.GetOutputModifiers())
            {
                EXPECT_EQ(Modifier.Attribute, UCharacterBaseAttributeSet::GetDamageAttribute());
                EXPECT_EQ(Modifier.ModifierOp, EGameplayModOp::AddBase);
                Dealt.push_back(Modifier.Magnitude);
            }
        }
        return Dealt;
    }
    AStatsTestCharacter* Target = nullptr;
};

TEST_F(RampUpDamageTest, TheShareDoublesEveryConsoleValuePeriods)
{
    // The share is 10 × 2^(earlier executions / value, rounded down). With 2 the fifth execution
    // has four before it, giving 10 × 2² = 40. Values below 1 give the same series as 1, and 0
    // causes no division by zero.
    struct FCase
    {
        const char* Value;
        std::vector<float> Expected;
    } Cases[] = {
        {"1", {10, 20, 40, 80}},
        {"2", {10, 10, 20, 20, 40}},
        {"0.5", {10, 20, 40, 80}},
        {"0", {10, 20, 40, 80}},
    };
    for (const FCase& Case : Cases)
    {
        CVarDebugRampUpMultiplier->Set(Case.Value);
        EXPECT_THAT(Run(*Target, int32(Case.Expected.size())), testing::Pointwise(testing::FloatEq(), Case.Expected)) << Case.Value;
    }
}

TEST_F(RampUpDamageTest, AVampireTakesSharesOfItsBloodPoolAndAnInstantEffectNothing)
{
    FVampire Vampire = SpawnVampire(4, 50.0f, 200.0f);
    // MaxHealth is set to 1000 to tell the pools apart: a share of health would be 10, while 1
    // percent of the 200 blood is 2.
    SetBase(*Vampire.Pawn, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 1000.0f);
    EXPECT_THAT(Run(*Vampire.Pawn, 2), testing::Pointwise(testing::FloatEq(), std::vector<float>{2.0f, 4.0f}));
    EXPECT_THAT(Run(*Target, 2, 0.0f), testing::IsEmpty());
}

TEST_F(RampUpDamageTest, TheCountLivesInTheActiveEffectAndRestartsWithANewApplication)
{
    UAbilitySystemComponent& System = *Target->AbilitySystem;
    UGameplayEffect* Effect = MakeEffect(1.0f);
    const FActiveGameplayEffectHandle First = System.ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect, System.MakeEffectContext()));
    ASSERT_NE(System.GetActiveGameplayEffect(First), nullptr);
    // Applying the effect alone must not create the count; the first execution does.
    EXPECT_FALSE(System.GetActiveGameplayEffect(First)->Spec.HasSetByCallerMagnitude(FName("Count")));
    std::vector<float> Health;
    for (int32 Period = 0; Period < 3; ++Period)
    {
        // Four steps of 0.25 make exactly one period, and 0.25 has no rounding error in binary, so
        // the execution cannot slip into the next round.
        for (int32 Step = 0; Step < 4; ++Step)
        {
            World->Tick(ELevelTick::LEVELTICK_All, 0.25f);
        }
        Health.push_back(Value(*Target, UCharacterBaseAttributeSet::GetHealthAttribute()));
    }
    // Losses of 10, 20 and 40 add up: 1000 − 10 = 990, then 970, then 930.
    EXPECT_THAT(Health, testing::ElementsAre(990.0f, 970.0f, 930.0f));
    // The fallback of −1 cannot be mistaken for a real count if the entry is absent.
    EXPECT_FLOAT_EQ(System.GetActiveGameplayEffect(First)->Spec.GetSetByCallerMagnitude(FName("Count"), false, -1.0f), 3.0f);

    System.RemoveActiveGameplayEffect(First);
    // The same effect object is applied again, so a restart at 1 percent shows that the count is
    // not kept in the effect. The health already lost stays lost: 930 − 10 = 920.
    const FActiveGameplayEffectHandle Second = System.ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect, System.MakeEffectContext()));
    for (int32 Step = 0; Step < 4; ++Step)
    {
        World->Tick(ELevelTick::LEVELTICK_All, 0.25f);
    }
    EXPECT_FLOAT_EQ(Value(*Target, UCharacterBaseAttributeSet::GetHealthAttribute()), 920.0f) << "1 percent again";
    EXPECT_FLOAT_EQ(System.GetActiveGameplayEffect(Second)->Spec.GetSetByCallerMagnitude(FName("Count"), false, -1.0f), 1.0f);
}
} // namespace
