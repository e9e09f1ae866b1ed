/*
 * Checks the rules the character attribute set applies when its values change. The tests write a
 * base value (SetBase) or execute a modifier (Execute), and now and then fill a field directly to
 * create a starting state without a reaction. The set answers by clamping, rescaling and passing
 * incoming amounts such as Damage, Exhaustion and DealtDamage on to health or stamina, after which
 * those amounts read 0. State tags must be on the ability system before the write they are meant
 * to affect, and a maximum must be set before its value. Deaths are observed by counting test
 * effects on the character.
 */
#include "StatsTestFixture.h"
#include "Core/Log.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsConsoleVariables.h"

#include <gmock/gmock.h>

#include <cmath>

using Set = UCharacterBaseAttributeSet;

namespace
{
// A character with maximum health 100 and health Health (after the rescale from the initial maximum 0).
void Prepare(StatsWorldTest& T, AStatsTestCharacter& C, float Health, float MaxHealth = 100.0f)
{
    // The maximum goes first because health is clamped to it and rescaled when it changes. In the
    // reverse order the rescale from maximum 0 would leave health at 1, whatever had been written
    // before.
    T.SetBase(C, Set::GetMaxHealthAttribute(), MaxHealth);
    T.SetBase(C, Set::GetHealthAttribute(), Health);
}
} // namespace

using CharacterBaseAttributeSet = StatsWorldTest;

// With maximum 100 and 4 segments a segment is 25 wide, so health 30 lies in segment 2, which ends
// at 50. A regeneration of 50 would reach 80 and is cut to 50, while 15 ends at 45 and needs no
// cut. The cap hangs on the regeneration tag of the effect, which is why the untagged heal reaches
// 80.
TEST_F(CharacterBaseAttributeSet, PassiveRegenerationStopsAtTheTopOfTheCurrentHealthSegment)
{
    AStatsTestCharacter* C = Spawn();
    const FGameplayTagContainer Regen(TAG_Effect_PassiveHealthRegen);
    struct FCase
    {
        float Heal;
        FGameplayTagContainer Tags;
        float Expected;
    } Cases[] = {
        {50.0f, Regen, 50.0f},                   // would reach segment 4: held at the top of segment 2
        {15.0f, Regen, 45.0f},                   // stays inside segment 2
        {50.0f, FGameplayTagContainer(), 80.0f}, // other heals are not capped
    };
    for (const FCase& Case : Cases)
    {
        // The character is shared by the cases, so health goes back to 30 before each heal. The
        // maximum is already 100 from the second round on, so nothing is rescaled.
        Prepare(*this, *C, 30.0f);
        SetBase(*C, Set::GetHealthSegmentsAttribute(), 4.0f);
        Execute(*C, Set::GetHealthAttribute(), EGameplayModOp::AddBase, Case.Heal, Case.Tags);
        EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), Case.Expected) << "heal " << Case.Heal;
    }
}

// The protective tags block losses by direction, not by attribute: a negative change is dropped
// while a positive change to the same attribute still counts.
TEST_F(CharacterBaseAttributeSet, InvulnerabilityLetsOnlyHealingThroughAndInfiniteStaminaOnlyGains)
{
    AStatsTestCharacter* C = Spawn();
    Prepare(*this, *C, 50.0f);
    C->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Invulnerability);
    // Health can be lost through the Damage attribute or through a negative modifier on health
    // itself. Both are tried before the check, so a block on just one of them would still move
    // health from 50.
    Execute(*C, Set::GetDamageAttribute(), EGameplayModOp::AddBase, 20.0f);
    Execute(*C, Set::GetHealthAttribute(), EGameplayModOp::AddBase, -10.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), 50.0f);
    Execute(*C, Set::GetHealthAttribute(), EGameplayModOp::AddBase, 10.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), 60.0f);

    SetBase(*C, Set::GetMaxStaminaAttribute(), 100.0f);
    SetBase(*C, Set::GetStaminaAttribute(), 40.0f);
    C->AbilitySystem->AddLooseGameplayTag(TAG_Effect_InfiniteStamina);
    // Stamina has the same two ways down: Exhaustion, which would be subtracted from it, and a
    // direct negative modifier.
    Execute(*C, Set::GetExhaustionAttribute(), EGameplayModOp::AddBase, 10.0f);
    Execute(*C, Set::GetStaminaAttribute(), EGameplayModOp::AddBase, -10.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetStaminaAttribute()), 40.0f);
    Execute(*C, Set::GetStaminaAttribute(), EGameplayModOp::AddBase, 10.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetStaminaAttribute()), 50.0f);
}

