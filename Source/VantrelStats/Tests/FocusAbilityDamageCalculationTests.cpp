/*
 * Runs the focus ability damage calculations on a player caster and an NPC boss and compares each
 * result with a figure worked out by hand. SetUp gives both characters round attributes, a test
 * then overrides the few it is about, and Evaluate runs one calculation class on the pair with an
 * FHit that carries tags and set-by-caller values. Loose tags on the boss choose between the boss
 * cap, the stamina shield and the plain path. Both characters are spawned again for each test, so
 * attributes and tags left on them do not reach the next one.
 */
#include "CalculationTestFixture.h"
#include "Calculations/MMC_FocusAbilityDamage.h"
#include "OstraAITags.h"
#include "Tags/GameplayTagQuery.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"

#include <gtest/gtest.h>

// Stands for an active stamina shield: SetUp makes the config query match this tag, so adding it
// to the boss is all a test needs to reach the shielded branch.
QS_DEFINE_NATIVE_TAG(TAG_CalcTest_StaminaShield, "Effect.CalcTestStaminaShield");

namespace
{
using FHit = CalculationTest::FHit;

class FocusAbilityDamageTest : public CalculationTest
{
public:
    void SetUp() override
    {
        CalculationTest::SetUp();
        Caster = Spawn(EKind::Player);
        Boss = Spawn(EKind::Npc);
        // Multipliers are 1 and the chain limit of 10 is far above what the tests reach, so a
        // result differs from its base only through what the test sets itself.
        Set(Caster, {{"BaseAbilityDamage", 100}, {"BaseAbilityDamageMultiplier", 1}, {"MeleeDamageMultiplier", 1}, {"BaseMeleeDamage", 30},
                     {"SpellsChainSwordAbilitiesDamageMultiplierLimit", 10}, {"MagicDamageMultiplier", 1}, {"SpellCritDamageMultiplier", 2},
                     {"MagicShieldStaminaDamagePercentAAModifier", 1}});
        // These numbers fix the shield figure used below: 10 percent of 200 stamina is 20,
        // whatever the hit's own damage would have been.
        Set(Boss, {{"MaxHealth", 1000}, {"Health", 800}, {"MaxStamina", 200}, {"MagicShieldStaminaDamagePercent", 10}});
        Config->StaminaShieldEffectTagQuery = FGameplayTagQuery::MakeQuery_MatchTag(TAG_CalcTest_StaminaShield);
    }
    // The value ability's damage for an effect value.
    float Hit(float Value, bool bPreview = false)
    {
        FHit H{{}, {{TAG_ActiveFocusAbility_EffectValue, Value}}};
        // The preview entry carries 0, so it is the presence of the tag that marks a preview and
        // not its magnitude.
        if (bPreview)
        {
            H.SetByCaller.push_back({TAG_Abilities_PreviewCalculation, 0.0f});
        }
        return Evaluate<UMMC_FocusAbilityValueDamage>(Caster, Boss, H);
    }
    AStatsTestCharacter* Caster = nullptr;
    AStatsTestCharacter* Boss = nullptr;
};

// The cap is health minus threshold plus 1, which leaves the boss one point under the threshold.
// With 1000 maximum health, phase 1 ends at 660: from 800 at most 800 - 660 + 1 = 141 gets
// through, and at 659 the cap is already 0. Phase 2 ends at 330 (400 - 330 + 1 = 71) and the 90
// percent cap at 900. Without a phase tag the threshold is 0, so the cap of 801 still lets a hit
// kill.
TEST_F(FocusAbilityDamageTest, ABossStopsOnePointBelowItsNextPhaseThreshold)
{
    struct FCase
    {
        const char* Name;
        std::vector<FGameplayTag> Tags;
        float Health, Damage, Expected;
        bool bPreview = false;
    } Cases[] = {
        {"phase 1 above the threshold", {TAG_Stats_IsBoss, TAG_Boss_State_Phase_1}, 800, 100, 100},
        {"phase 1 across the threshold", {TAG_Stats_IsBoss, TAG_Boss_State_Phase_1}, 800, 200, 141},
        {"phase 1 below the threshold", {TAG_Stats_IsBoss, TAG_Boss_State_Phase_1}, 659, 50, 0},
        {"phase 2", {TAG_Stats_IsBoss, TAG_Boss_State_Phase_2}, 400, 200, 71},
        {"capped at 90 percent", {TAG_Stats_IsBoss, TAG_Boss_State_HpCap90}, 1000, 200, 101},
        {"phase 3 is not capped", {TAG_Stats_IsBoss, TAG_Boss_State_Phase_3}, 300, 500, 500},
        {"no phase tag: health + 1", {TAG_Stats_IsBoss}, 800, 5000, 801},
        {"not a boss", {TAG_Boss_State_Phase_1}, 800, 200, 200},
        {"a preview is never capped", {TAG_Stats_IsBoss, TAG_Boss_State_Phase_1}, 800, 200, 200, true},
        {"a shielded boss is not capped", {TAG_Stats_IsBoss, TAG_Boss_State_Phase_1, TAG_CalcTest_StaminaShield}, 800, 200, 20},
    };
    for (const FCase& Case : Cases)
    {
        Set(Boss, {{"Health", Case.Health}});
        for (const FGameplayTag& Tag : Case.Tags)
        {
            Boss->AbilitySystem->AddLooseGameplayTag(Tag);
        }
        EXPECT_NEAR(Hit(Case.Damage, Case.bPreview), Case.Expected, 1e-3f) << Case.Name;
        // The boss is shared by all cases, so a tag left on would decide the next one; a leftover
        // shield tag, for instance, would turn every later result into 20.
        for (const FGameplayTag& Tag : Case.Tags)
        {
            Boss->AbilitySystem->RemoveLooseGameplayTag(Tag);
        }
    }
}

// The factor is 1 minus the resistance. At 1.5 that is -0.5 and 100 damage would become -50, which
// would heal the boss, so the result stops at 0 in previews as well. The last check has no effect
// value and starts from the base of 100: 100 × 2 × 0.75 = 150.
TEST_F(FocusAbilityDamageTest, AResistanceAboveOneDealsNothingInsteadOfHealing)
{
    Set(Boss, {{"AbilityDamageResistance", 1.5f}});
    EXPECT_EQ(Hit(100), 0.0f);
    EXPECT_EQ(Hit(100, true), 0.0f);
    Set(Boss, {{"AbilityDamageResistance", 0.25f}});
    EXPECT_FLOAT_EQ(Hit(100), 75.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilityValueDamage>(Caster, Boss, FHit{{}, {{TAG_ActiveFocusAbility_DamageMultiplier, 2.0f}}}), 150.0f)
        << "without an effect value the default base damage";
}

TEST_F(FocusAbilityDamageTest, MeleeAbilitiesAndTheirWeaponDamage)
{
    Set(Boss, {{"PhysicalDamageReductionPercentage", 0.5f}});
    // Two chained spells at 0.25 each give the chain factor 1 + 2 × 0.25 = 1.5. The claws' 70
    // counts only for the hit tagged with claws: (30 + 70) × 1.5 × 0.5 = 75.
    Set(Caster, {{"SpellsChainCounter", 2}, {"SpellsChainSwordAbilitiesDamageMultiplier", 0.25f}, {"BaseClawsDamageMax", 70}});
    // (30 + weapon) × chain 1.5 × 0.5
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilityCombatDamage>(Caster, Boss, FHit{{}, {{TAG_ActiveFocusAbility_WeaponDamageValue, 50.0f}}}), 22.5f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilitySwordDamage>(Caster, Boss), 23.25f) << "the weapon value reads 1 when the ability gives none";
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilitySwordDamage>(Caster, Boss, FHit{{}, {{TAG_ActiveFocusAbility_WeaponDamageValue, 50.0f}}}), 60.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilitySwordOrClawsDamage>(Caster, Boss, FHit{{TAG_OstraAI_Weapon_Claws}}), 75.0f);
    // The 0.5 scales the sword result of 60 down to 30 for one tick.
    FHit OverTime{{}, {{TAG_ActiveFocusAbility_WeaponDamageValue, 50.0f}}, 0.5f, -1.0f};
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilitySwordDamageOverTime>(Caster, Boss, OverTime), 30.0f);
    // Against a shield the stamina damage (1 × 0.01 × 10 × 200 = 20) stands in for base and weapon.
    Boss->AbilitySystem->AddLooseGameplayTag(TAG_CalcTest_StaminaShield);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilitySwordDamage>(Caster, Boss), 15.0f);
}

