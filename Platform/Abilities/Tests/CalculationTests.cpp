/*
 * Checks how a gameplay effect's magnitudes and duration are worked out, from fixed numbers,
 * captured attributes, values set by the caller and custom calculation classes. Two small
 * calculation classes serve as test subjects: one returns a modifier magnitude, the other is an
 * execution that emits a modifier and changes its own spec. The fixture supplies an attacker as
 * source and a target that takes the effects, and most results are read back from the target's
 * Damage base. Instant and periodic effects add to that base, so tests set it to 0 before they
 * measure a second application.
 */
#include "AbilityTestTypes.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayModMagnitudeCalculation.h"
#include "Core/Log.h"
#include "Framework/EngineTypes.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Both tags serve as keys for magnitudes that the caller sets on a spec.
QS_DEFINE_NATIVE_TAG(TAG_CalculationTest_Bonus, "CalculationTest.Bonus");
QS_DEFINE_NATIVE_TAG(TAG_CalculationTest_Duration, "CalculationTest.Duration");

using Set = UAbilityTestAttributeSet;
using Capture = FGameplayEffectAttributeCaptureDefinition;
using Source = EGameplayEffectAttributeCaptureSource;

namespace
{
// The function-local static puts off the attribute lookup until the first call instead of running
// it during static initialization. The final false asks for a live read, not a snapshot.
const Capture& SourceHealth()
{
    static const Capture Definition(Set::GetHealthAttribute(), Source::Source, false);
    return Definition;
}
const Capture& TargetBlood()
{
    static const Capture Definition(Set::GetBloodAttribute(), Source::Target, false);
    return Definition;
}
// One calculation captures this definition and the other deliberately does not, which gives both
// the success and the failure case.
const Capture& TargetMaxHealth()
{
    static const Capture Definition(Set::GetMaxHealthAttribute(), Source::Target, false);
    return Definition;
}
} // namespace

// The source's health plus the target's blood plus a bonus set by the caller (5 when missing); MaxHealth is read
// without being captured.
class UCalculationTestDamage : public UGameplayModMagnitudeCalculation
{
    QS_CLASS(UCalculationTestDamage, UGameplayModMagnitudeCalculation)
public:
    // A definition has to be listed here for the spec to capture it. The counter lets a test prove
    // that evaluation creates no further instances.
    UCalculationTestDamage()
    {
        RelevantAttributesToCapture.push_back(SourceHealth());
        RelevantAttributesToCapture.push_back(TargetBlood());
        ++Constructed;
    }
    float CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const override
    {
        // Uncaptured starts at -1 so that the sum reveals whether a failed read resets it to 0.
        // Left at -1, the expected 115 would come out as 113.
        float Health = 0.0f, Blood = 0.0f, Uncaptured = -1.0f;
        GetCapturedAttributeMagnitude(SourceHealth(), Spec, {}, Health);
        GetCapturedAttributeMagnitude(TargetBlood(), Spec, {}, Blood);
        EXPECT_FALSE(GetCapturedAttributeMagnitude(TargetMaxHealth(), Spec, {}, Uncaptured));
        // The 5 applies only when the tag is missing from the spec; an explicit 0 counts as set.
        return Health + Blood + Uncaptured + GetSetByCallerMagnitudeByTag(Spec, TAG_CalculationTest_Bonus, 5.0f);
    }
    static inline int32 Constructed = 0;
};