TEST_F(CharacterBaseAttributeSet, DeathTakesHealthBelowOneFromOneOrMoreAndOnlyOnce)
{
    struct FCase
    {
        float From, To;
        int32 Deaths;
    } Cases[] = {{1.5f, 0.5f, 1}, {0.8f, 0.2f, 0}, {30.0f, 1.0f, 0}, {30.0f, 0.0f, 1}};
    for (const FCase& Case : Cases)
    {
        // A new character for each case keeps a death effect counted in one case out of the next
        // count.
        AStatsTestCharacter* C = Spawn();
        Prepare(*this, *C, 50.0f);
        // The starting health is put straight into the field so that it causes no reaction.
        // Through SetBase the step from 50 to 0.8 would itself be a crossing and would apply the
        // death effect that this case expects not to see.
        Base(*C).Health = FGameplayAttributeData(Case.From);
        SetBase(*C, Set::GetHealthAttribute(), Case.To);
        EXPECT_EQ(Count<UStatsTestDeathEffect>(*C), Case.Deaths) << Case.From << " -> " << Case.To;
    }
    AStatsTestCharacter* Dead = Spawn();
    Prepare(*this, *Dead, 50.0f);
    // A character already tagged dead gets no second death effect, although 50 to 0 is a crossing.
    Dead->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Dead);
    SetBase(*Dead, Set::GetHealthAttribute(), 0.0f);
    EXPECT_EQ(Count<UStatsTestDeathEffect>(*Dead), 0);

    AStatsTestCharacter* Focused = Spawn();
    Prepare(*this, *Focused, 50.0f);
    // For a character targeted by a focus ability the same crossing applies the pre-death effect
    // in place of the death effect.
    Focused->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_TargetedByFocusAbility);
    SetBase(*Focused, Set::GetHealthAttribute(), 0.0f);
    EXPECT_EQ(Count<UStatsTestDeathEffect>(*Focused), 0);
    EXPECT_EQ(Count<UStatsTestPreDeathEffect>(*Focused), 1);
}

// Immortality turns 30 - 50 = -20 into 1, and since 1 is not below 1 no death follows. The Damage
// attribute is emptied all the same, so a later hit does not add to this one.
TEST_F(CharacterBaseAttributeSet, DamageIsConsumedRecordsTheKillAndImmortalityHoldsHealthAtOne)
{
    AStatsTestCharacter* C = Spawn();
    Prepare(*this, *C, 30.0f);
    C->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Immortality);
    Execute(*C, Set::GetDamageAttribute(), EGameplayModOp::AddBase, 50.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), 1.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetDamageAttribute()), 0.0f);
    EXPECT_EQ(Count<UStatsTestDeathEffect>(*C), 0);

    AStatsTestCharacter* Victim = Spawn();
    Prepare(*this, *Victim, 30.0f);
    // The spec is built by hand to put a dynamic tag on it. The tag belongs to the effect and not
    // to the victim, so it gives no protection: 30 - 40 ends at 0 and the victim dies.
    auto* Effect = NewObject<UGameplayEffect>();
    Effect->Modifiers.push_back({Set::GetDamageAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(40.0f))});
    FGameplayEffectSpec Spec(Effect, Victim->AbilitySystem->MakeEffectContext(), 1.0f);
    Spec.DynamicAssetTags.AddTag(TAG_Effect_Invulnerability);
    Victim->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
    EXPECT_FLOAT_EQ(Value(*Victim, Set::GetHealthAttribute()), 0.0f);
    // The attribute set keeps the dynamic tags of the effect that killed, so they can still be
    // read once the effect has executed.
    EXPECT_TRUE(Base(*Victim).GetKillingEffectDynamicTags().HasTagExact(TAG_Effect_Invulnerability));
    EXPECT_EQ(Count<UStatsTestDeathEffect>(*Victim), 1);
}