// A critical hit doubles the value the hit supplies, 3 × 2 = 6. Vampire damage uses its own base,
// multiplier and resistance: 40 × 2 × 0.5 = 40. Bleeding halves the ability base of 100, and
// behind the shield it halves the stamina figure of 20 instead.
TEST_F(FocusAbilityDamageTest, SpellVampireAndBleedingRules)
{
    Set(Caster, {{"VampireActiveAbilityDamageMultiplier", 2}, {"BaseVampireAbilityDamage", 40}, {"BleedingDamageMultiplier", 0.5f}});
    Set(Boss, {{"VampireActiveAbilityResistance", 0.5f}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilityMagicDamage>(Caster, Boss), 100.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilityMagicDamage>(Caster, Boss, FHit{{TAG_Combat_CriticalHit}, {{TAG_OstraAI_Parameter_Damage, 3.0f}}}), 6.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilityVampireDamage>(Caster, Boss), 40.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BleedingDamage>(Caster, Boss), 50.0f);
    Boss->AbilitySystem->AddLooseGameplayTag(TAG_CalcTest_StaminaShield);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BleedingDamage>(Caster, Boss), 10.0f);
}

// Chances of 0 and above 1 leave nothing to luck, so the test is repeatable without control over
// the random roll.
TEST_F(FocusAbilityDamageTest, ExtraSpellDamageFollowsItsChance)
{
    Set(Caster, {{"SpellAdditionalDamageMultiplier", 0.5f}, {"SpellAdditionalDamageChance", 0}});
    EXPECT_EQ(Evaluate<UMMC_FocusAbilitySpellAdditionalDamage>(Caster, Boss), 0.0f);
    Set(Caster, {{"SpellAdditionalDamageChance", 1.5f}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_FocusAbilitySpellAdditionalDamage>(Caster, Boss), 50.0f);
}
} // namespace