// Deals Count % of the target's MaxHealth as Damage and doubles Count in its owning spec for the next period.
class UCalculationTestRampUp : public UGameplayEffectExecutionCalculation
{
    QS_CLASS(UCalculationTestRampUp, UGameplayEffectExecutionCalculation)
public:
    UCalculationTestRampUp() { RelevantAttributesToCapture.push_back(TargetMaxHealth()); }
    // With MaxHealth 100 and no Count yet, the first run emits 100 * 1 / 100 = 1 and stores 2, so
    // the next run emits 2. The state lives in the spec because the method is const.
    void Execute(const FGameplayEffectCustomExecutionParameters& Params, FGameplayEffectCustomExecutionOutput& Output) const override
    {
        float Pool = 0.0f;
        Params.AttemptCalculateCapturedAttributeMagnitude(TargetMaxHealth(), {}, Pool);
        FGameplayEffectSpec& Spec = Params.GetOwningSpec();
        // The first run has no Count, so the lookup is told not to warn and to fall back to 1.
        const float Count = Spec.GetSetByCallerMagnitude(FName("Count"), false, 1.0f);
        Output.AddOutputModifier(FGameplayModifierEvaluatedData{Set::GetDamageAttribute(), EGameplayModOp::AddBase, Pool * Count / 100.0f});
        Spec.SetSetByCallerMagnitude(FName("Count"), Count * 2.0f);
    }
};

QS_IMPLEMENT_CLASS(UCalculationTestDamage, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UCalculationTestRampUp, "AbilitiesTests")

class CalculationTest : public AbilityWorldTest
{
protected:
    void SetUp() override
    {
        AbilityWorldTest::SetUp();
        Target = SpawnCharacter();
        Attacker = SpawnCharacter();
    }
    // Duration, period and executions are left for the caller to fill in before a spec is built
    // from the effect.
    UGameplayEffect* MakeEffect(EGameplayEffectDurationType Policy, std::vector<FGameplayModifierInfo> Modifiers = {})
    {
        auto* Effect = NewObject<UGameplayEffect>(World);
        Effect->DurationPolicy = Policy;
        Effect->Modifiers = std::move(Modifiers);
        return Effect;
    }
    // The final magnitude is 2 * (1 + calculated value) + 3, with three different numbers so that
    // a mixed-up order of the steps changes the result.
    static FGameplayModifierInfo CustomDamage()
    {
        FGameplayModifierInfo Info{Set::GetDamageAttribute(), EGameplayModOp::AddBase};
        Info.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
        Info.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude = UCalculationTestDamage::StaticClass();
        Info.ModifierMagnitude.CustomMagnitude.Coefficient = 2.0f;
        Info.ModifierMagnitude.CustomMagnitude.PreMultiplyAdditiveValue = 1.0f;
        Info.ModifierMagnitude.CustomMagnitude.PostMultiplyAdditiveValue = 3.0f;
        return Info;
    }
    // Reads the base value, which is where executed modifiers accumulate.
    float Damage() const { return Target->AbilitySystem->GetNumericAttributeBase(Set::GetDamageAttribute()); }

    AAbilityTestCharacter* Target = nullptr;
    AAbilityTestCharacter* Attacker = nullptr;
};

TEST_F(CalculationTest, ACustomCalculationReadsLiveCapturesOfSourceAndTargetAndDefaultsWithoutWarning)
{
    // The context comes from the attacker, so source captures read the attacker whichever
    // component applies the spec.
    FGameplayEffectSpec Hit(MakeEffect(EGameplayEffectDurationType::Instant, {CustomDamage()}), Attacker->AbilitySystem->MakeEffectContext());
    Attacker->AbilitySystem->SetNumericAttributeBase(Set::GetHealthAttribute(), 40.0f); // after the capture: read live
    FLogCapture Log;
    Attacker->AbilitySystem->ApplyGameplayEffectSpecToTarget(Hit, Target->AbilitySystem);
    // 2 × (1 + 40 + 10 + 0 + 5) + 3
    EXPECT_FLOAT_EQ(Damage(), 115.0f);
    EXPECT_EQ(Log.GetLines().size(), 0u);

    Hit.SetSetByCallerMagnitude(TAG_CalculationTest_Bonus, 0.0f);
    // Without this reset the second hit would add to the 115 already dealt.
    Target->AbilitySystem->SetNumericAttributeBase(Set::GetDamageAttribute(), 0.0f);
    // The bonus is now an explicit 0, giving 2 * (1 + 40 + 10 + 0 + 0) + 3 = 105. The target
    // applies the spec itself, yet the 40 still comes from the attacker.
    Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(Hit);
    EXPECT_FLOAT_EQ(Damage(), 105.0f);
}