// Plain exhaustion of 10 takes stamina from 60 to 50. With bExhaustionAffectsHealth set it is
// multiplied by the conversion rate and taken from health instead: 80 - 10 x 2 = 60.
TEST_F(CharacterBaseAttributeSet, ExhaustionHitsStaminaOrConvertedHealthAndResetsItsRate)
{
    AStatsTestCharacter* C = Spawn();
    Prepare(*this, *C, 80.0f);
    SetBase(*C, Set::GetMaxStaminaAttribute(), 100.0f);
    SetBase(*C, Set::GetStaminaAttribute(), 60.0f);
    Execute(*C, Set::GetExhaustionAttribute(), EGameplayModOp::AddBase, 10.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetStaminaAttribute()), 50.0f);

    Base(*C).bExhaustionAffectsHealth = true;
    SetBase(*C, Set::GetExhaustionConversionRateAttribute(), 2.0f);
    Execute(*C, Set::GetExhaustionAttribute(), EGameplayModOp::AddBase, 10.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), 60.0f);
    // The rate holds for one conversion and then returns to 1, so it has to be written again
    // before another hit is to be converted at 2.
    EXPECT_FLOAT_EQ(Value(*C, Set::GetExhaustionConversionRateAttribute()), 1.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetExhaustionAttribute()), 0.0f);

    // Hybrid damage takes its full amount from both bars: health 60 to 55, stamina 50 to 45. The
    // second figure also shows that the converted exhaustion left stamina at 50, and that the
    // flag, still set, does not redirect the stamina share.
    Execute(*C, Set::GetHybridDamageAttribute(), EGameplayModOp::AddBase, 5.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), 55.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetStaminaAttribute()), 45.0f);
}

// Health keeps its share of the maximum: 50 of 100 becomes 100 of 200, and the restoration ceiling
// grows with it. From a maximum of 0 there is no share to keep, so health starts at 1 and the
// ceiling at the full new maximum.
TEST_F(CharacterBaseAttributeSet, AMaximumChangeRescalesAndAMaximumOfZeroNeverDividesByZero)
{
    struct FCase
    {
        float OldMax, Health, NewMax, ExpectedHealth, ExpectedCeiling;
    } Cases[] = {
        {100.0f, 50.0f, 200.0f, 100.0f, 100.0f},
        {0.0f, 0.0f, 100.0f, 1.0f, 100.0f}, // the first start-up: an empty bar
    };
    for (const FCase& Case : Cases)
    {
        AStatsTestCharacter* C = Spawn();
        // The start-up case skips Prepare, so the write below is the first maximum this character
        // gets.
        if (Case.OldMax > 0.0f)
        {
            Prepare(*this, *C, Case.Health, Case.OldMax);
        }
        SetBase(*C, Set::GetMaxHealthAttribute(), Case.NewMax);
        EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), Case.ExpectedHealth) << Case.OldMax << " -> " << Case.NewMax;
        EXPECT_FLOAT_EQ(Value(*C, Set::GetBloodHealthRestorationAttribute()), Case.ExpectedCeiling) << Case.OldMax << " -> " << Case.NewMax;
    }
    // A health left above a maximum of 0 (written past the clamp) still rescales to finite values.
    AStatsTestCharacter* C = Spawn();
    // Writing the fields directly leaves 5 above a maximum of 0, a state the clamp would not let
    // through. A rescale that computed 5 / 0 would carry an infinite value into the new health.
    Base(*C).Health = FGameplayAttributeData(5.0f);
    Base(*C).Stamina = FGameplayAttributeData(5.0f);
    SetBase(*C, Set::GetMaxStaminaAttribute(), 0.0f);
    SetBase(*C, Set::GetMaxHealthAttribute(), 80.0f);
    SetBase(*C, Set::GetMaxStaminaAttribute(), 50.0f);
    // Out of this state health restarts at 1 but stamina at 0.
    EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), 1.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetBloodHealthRestorationAttribute()), 80.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetStaminaAttribute()), 0.0f);
    // Maxima are whole numbers.
    SetBase(*C, Set::GetMaxHealthAttribute(), 99.5f);
    // 99.5 reads 100, so the fraction is not simply cut off.
    EXPECT_FLOAT_EQ(Value(*C, Set::GetMaxHealthAttribute()), 100.0f);
}

