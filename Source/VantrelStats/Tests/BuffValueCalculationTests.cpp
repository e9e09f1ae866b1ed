/*
 * Checks the magnitude calculations behind buffs by setting a character's attributes and comparing
 * the number each calculation returns. Set writes attributes by name, then Evaluate builds a new
 * effect spec and asks the calculation for its base magnitude; no effect is applied for that.
 * Since each Evaluate captures the target anew, attributes have to be set before the call and can
 * be changed between two calls on the same character. Values the effect itself supplies travel in
 * an FHit.
 */
#include "CalculationTestFixture.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Calculations/MMC_BuffValues.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"

#include <gtest/gtest.h>

namespace
{
using FHit = CalculationTest::FHit;

class BuffValueTest : public CalculationTest
{
public:
    void SetUp() override
    {
        // The base SetUp has to come first, because Spawn needs the test world.
        CalculationTest::SetUp();
        Player = Spawn(EKind::Player);
    }
    AStatsTestCharacter* Player = nullptr;
};

// One set of attributes feeds all rows. Bonuses of the consumable family add up: 1 + 0.2 + 0.3 =
// 1.5, and food then doubles that to 3. Claws poison is 20 * 1.5 = 30. Five hits at 0.1 give 0.5,
// cut to the limit of 0.25. Two kills and one boss segment give 3 * 0.1 = 0.3. The player has no
// vampire blood, and the overdrink charge is 0.
TEST_F(BuffValueTest, FamilyValues)
{
    Set(Player, {{"MaxHealth", 1000}, {"Health", 1000}, {"HumanConsumableEffectMultiplier", 1.2f}, {"HealthHumanConsumableRegenMultiplier", 1.3f},
                 {"HumanConsumableFoodEffectMultiplier", 2}, {"StaminaHumanConsumableRegenMultiplier", 0.9f}, {"HumanConsumableAdditionalHealthRestorePercentage", 0.1f},
                 {"CraftingBuffsEffectsMultiplier", 1.5f}, {"BaseAbilityDamage", 20}, {"TargetsUnderSpellCounter", 3}, {"AstralCommunionPlacesVisited", 4},
                 {"AstralCommunionBuffMultiplier", 0.5f}, {"NecrospeakPerformedCount", 2}, {"NecrospeakBuffMultiplier", 3}, {"ClawsConsecutiveHitCountCritChanceGain", 0.1f}, {"ClawsConsecutiveHitCountCritChanceGainLimit", 0.25f},
                 {"HitCounter", 5}, {"CombatKills", 2}, {"CombatBossSegmentsDepleted", 1}, {"KillOrBossBarDepletionClawsDamageMultiplier", 0.1f}});
    struct FCase
    {
        const UClass* Calculation;
        float Expected;
    } Cases[] = {
        {UMMC_ConsumablesHealthPercentageRestore::StaticClass(), 1.5f}, // additive, not 1.56
        {UMMC_ConsumablesFoodHealthPercentageRestore::StaticClass(), 3.0f},
        {UMMC_ConsumablesHealthRestore::StaticClass(), 1.5f},
        {UMMC_ConsumablesStaminaRestore::StaticClass(), 1.1f},
        {UMMC_ConsumablesAdditionalHealthRestore::StaticClass(), 100.0f},
        {UMMC_CraftingBuffsEffects::StaticClass(), 1.5f},
        {UMMC_ClawsPoisonDamagePerSecond::StaticClass(), 30.0f},
        {UMMC_HexedEnemiesCountBased::StaticClass(), 3.0f},
        {UMMC_AstralCommunionBasedValue::StaticClass(), 2.0f},
        {UMMC_NecrospeakBasedValue::StaticClass(), 6.0f},
        {UMMC_MutationOverDrinkCharging::StaticClass(), 0.0f},
        {UMMC_ClawsCritChanceGain::StaticClass(), 0.25f},
        {UMMC_ClawsDamageMultiplierPerKillOrSegment::StaticClass(), 0.3f},
        {UMMC_One::StaticClass(), 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        // Compared with a tolerance, as sums and products such as 3 * 0.1 are not exact in float.
        EXPECT_NEAR(Evaluate(Case.Calculation, Player, Player), Case.Expected, 1e-5f) << Case.Calculation->GetName();
    }
}

TEST_F(BuffValueTest, OverdrinkAndFullHealthThresholds)
{
    FVampire Vampire = SpawnVampire(4, 100.0f, 400.0f);
    EXPECT_EQ(Evaluate<UMMC_OverdrinkDepletion>(Vampire.Pawn, Vampire.Pawn), 0.0f) << "exactly the regular bar";
    // The base stays within the bar; an active effect lifts the current value above it.
    auto* Overdrink = NewObject<UGameplayEffect>(World);
    Overdrink->DurationPolicy = EGameplayEffectDurationType::Infinite;
    Overdrink->Modifiers.push_back({UVampireAttributeSet::GetBloodAttribute(), EGameplayModOp::AddBase, FGameplayEffectModifierMagnitude(FScalableFloat(1.0f))});
    Vampire.Pawn->AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Overdrink, Vampire.Pawn->AbilitySystem->MakeEffectContext()));
    ASSERT_FLOAT_EQ(Value(*Vampire.Pawn, UVampireAttributeSet::GetBloodAttribute()), 401.0f);
    // The excess is 1 blood (401 over a bar of 400), yet the result is 100.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_OverdrinkDepletion>(Vampire.Pawn, Vampire.Pawn), 100.0f);
    // Two levels at 0.25 each on top of 1 give 1.5.
    Set(Vampire.Pawn, {{"MutationLevel", 2}, {"MutationLevelBloodMultiplier", 0.25f}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MutationBloodMultiplier>(Vampire.Pawn, Vampire.Pawn), 1.5f);

    // Full health here means the maximum less permanent damage: 1000 - 100 = 900 counts as full,
    // 899 does not.
    Set(Player, {{"MaxHealth", 1000}, {"PermanentDamage", 100}, {"Health", 900}});
    EXPECT_EQ(Evaluate<UMMC_FocusChargeAddToMultiplierHealthBased>(Player, Player), 1.0f);
    Set(Player, {{"Health", 899}});
    EXPECT_EQ(Evaluate<UMMC_FocusChargeAddToMultiplierHealthBased>(Player, Player), 0.0f);
}

// The supplied value of 2 takes part only near full health: at 97 of 100 the result is 2 * 0.97 =
// 1.94, at 96 it is the bare fraction 0.96. A vampire's fraction comes from blood, 200 / 400 =
// 0.5. A maximum of 0 in either pool must give 0 instead of a division by zero.
TEST_F(BuffValueTest, HealthFractionRuleAndItsEmptyPools)
{
    const FHit Value{{}, {{TAG_ActiveFocusAbility_EffectValue, 2.0f}}};
    Set(Player, {{"MaxHealth", 100}, {"Health", 96}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_AACurrentHealthPercentageBased>(Player, Player, Value), 0.96f);
    Set(Player, {{"Health", 97}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_AACurrentHealthPercentageBased>(Player, Player, Value), 1.94f);
    Set(Player, {{"MaxHealth", 0}});
    EXPECT_EQ(Evaluate<UMMC_AACurrentHealthPercentageBased>(Player, Player, Value), 0.0f) << "no maximum: fraction 0";
    EXPECT_EQ(Evaluate<UMMC_AACurrentHealthPercentageBased>(nullptr, Player, Value), 0.0f) << "no instigator";

    FVampire Vampire = SpawnVampire(4, 100.0f, 200.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_AACurrentHealthPercentageBased>(Vampire.Pawn, Vampire.Pawn, Value), 0.5f);
    SetBase(*Vampire.Pawn, UVampireAttributeSet::GetBloodPerSegmentAttribute(), 0.0f);
    EXPECT_EQ(Evaluate<UMMC_AACurrentHealthPercentageBased>(Vampire.Pawn, Vampire.Pawn, Value), 0.0f) << "an empty blood pool: fraction 0";
}
} // namespace