TEST_F(CalculationTest, OneSharedCalculationIsAlsoCallableOnATransientInstanceAndShowsChangedAttributes)
{
    UAbilitySystemComponent& Source = *Attacker->AbilitySystem;
    // The empty context handle is replaced by one that names the attacker as instigator.
    const FGameplayEffectSpecHandle Handle = Source.MakeOutgoingSpec(UGameplayEffect::StaticClass(), 1.0f, FGameplayEffectContextHandle());
    ASSERT_TRUE(Handle.IsValid());
    EXPECT_EQ(Handle.Data->Def, GetDefault<UGameplayEffect>());
    EXPECT_EQ(Handle.Data->GetContext().GetInstigator(), Attacker);
    FGameplayEffectSpec& Spec = *Handle.Data;
    // The plain default effect has no modifiers that would request captures, so the definitions
    // are added by hand. This has to come before CaptureAttributes, which fills in the definitions
    // the spec knows.
    Spec.AddCaptureDefinition(SourceHealth());
    Spec.AddCaptureDefinition(SourceHealth()); // once each
    Spec.AddCaptureDefinition(TargetBlood());
    EXPECT_EQ(Spec.GetCapturedAttributes().size(), 2u);
    // Before :: the compiler looks up only namespaces and types, so the first Source is still the
    // enum alias despite the local variable of that name.
    Spec.CaptureAttributes(&Source, Source::Source);
    Spec.CaptureAttributes(Target->AbilitySystem, Source::Target);

    const auto* Shared = GetDefault<UCalculationTestDamage>();
    // Taken after GetDefault, so the construction of the shared default object cannot disturb the
    // count.
    const int32 Before = UCalculationTestDamage::Constructed;
    EXPECT_FLOAT_EQ(Shared->CalculateBaseMagnitude(Spec), 100.0f + 10.0f + 5.0f);
    // Only the attribute changes; the same spec is evaluated again without a new capture and
    // yields 35.
    Source.SetNumericAttributeBase(Set::GetHealthAttribute(), 20.0f);
    EXPECT_FLOAT_EQ(GetDefault<UCalculationTestDamage>()->CalculateBaseMagnitude(Spec), 20.0f + 10.0f + 5.0f);
    EXPECT_EQ(UCalculationTestDamage::Constructed, Before);

    // Created after the counter check, since its constructor raises Constructed too.
    auto* Transient = NewObject<UCalculationTestDamage>();
    EXPECT_FLOAT_EQ(Transient->CalculateBaseMagnitude(Spec), 35.0f);
}

TEST_F(CalculationTest, AttributeBasedMagnitudesSnapshotOrReadLive)
{
    for (const bool bSnapshot : {false, true})
    {
        FGameplayModifierInfo Info{Set::GetDamageAttribute(), EGameplayModOp::AddBase};
        Info.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::AttributeBased;
        Info.ModifierMagnitude.AttributeBasedMagnitude.Coefficient = 0.5f;
        Info.ModifierMagnitude.AttributeBasedMagnitude.PreMultiplyAdditiveValue = 10.0f;
        Info.ModifierMagnitude.AttributeBasedMagnitude.PostMultiplyAdditiveValue = 1.0f;
        Info.ModifierMagnitude.AttributeBasedMagnitude.BackingAttribute = Capture(Set::GetHealthAttribute(), Source::Source, bSnapshot);
        // A snapshot is taken while the spec is built, when health is still 100. The write to 50
        // must follow this line, or both modes would give 31.
        FGameplayEffectSpec Spec(MakeEffect(EGameplayEffectDurationType::Instant, {Info}), Attacker->AbilitySystem->MakeEffectContext());
        Attacker->AbilitySystem->SetNumericAttributeBase(Set::GetHealthAttribute(), 50.0f);
        Target->AbilitySystem->SetNumericAttributeBase(Set::GetDamageAttribute(), 0.0f);
        Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
        // 0.5 × (10 + health) + 1, the health at capture (100) or now (50).
        EXPECT_FLOAT_EQ(Damage(), bSnapshot ? 56.0f : 31.0f) << bSnapshot;
        // Both passes share the attacker, so health goes back to 100 for the snapshot pass to
        // capture.
        Attacker->AbilitySystem->SetNumericAttributeBase(Set::GetHealthAttribute(), 100.0f);
    }
}