// 0.25 x 200 = 50 is added to health 20, which gives 70.
TEST_F(CharacterBaseAttributeSet, InstantHealAddsAShareOfTheMaximumAndResetsItself)
{
    AStatsTestCharacter* C = Spawn();
    Prepare(*this, *C, 20.0f, 200.0f);
    Execute(*C, Set::GetInstantHealPercentAttribute(), EGameplayModOp::AddBase, 0.25f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), 70.0f);
    // Base and current value are stored apart, and both must return to 0. A base left at 0.25
    // would make the next heal of 0.25 add up to 0.5.
    EXPECT_FLOAT_EQ(Base(*C).InstantHealPercent.GetBaseValue(), 0.0f);
    EXPECT_FLOAT_EQ(Base(*C).InstantHealPercent.GetCurrentValue(), 0.0f);
}

// For an ordinary character the restoration ceiling falls with health, from 80 to 40, so lost
// health leaves nothing to win back.
TEST_F(CharacterBaseAttributeSet, TheRestorationCeilingFollowsHealthExceptForBloodTypes)
{
    AStatsTestCharacter* Human = Spawn();
    Prepare(*this, *Human, 80.0f);
    SetBase(*Human, Set::GetHealthAttribute(), 40.0f);
    EXPECT_FLOAT_EQ(Value(*Human, Set::GetBloodHealthRestorationAttribute()), 40.0f);

    AStatsTestCharacter* Blood = Spawn();
    Blood->AbilitySystem->AddLooseGameplayTag(TAG_Stats_HealthType_Blood);
    Prepare(*this, *Blood, 80.0f);
    // The ceiling of a blood type does not follow health, so it is written explicitly. The drop to
    // 40 then leaves a gap from 40 to 80 that life steal can refill.
    SetBase(*Blood, Set::GetBloodHealthRestorationAttribute(), 80.0f);
    SetBase(*Blood, Set::GetHealthAttribute(), 40.0f);
    EXPECT_FLOAT_EQ(Value(*Blood, Set::GetBloodHealthRestorationAttribute()), 80.0f);
}

TEST_F(CharacterBaseAttributeSet, LifeStealHealsUpToTheCeilingAndNeverLowersHealth)
{
    struct FCase
    {
        float Health, Ceiling, Dealt, Expected;
    } Cases[] = {
        {50.0f, 80.0f, 40.0f, 70.0f},  // 0.5 x 40 healed
        {50.0f, 60.0f, 40.0f, 60.0f},  // held at the ceiling
        {50.0f, 30.0f, 40.0f, 50.0f},  // a ceiling below health takes nothing away
    };
    for (const FCase& Case : Cases)
    {
        AStatsTestCharacter* C = Spawn();
        C->AbilitySystem->AddLooseGameplayTag(TAG_Stats_HealthType_Blood);
        Prepare(*this, *C, 100.0f);
        // The blood tag is already on, so lowering health here does not move the ceiling; the next
        // line alone decides it.
        SetBase(*C, Set::GetHealthAttribute(), Case.Health);
        SetBase(*C, Set::GetBloodHealthRestorationAttribute(), Case.Ceiling);
        SetBase(*C, Set::GetBloodHealthDealtDamageToHpMultiplierAttribute(), 0.5f);
        // The dealt damage times the multiplier is the heal, 0.5 x 40 = 20. Limiting 70 to a
        // ceiling of 30 would cut health from 50 to 30, so the result may not go below the present
        // health. The dealt damage is used up in that case too.
        Execute(*C, Set::GetDealtDamageAttribute(), EGameplayModOp::AddBase, Case.Dealt);
        EXPECT_FLOAT_EQ(Value(*C, Set::GetHealthAttribute()), Case.Expected) << "ceiling " << Case.Ceiling;
        EXPECT_FLOAT_EQ(Value(*C, Set::GetDealtDamageAttribute()), 0.0f);
    }
}

