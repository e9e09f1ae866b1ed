/*
 * Checks what attacks, dodges, blocks, sprints and parries cost in stamina. A test sets
 * multipliers on the paying character, passes a base cost or a period in an FHit, and compares the
 * returned magnitude; no stamina is actually spent. Attack costs depend on the attack's tags,
 * sprint costs on rates from the stats settings and on the payer's own tags and time dilation.
 * Because attributes and tags stay on the payer within a test, the order of the steps matters.
 */
#include "CalculationTestFixture.h"
#include "Calculations/MMC_StaminaCost.h"
#include "OstraAITags.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"

#include <gtest/gtest.h>

// A tag below the sword's own lets the table check that weapons are matched by hierarchy. An exact
// comparison would miss it and charge 20 instead of 10.5.
QS_DEFINE_NATIVE_TAG(TAG_CalcTest_VampireSword, "OstraAI.Weapon.Sword.CalcTestVampire");

namespace
{
using FHit = CalculationTest::FHit;

class StaminaCostTest : public CalculationTest
{
public:
    void SetUp() override
    {
        CalculationTest::SetUp();
        Payer = Spawn(EKind::Player);
        // Neutral values: each multiplier is 1 and the minimum is 0, so a cost equals its base
        // until a test changes something.
        Set(Payer, {{"StaminaCostMultiplier", 1}, {"MinAttackStaminaCostMultiplier", 0}, {"AttackStaminaCostMultiplier", 1}});
    }
    float Cost(const UClass* Calculation, const FHit& Hit) { return Evaluate(Calculation, Payer, Payer, Hit); }
    AStatsTestCharacter* Payer = nullptr;
};

TEST_F(StaminaCostTest, AttackCostsByWeaponHitsAndDirection)
{
    // All weapon attributes are set at once, so each row also shows that the modifiers of the
    // other weapons stay out. Without a weapon tag the cost is 10 × 2 = 20, although the hit
    // counter is at 4.
    Set(Payer, {{"StaminaCostMultiplier", 2}, {"SwordAttackStaminaCostReductionPercentage", 0.25f}, {"ClawsAttackStaminaCostReductionPercentage", 1.2f},
                {"UnarmedAttackStaminaCostReductionPercentage", -0.5f}, {"HitCounter", 4}, {"SwordConsecutiveHitCountStaminaMultiplier", -0.1f},
                {"SwordConsecutiveHitCountStaminaMultiplierLimit", 0.7f}, {"NewManualAttackDirectionStaminaCostMultiplier", 0.5f}});
    const std::pair<FGameplayTag, float> Ten{TAG_OstraAI_Parameter_StaminaCost, 10.0f};
    // The limits in numbers: claws have 1 − 1.2 = −0.2, which counts as 0; fists have a reduction
    // of −0.5, which would raise 20 to 30 but is ignored. A manual direction halves 20 to 10.
    struct FCase
    {
        const char* Name;
        std::vector<FGameplayTag> Attack;
        std::vector<std::pair<FGameplayTag, float>> SetByCaller;
        float Expected;
    } Cases[] = {
        {"no weapon", {}, {Ten}, 20.0f},
        {"no set-by-caller value reads 1", {}, {}, 2.0f},
        {"a negative product costs nothing", {}, {Ten, {TAG_Combat_Damage_Stamina, -1.0f}}, 0.0f},
        // 20 × 0.75 × max(1 − 0.4, 0.7)
        {"sword after four hits stops at the limit", {TAG_OstraAI_Weapon_Sword}, {Ten}, 10.5f},
        {"a child of the sword tag is a sword", {TAG_CalcTest_VampireSword}, {Ten}, 10.5f},
        {"a reduction above 1 makes it free", {TAG_OstraAI_Weapon_Claws}, {Ten}, 0.0f},
        {"a negative reduction counts as none", {TAG_OstraAI_Weapon_Fists}, {Ten}, 20.0f},
        {"manual direction", {TAG_Combat_AttackNewManualDirection}, {Ten}, 10.0f},
    };
    for (const FCase& Case : Cases)
    {
        // A tolerance is used because factors such as 0.1 and 0.7 have no exact binary form and
        // their errors add up over the product.
        EXPECT_NEAR(Cost(UMMC_AttackStaminaCost::StaticClass(), FHit{Case.Attack, Case.SetByCaller}), Case.Expected, 1e-4f) << Case.Name;
    }
}

TEST_F(StaminaCostTest, MultipliersAreClampedWhereTheyMustNotRaiseTheCost)
{
    // The set clamps AttackStaminaCostMultiplier to at most 1 itself; the dodge multiplier is clamped by the cost.
    Set(Payer, {{"AttackStaminaCostMultiplier", 1.3f}, {"DodgeStaminaCostMultiplier", 1.3f}, {"OmniblockStaminaCostMultiplier", -2}});
    const FHit Ten{{}, {{TAG_OstraAI_Parameter_StaminaCost, 10.0f}}};
    // Unclamped, 1.3 would give 13 here and for the dodge. The attack calculation depends on the
    // attribute set for this limit, so removing the clamp there would raise the cost.
    EXPECT_FLOAT_EQ(Cost(UMMC_AttackStaminaCost::StaticClass(), Ten), 10.0f);
    EXPECT_FLOAT_EQ(Cost(UMMC_DodgeStaminaCost::StaticClass(), Ten), 10.0f);
    // The block multiplier has a floor instead: −2 counts as 0, so blocking cannot give stamina
    // back.
    EXPECT_FLOAT_EQ(Cost(UMMC_OmniblockStaminaDamage::StaticClass(), Ten), 0.0f);
    // Values between 0 and 1 pass unchanged, so the clamps do not hide a real discount.
    Set(Payer, {{"DodgeStaminaCostMultiplier", 0.5f}, {"OmniblockStaminaCostMultiplier", 0.5f}});
    EXPECT_FLOAT_EQ(Cost(UMMC_DodgeStaminaCost::StaticClass(), Ten), 5.0f);
    EXPECT_FLOAT_EQ(Cost(UMMC_OmniblockStaminaDamage::StaticClass(), Ten), 5.0f);
}

TEST_F(StaminaCostTest, SprintsCostTheSettingsRatePerPeriod)
{
    Set(Payer, {{"SprintStaminaCostMultiplier", 1}, {"WolfBoostStaminaCostMultiplier", 2}, {"ArcaneBoostStaminaCostMultiplier", 1}});
    FHit Period;
    Period.Period = 0.5f;
    Period.Duration = -1.0f;
    // The settings rate is per second: 10 × 0.5 = 5 for this period. The combat tag added next
    // switches the rate to 50, which gives 25.
    EXPECT_FLOAT_EQ(Cost(UMMC_SprintStaminaCost::StaticClass(), Period), 5.0f);
    Payer->AbilitySystem->AddLooseGameplayTag(TAG_Character_IsInCombat);
    EXPECT_FLOAT_EQ(Cost(UMMC_SprintStaminaCost::StaticClass(), Period), 25.0f);
    // The combat tag is still present but does not matter here: the boost rate of 20 × 2 × 0.5
    // gives 20, where the combat rate would give 50.
    EXPECT_FLOAT_EQ(Cost(UMMC_VampireSprintStaminaCost::StaticClass(), Period), 20.0f);
    EXPECT_FLOAT_EQ(Cost(UMMC_ArcaneBoostSprintStaminaCost::StaticClass(), Period), 10.0f);
    // Time dilation is set last because it scales the cost of a period, doubling 10 to 20 for a
    // payer running at twice the speed.
    Payer->CustomTimeDilation = 2.0f;
    EXPECT_FLOAT_EQ(Cost(UMMC_ArcaneBoostSprintStaminaCost::StaticClass(), Period), 20.0f);
}

TEST_F(StaminaCostTest, ShieldParryAndVampireCosts)
{
    AStatsTestCharacter* Attacker = Spawn(EKind::Player);
    Set(Payer, {{"MaxStamina", 200}, {"MagicShieldStaminaDamagePercent", 10}, {"CriticalHitResistanceMultiplier", 0.5f}});
    Set(Attacker, {{"SwordCritDamageMultiplier", 1.5f}, {"ParryStaminaDamageMultiplier", 0.3f}, {"VampireAbilityCostMultiplier", -1}});
    // The share is taken from the payer's maximum: 10 percent of 200. The attacker's critical
    // multiplier and the payer's resistance matter only once the hit carries the critical tag, as
    // in the next call.
    EXPECT_FLOAT_EQ(Evaluate<UUMMC_MagicShieldStaminaDamage>(Attacker, Payer), 20.0f);
    EXPECT_FLOAT_EQ(Evaluate<UUMMC_MagicShieldStaminaDamage>(Attacker, Payer, FHit{{TAG_Combat_CriticalHit}}), 40.0f);
    // The multiplier comes from the attacker, and with no set-by-caller value the base is 1, so
    // 0.3 is returned.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_ParryStaminaDamage>(Attacker, Payer), 0.3f);
}
} // namespace