TEST_F(CalculationTest, AnExecutionRampsUpThroughItsMutableOwningSpecAfterTheModifiersInOrder)
{
    UAbilitySystemComponent& System = *Target->AbilitySystem;
    // The Blood modifier is there only to show its order relative to the execution's Damage
    // output.
    UGameplayEffect* RampUp = MakeEffect(EGameplayEffectDurationType::HasDuration, {FGameplayModifierInfo{Set::GetBloodAttribute(), EGameplayModOp::AddBase, FScalableFloat(1.0f)}});
    RampUp->DurationMagnitude = FScalableFloat(4.0f);
    RampUp->Period = FScalableFloat(1.0f);
    RampUp->Executions.push_back(FGameplayEffectExecutionDefinition{UCalculationTestRampUp::StaticClass()});
    // A periodic effect also executes once on application, so the first 1 % is dealt before time
    // advances.
    const FActiveGameplayEffectHandle Handle = System.ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(RampUp, System.MakeEffectContext()));
    // The definition's modifier first, then the execution's output.
    EXPECT_THAT(Target->Attributes->Calls, testing::Contains("PostExecute Blood AddBase 1"));
    EXPECT_EQ(Target->Attributes->Calls.front(), "PreExecute Blood AddBase 1");
    // A distance of exactly 1 means that the Damage execution starts directly after the Blood one
    // has finished, with no callback in between.
    EXPECT_EQ(std::find(Target->Attributes->Calls.begin(), Target->Attributes->Calls.end(), "PreExecute Damage AddBase 1") -
                  std::find(Target->Attributes->Calls.begin(), Target->Attributes->Calls.end(), "PostExecute Blood AddBase 1"),
              1);
    // Dealt holds running totals, not single hits: 1, 1 + 2 = 3, 3 + 4 = 7 and 7 + 8 = 15.
    std::vector<float> Dealt{Damage()};
    for (int32 Period = 0; Period < 3; ++Period)
    {
        Advance(1.0f);
        Dealt.push_back(Damage());
    }
    EXPECT_THAT(Dealt, testing::ElementsAre(1.0f, 3.0f, 7.0f, 15.0f)); // 1, 2, 4 and 8 % of 100
    // Four executions have doubled Count from 1 to 16. It is read from the active effect's spec,
    // which is the one the execution changes.
    EXPECT_FLOAT_EQ(System.GetActiveGameplayEffect(Handle)->Spec.GetSetByCallerMagnitude(FName("Count")), 16.0f);

    // A new application starts again at 1 %.
    System.SetNumericAttributeBase(Set::GetDamageAttribute(), 0.0f);
    // The new spec carries no Count, so it falls back to 1 although the first application is still
    // active.
    System.ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(RampUp, System.MakeEffectContext()));
    EXPECT_FLOAT_EQ(Damage(), 1.0f);
}