// One hit changes two characters: the victim loses 20, the same 20 arrives as DealtDamage on the
// attacker, and its multiplier of 0.5 turns that into 10 health, 50 to 60.
TEST_F(CharacterBaseAttributeSet, DamageIsReportedToTheAttackerWhoseLifeStealConsumesIt)
{
    AStatsTestCharacter* Attacker = Spawn();
    // The blood tag has to be on before health drops to 50. Otherwise the ceiling would follow
    // health down to 50 and hold the life steal there.
    Attacker->AbilitySystem->AddLooseGameplayTag(TAG_Stats_HealthType_Blood);
    Prepare(*this, *Attacker, 100.0f);
    SetBase(*Attacker, Set::GetHealthAttribute(), 50.0f);
    SetBase(*Attacker, Set::GetBloodHealthDealtDamageToHpMultiplierAttribute(), 0.5f);
    AStatsTestCharacter* Victim = Spawn();
    Prepare(*this, *Victim, 100.0f);
    Execute(*Victim, Set::GetDamageAttribute(), EGameplayModOp::AddBase, 20.0f, FGameplayTagContainer(), Attacker);
    EXPECT_FLOAT_EQ(Value(*Victim, Set::GetHealthAttribute()), 80.0f);
    EXPECT_FLOAT_EQ(Value(*Attacker, Set::GetHealthAttribute()), 60.0f);
    EXPECT_FLOAT_EQ(Value(*Attacker, Set::GetDealtDamageAttribute()), 0.0f);
}

TEST_F(CharacterBaseAttributeSet, StaminaStaysBelowItsPermanentlyDamagedPart)
{
    AStatsTestCharacter* C = Spawn();
    SetBase(*C, Set::GetMaxStaminaAttribute(), 100.0f);
    Execute(*C, Set::GetPermanentStaminaDamageAttribute(), EGameplayModOp::AddBase, 95.0f);
    // 95 of a maximum of 100 is cut to 90, so permanent damage cannot take the whole bar.
    EXPECT_FLOAT_EQ(Value(*C, Set::GetPermanentStaminaDamageAttribute()), 90.0f);
    SetBase(*C, Set::GetPermanentStaminaDamageAttribute(), 30.0f);
    // The usable stamina is the maximum less the permanent damage, 100 - 30 = 70, and a request
    // for 95 ends there.
    Base(*C).SetStaminaClamped(95.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetStaminaAttribute()), 70.0f);
    SetBase(*C, Set::GetAttackStaminaCostMultiplierAttribute(), 1.5f);
    // This multiplier is capped at 1, so it can lower the cost of an attack but not raise it.
    EXPECT_FLOAT_EQ(Value(*C, Set::GetAttackStaminaCostMultiplierAttribute()), 1.0f);
}

// The cap is the charge count of the character development set, and it counts only for a character
// tagged human. Without the tag it is 0 although 3 is configured; with the tag, 5 added charges
// stop at 3.
TEST_F(CharacterBaseAttributeSet, MagicShieldChargesAreCappedByTheHumanChargesOfCharacterDevelopment)
{
    AStatsTestCharacter* C = Spawn(EKind::Player);
    SetBase(*C, UCharDevAttributeSet::GetMagicShieldChargesPerCombatAttribute(), 3.0f);
    Execute(*C, Set::GetMagicShieldChargesAttribute(), EGameplayModOp::AddBase, 5.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetMagicShieldChargesAttribute()), 0.0f);
    C->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsHuman);
    Execute(*C, Set::GetMagicShieldChargesAttribute(), EGameplayModOp::AddBase, 5.0f);
    EXPECT_FLOAT_EQ(Value(*C, Set::GetMagicShieldChargesAttribute()), 3.0f);
}

// The first change, 50 to 40, happens with the variable off and must leave no line. The second is
// printed as values and as percentages, which are the same numbers here because the maximum is
// 100.
TEST_F(CharacterBaseAttributeSet, TheHealthReportPrintsWhileItsVariableIsOn)
{
    AStatsTestCharacter* C = Spawn();
    Prepare(*this, *C, 50.0f);
    FLogCapture Log;
    SetBase(*C, Set::GetHealthAttribute(), 40.0f);
    EXPECT_FALSE(Log.Contains("Health Change for"));
    CVarPrintCombatDamageStats->Set("1");
    SetBase(*C, Set::GetHealthAttribute(), 25.0f);
    // The console variable is shared by the whole process, so it is switched off before the
    // expectations and later tests run without the report.
    CVarPrintCombatDamageStats->Set("0");
    EXPECT_TRUE(Log.Contains(QS::Printf("Health Change for %s: 40.000000 -> 25.000000", C->GetName().c_str())));
    EXPECT_TRUE(Log.Contains("40.000000% -> 25.000000%"));
}

// The arithmetic is a static function and needs no world or character. MultiplyCompound uses the
// plain factor, 10 x 3 = 30, and Max keeps the larger operand, 10 over 7.
TEST(CharacterBaseAttributeSetRules, ModifierArithmeticFollowsTheExecutedOperations)
{
    EXPECT_FLOAT_EQ(Set::ApplyModifierToValue(10.0f, EGameplayModOp::AddBase, 5.0f), 15.0f);
    EXPECT_FLOAT_EQ(Set::ApplyModifierToValue(10.0f, EGameplayModOp::AddFinal, -5.0f), 5.0f);
    EXPECT_FLOAT_EQ(Set::ApplyModifierToValue(10.0f, EGameplayModOp::MultiplyCompound, 3.0f), 30.0f);
    EXPECT_FLOAT_EQ(Set::ApplyModifierToValue(10.0f, EGameplayModOp::DivideAdditive, 4.0f), 2.5f);
    // A division by 0 leaves the value as it was instead of making it infinite.
    EXPECT_FLOAT_EQ(Set::ApplyModifierToValue(10.0f, EGameplayModOp::DivideAdditive, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(Set::ApplyModifierToValue(10.0f, EGameplayModOp::Override, 7.0f), 7.0f);
    EXPECT_FLOAT_EQ(Set::ApplyModifierToValue(10.0f, EGameplayModOp::Max, 7.0f), 10.0f);
    // Attributes are also looked up by property name, so a getter must report exactly the name of
    // its property.
    EXPECT_EQ(Set::GetHealthAttribute().GetName(), "Health");
    EXPECT_EQ(Set::GetLastFocusAbilityTargetingThisCharacterBloodCostAttribute().GetName(), "LastFocusAbilityTargetingThisCharacterBloodCost");
}

TEST_F(CharacterBaseAttributeSet, PassiveRegenerationEffectsFollowThePositiveRates)
{
    UVantrelStatsSettings* Settings = GetMutableDefault<UVantrelStatsSettings>();
    // Two different test effects take the places of the regeneration effects so that each can be
    // counted by its class.
    Settings->PassiveHealthRegenEffect = UStatsTestPreDeathEffect::StaticClass();
    Settings->PassiveStaminaRegenEffect = UStatsTestSecondChanceEffect::StaticClass();
    AStatsTestCharacter* C = Spawn();
    SetBase(*C, Set::GetHealthRegenAttribute(), 2.0f);
    // The call compares the rates with the active effects: a rate above 0 has its effect running,
    // a rate of 0 has it removed. Only the health rate is positive here; after the next two writes
    // only the stamina rate is.
    Set::UpdatePassiveRegenEffects(C->AbilitySystem);
    EXPECT_EQ(Count<UStatsTestPreDeathEffect>(*C), 1);
    EXPECT_EQ(Count<UStatsTestSecondChanceEffect>(*C), 0);
    SetBase(*C, Set::GetHealthRegenAttribute(), 0.0f);
    SetBase(*C, Set::GetStaminaRegenAttribute(), 1.0f);
    Set::UpdatePassiveRegenEffects(C->AbilitySystem);
    EXPECT_EQ(Count<UStatsTestPreDeathEffect>(*C), 0);
    EXPECT_EQ(Count<UStatsTestSecondChanceEffect>(*C), 1);
    // A null ability system must be accepted without a crash.
    Set::UpdatePassiveRegenEffects(nullptr);
    // The settings are the class default object and outlive the test, so the effects are cleared
    // again.
    Settings->PassiveHealthRegenEffect = nullptr;
    Settings->PassiveStaminaRegenEffect = nullptr;
}

TEST_F(CharacterBaseAttributeSet, TheSetOfAnActorIsFoundThroughItsAbilitySystemOrReported)
{
    AStatsTestCharacter* C = Spawn();
    EXPECT_EQ(Set::FindCharacterBaseAttributeSet(C), &Base(*C));
    auto* Plain = World->SpawnActor<AActor>();
    FString Error;
    // The actor exists but has no ability system, so the result is null and the reason goes into
    // the string. The string is optional, as the call with a null actor shows.
    EXPECT_EQ(Set::FindCharacterBaseAttributeSet(Plain, &Error), nullptr);
    EXPECT_EQ(Error, QS::Printf("Actor %s found but has no ability system component!", Plain->GetName().c_str()));
    EXPECT_EQ(Set::FindCharacterBaseAttributeSet(nullptr), nullptr);
}