TEST_F(CalculationTest, APreviewEvaluatesMagnitudesAndDurationWithoutTouchingTheComponent)
{
    UGameplayEffect* Buff = MakeEffect(EGameplayEffectDurationType::HasDuration,
                                       {FGameplayModifierInfo{Set::GetHealthAttribute(), EGameplayModOp::AddBase, FScalableFloat(25.0f)},
                                        FGameplayModifierInfo{Set::GetMaxHealthAttribute(), EGameplayModOp::MultiplyAdditive, FScalableFloat(1.2f)}});
    // The duration depends on a tag that this test never sets, so the default passed to the
    // evaluation has to be used.
    Buff->DurationMagnitude = FGameplayEffectModifierMagnitude(FSetByCallerFloat{NAME_None, TAG_CalculationTest_Duration});
    UAbilitySystemComponent& System = *Target->AbilitySystem;
    int32 Events = 0;
    System.GetGameplayAttributeValueChangeDelegate(Set::GetHealthAttribute()).AddLambda([&](const FOnAttributeChangeData&) { ++Events; });
    System.OnGameplayEffectAppliedDelegateToSelf.AddLambda([&](UAbilitySystemComponent*, const FGameplayEffectSpec&, FActiveGameplayEffectHandle) { ++Events; });
    // Both listeners and the cleared list are in place before the spec is built, so that
    // construction is covered by the check as well.
    Target->Attributes->Calls.clear();

    FLogCapture Log;
    const FGameplayEffectSpec Spec(Buff, System.MakeEffectContext());
    std::vector<float> Magnitudes;
    for (const FGameplayModifierInfo& Info : Buff->Modifiers)
    {
        float Magnitude = 0.0f;
        // The false turns off the warning for a missing value, and the last argument is the
        // fallback, not needed by these fixed magnitudes.
        EXPECT_TRUE(Info.ModifierMagnitude.AttemptCalculateMagnitude(Spec, Magnitude, false, 0.0f));
        Magnitudes.push_back(Magnitude);
    }
    EXPECT_THAT(Magnitudes, testing::ElementsAre(25.0f, 1.2f));
    float Duration = -1.0f;
    EXPECT_TRUE(Buff->DurationMagnitude.AttemptCalculateMagnitude(Spec, Duration, false, 7.0f));
    EXPECT_FLOAT_EQ(Duration, 7.0f);
    // A value set by the caller is unknown without a spec, so there is no static magnitude to
    // return.
    EXPECT_FALSE(Buff->DurationMagnitude.GetStaticMagnitudeIfPossible(1.0f, Duration));
    EXPECT_EQ(Log.GetLines().size(), 0u);

    EXPECT_TRUE(Target->Attributes->Calls.empty());
    EXPECT_EQ(Events, 0);
    EXPECT_TRUE(System.GetActiveGameplayEffects().empty());
    EXPECT_FLOAT_EQ(System.GetNumericAttribute(Set::GetHealthAttribute()), 100.0f);
}

TEST_F(CalculationTest, ASpecDurationFollowsItsLevelUnlessLocked)
{
    UGameplayEffect* Effect = MakeEffect(EGameplayEffectDurationType::HasDuration);
    Effect->DurationMagnitude = FScalableFloat(6.0f);
    // A level of -1 is not kept; the spec reports level 1.
    FGameplayEffectSpec Spec(Effect, -1.0f);
    EXPECT_FLOAT_EQ(Spec.GetLevel(), 1.0f);
    EXPECT_FLOAT_EQ(Spec.GetDuration(), 6.0f);
    float Static = 0.0f;
    EXPECT_TRUE(Effect->DurationMagnitude.GetStaticMagnitudeIfPossible(1.0f, Static));
    EXPECT_FLOAT_EQ(Static, 6.0f);

    // The true locks the duration at 2, so neither the new level nor the unlocked write of 9
    // replaces it. The applied effect keeps the 2 as well.
    Spec.SetDuration(2.0f, true);
    Spec.SetLevel(3.0f);
    Spec.SetDuration(9.0f, false); // locked: kept
    EXPECT_FLOAT_EQ(Spec.GetDuration(), 2.0f);
    const FActiveGameplayEffectHandle Handle = Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
    EXPECT_FLOAT_EQ(Target->AbilitySystem->GetActiveGameplayEffect(Handle)->GetDuration(), 2.0f);
    // An infinite effect reports -1 as its duration and an instant one 0, so -1 must not be
    // treated as a length of time.
    EXPECT_FLOAT_EQ(FGameplayEffectSpec(MakeEffect(EGameplayEffectDurationType::Infinite)).GetDuration(), -1.0f);
    EXPECT_FLOAT_EQ(FGameplayEffectSpec(MakeEffect(EGameplayEffectDurationType::Instant)).GetDuration(), 0.0f);
}
