/*
 * Checks the damage calculations by evaluating them on specs without applying an effect, so health
 * does not change between hits. A calculation first finds a raw damage from the attacker's
 * attributes, the weapon and attack tags and the set-by-caller values, and the shared evaluation
 * then takes off the target's reductions. Tags and attributes must be set before Evaluate, which
 * builds the spec and captures the target. Evaluation is not free of effects, though: player and
 * follower hits add to totals in the world's UPlayerStatSystem. The follower budget and the
 * critical chance are tested as plain functions.
 */
#include "CalculationTestFixture.h"
#include "Calculations/MMC_CombatDamage.h"
#include "Content/Curves.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "PlayerStatSystem.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsConsoleVariables.h"
#include "Core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A child of the boss tag. A hierarchical match would accept it as its parent; an exact match does
// not.
QS_DEFINE_NATIVE_TAG(TAG_CalcTest_Boss_Child, "Stats.IsBoss.CalcTest");

// The shared hit evaluation with a fixed raw damage and the base class's own report.
class UCalcTestFixedHit : public UMMC_CombatDamage
{
    QS_CLASS(UCalcTestFixedHit, UMMC_CombatDamage)
public:
    // Only the raw damage is replaced, so the inherited reductions still run, and with 100 the
    // result reads as the percentage that is left.
    float CalculateDamage(const FGameplayEffectSpec&) const override { return 100.0f; }
};
QS_IMPLEMENT_CLASS(UCalcTestFixedHit, "VantrelStatsTests")

namespace
{
using FHit = CalculationTest::FHit;

// Supplies a player and an NPC with round attributes, on which the expected numbers below are
// based, and restores the settings the tests change.
class CombatDamageTest : public CalculationTest
{
public:
    void SetUp() override
    {
        CalculationTest::SetUp();
        Player = Spawn(EKind::Player);
        Npc = Spawn(EKind::Npc);
        // Minimum and maximum are equal, so the random draw has one possible result. A sword hit
        // is 40 + 10 = 50, an unarmed hit 20 and a claws hit 30.
        Set(Player, {{"MeleeDamageMultiplier", 1}, {"UnarmedDamageMultiplier", 1}, {"ClawsDamageMultiplier", 1}, {"WeaponDamageMin", 40},
                     {"WeaponDamageMax", 40}, {"BaseMeleeDamage", 10}, {"BaseUnarmedDamageMin", 20}, {"BaseUnarmedDamageMax", 20},
                     {"BaseClawsDamageMin", 30}, {"BaseClawsDamageMax", 30}});
        // MaxHealth stands before Health because the value is clamped to it. The NPC deals 1 x 100
        // in melee and 2 x 5 = 10 unarmed.
        Set(Npc, {{"MaxHealth", 500}, {"Health", 500}, {"MeleeDamageMultiplier", 1}, {"UnarmedDamageMultiplier", 2}, {"BaseMeleeDamage", 100},
                  {"BaseUnarmedDamage", 5}});
        Settings = GetMutableDefault<UVantrelStatsSettings>();
        // The settings are the class default object, shared by the whole process, so the old
        // values are kept here for TearDown.
        SavedLimit = Settings->PhysicalDamageReductionLimit;
        SavedLimitOn = Settings->bEnablePhysicalDamageReductionLimit;
    }
    void TearDown() override
    {
        Settings->PhysicalDamageReductionLimit = SavedLimit;
        Settings->bEnablePhysicalDamageReductionLimit = SavedLimitOn;
        CalculationTest::TearDown();
    }
    AStatsTestCharacter* Player = nullptr;
    AStatsTestCharacter* Npc = nullptr;
    UVantrelStatsSettings* Settings = nullptr;
    float SavedLimit = 0.0f;
    bool SavedLimitOn = false;
};

TEST_F(CombatDamageTest, CapturesReadLiveValuesAndAMissingAttributeOrSetByCallerReadsItsDefault)
{
    // One spec is evaluated twice. A snapshot would give 100 both times; the change to 60 shows
    // that the capture refers to the attribute and reads it at evaluation.
    const FGameplayEffectSpec Spec = MakeSpec(UMMC_CombatDamageNpc::StaticClass(), Npc, Player);
    const auto* Calculation = GetDefault<UMMC_CombatDamageNpc>();
    EXPECT_FLOAT_EQ(Calculation->CalculateBaseMagnitude(Spec), 100.0f);
    SetBase(*Npc, VantrelStatsCalc::Attribute("BaseMeleeDamage"), 60.0f); // after the capture
    EXPECT_FLOAT_EQ(Calculation->CalculateBaseMagnitude(Spec), 60.0f);

    // Set-by-caller values absent from the effect spec read 1; present ones scale.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDealtDamage>(Npc, Player), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDealtDamage>(Npc, Player, FHit{{}, {{TAG_Combat_Damage_Health, 25.0f}}}), 25.0f);
    // The two set-by-caller values multiply, and the melee damage is still 60 from the write
    // above: 60 x 2 x 1.5 = 180.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamageNpc>(Npc, Player, FHit{{}, {{TAG_OstraAI_Parameter_Damage, 2.0f}, {TAG_Combat_Damage_Health, 1.5f}}}), 180.0f);

    // Without a target nothing of it was captured: its reductions read 0.
    FGameplayEffectSpec NoTarget = MakeSpec(UMMC_CombatDamagePlayer::StaticClass(), Player, nullptr);
    // 40 + 10 = 50 comes through in full, since missing reductions count as 0.
    EXPECT_FLOAT_EQ(GetDefault<UMMC_CombatDamagePlayer>()->CalculateBaseMagnitude(NoTarget), 50.0f);
}

TEST_F(CombatDamageTest, ReductionsAreCappedByTheSettingsAndTheHitNeverHeals)
{
    struct FCase
    {
        const char* Name;
        bool bLimit;
        float Physical, Final, SpellCounter, Spell, Expected;
    } Cases[] = {
        {"no reduction", true, 0.0f, 0.0f, 0, 0.0f, 100.0f},
        {"capped at 80 percent", true, 0.95f, 0.0f, 0, 0.0f, 20.0f},
        {"uncapped without the limit", false, 0.95f, 0.0f, 0, 0.0f, 5.0f},
        {"final reduction after the others", true, 0.5f, 0.5f, 0, 0.0f, 25.0f},
        {"final above 1 is 1", true, 0.0f, 1.5f, 0, 0.0f, 0.0f},
        {"negative reduction raises", true, -0.5f, 0.0f, 0, 0.0f, 150.0f},
        {"spell reduction only under a spell", true, 0.2f, 0.0f, 0, 0.3f, 80.0f},
        {"spell reduction under a spell", true, 0.2f, 0.0f, 1, 0.3f, 50.0f},
        {"reduction above 1 without the limit stops at 0", false, 1.5f, 0.0f, 0, 0.0f, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        Settings->bEnablePhysicalDamageReductionLimit = Case.bLimit;
        // The limit is a percentage while the attributes are fractions: 80 caps a reduction of
        // 0.95 at 0.8 and leaves 20.
        Settings->PhysicalDamageReductionLimit = 80.0f;
        // All four attributes are written in every round because the player is shared, so no
        // reduction is left over from the case before.
        Set(Player, {{"PhysicalDamageReductionPercentage", Case.Physical}, {"FinalPhysicalDamageReductionPercentage", Case.Final},
                     {"TargetsUnderSpellCounter", Case.SpellCounter}, {"ActiveSpellPhysicalDamageReductionPercentage", Case.Spell}});
        EXPECT_NEAR(Evaluate<UCalcTestFixedHit>(Npc, Player), Case.Expected, 1e-3f) << Case.Name;
    }
}

TEST_F(CombatDamageTest, OnlyTheBaseClassReportsTheFinalDamageAndOnlyWhileItsSwitchIsOn)
{
    FLogCapture Log;
    Evaluate<UCalcTestFixedHit>(Npc, Player);
    EXPECT_EQ(Log.Count("FinalDamage"), 0);
    CVarPrintCombatDamageStats->Set("1");
    Evaluate<UCalcTestFixedHit>(Npc, Player);
    // Evaluated while the switch is on, yet it adds no line: its class does not use the base
    // report. The count of 1 below covers both calls.
    Evaluate<UMMC_CombatDamageNpc>(Npc, Player);
    // The switch is shared by the whole process and goes off again before the counts are checked.
    CVarPrintCombatDamageStats->Set("0");
    EXPECT_EQ(Log.Count("FinalDamage: 100.000000"), 1);
    EXPECT_EQ(Log.Count("FinalDamage"), 1);
}

TEST_F(CombatDamageTest, PlayerHitDamageByWeaponAndAttack)
{
    // The factors are chosen so that the cases can be told apart. From the sword hit of 60 follow
    // 60 x 3 = 180 for the boss substitute, 60 x 1.5 = 90 for a critical hit, 60 x 2 x 1.25 = 150
    // for the critical riposte and 60 x 1.1 = 66 for the jump attack. Claws reach the same 180 by
    // 45 x 4.
    Set(Player, {{"SwordBossInstantKillSubstituteDamageMultiplier", 3}, {"ClawsBossInstantKillSubstituteDamageMultiplier", 4},
                 {"UnarmedConsecutiveHitCountDamageMultiplier", 0.5f}, {"UnarmedConsecutiveHitCountDamageMultiplierLimit", 1.5f},
                 {"SwordConsecutiveHitCountDamageMultiplier", 0.1f}, {"SwordConsecutiveHitCountDamageMultiplierLimit", 2.0f}, {"HitCounter", 2},
                 {"SwordCritDamageMultiplier", 2}, {"CritRiposteDamageMultiplier", 1.5f}, {"RiposteDamageMultiplier", 1.25f},
                 {"ChargeAttackDamageMultiplier", 1.1f}, {"DamageAgainstStunnedOrFatiguedMultiplier", 2}, {"NewManualAttackDirectionDamageMultiplier", 0.5f},
                 {"BloodDamageMultiplier", 1}, {"ClawsDamageMultiplier", 1.5f}});
    // 321 is a health no product of the factors gives, so an instant kill is recognised by its
    // result. The resistance is negative because it is added to the critical multiplier.
    Set(Npc, {{"CriticalHitResistanceMultiplier", -0.5f}, {"Health", 321}});
    const FGameplayTag Sword = TAG_OstraAI_Weapon_Sword, Claws = TAG_OstraAI_Weapon_Claws, Fists = TAG_OstraAI_Weapon_Fists;
    struct FCase
    {
        const char* Name;
        std::vector<FGameplayTag> Attack;
        bool bBoss;
        bool bStunned;
        float Expected;
    } Cases[] = {
        // sword: (40 + 10) × consecutive min(1 + 2 × 0.1, 2)
        {"sword", {Sword}, false, false, 60.0f},
        // claws: 30 × 1.5, no consecutive bonus
        {"claws", {Claws}, false, false, 45.0f},
        // fists: 20 × min(1 + 2 × 0.5, 1.5)
        {"fists capped", {Fists}, false, false, 30.0f},
        {"instant kill takes the target's health", {Sword, TAG_Combat_AttackInstantKill}, false, false, 321.0f},
        {"instant kill on a boss: sword substitute", {Sword, TAG_Combat_AttackInstantKill}, true, false, 180.0f},
        {"instant kill on a boss: claws substitute", {Claws, TAG_Combat_AttackInstantKill}, true, false, 180.0f},
        {"instant kill on a boss: fists get none", {Fists, TAG_Combat_AttackInstantKill}, true, false, 30.0f},
        // crit: sword 2 + resistance −0.5
        {"critical", {Sword, TAG_Combat_CriticalHit}, false, false, 90.0f},
        // riposte on a weak spot: crit 2 + 1.5 − 1 − 0.5 = 2, riposte 1.25
        {"critical riposte on a weak spot", {Sword, TAG_Combat_CriticalHit, TAG_Combat_AttackAfterParry, TAG_OstraAI_Action_Attribute_ConsumeWeakSpot}, false, false, 150.0f},
        {"jump attack", {Sword, TAG_Abilities_JumpAttack}, false, false, 66.0f},
        {"stunned target", {Sword}, false, true, 120.0f},
        {"manual direction", {Sword, TAG_Combat_AttackNewManualDirection}, false, false, 30.0f},
    };
    for (const FCase& Case : Cases)
    {
        // The state tags must be on the target before Evaluate, which captures them while building
        // the spec.
        if (Case.bBoss)
        {
            Npc->AbilitySystem->AddLooseGameplayTag(TAG_Stats_IsBoss);
        }
        if (Case.bStunned)
        {
            Npc->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Stun);
        }
        EXPECT_NEAR(Evaluate<UMMC_CombatDamagePlayer>(Player, Npc, FHit{Case.Attack}), Case.Expected, 1e-3f) << Case.Name;
        // The NPC is shared by the cases, so boss and stun are taken off again and do not reach
        // the next one.
        Npc->AbilitySystem->RemoveLooseGameplayTag(TAG_Stats_IsBoss);
        Npc->AbilitySystem->RemoveLooseGameplayTag(TAG_Character_State_Stun);
    }
}

TEST_F(CombatDamageTest, WeaponTagsAreExactAndABossChildTagIsNoBoss)
{
    Set(Npc, {{"Health", 250}});
    Npc->AbilitySystem->AddLooseGameplayTag(TAG_CalcTest_Boss_Child);
    // Only the exact boss tag makes a boss: the instant kill takes the health.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamagePlayer>(Player, Npc, FHit{{TAG_OstraAI_Weapon_Sword, TAG_Combat_AttackInstantKill}}), 250.0f);
    // An NPC's unarmed hit: 2 × 5; with no weapon tag it is a melee hit.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamageNpc>(Npc, Player, FHit{{TAG_OstraAI_Weapon_Fists}}), 10.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamageNpc>(Npc, Player), 100.0f);
}

// The damage has to come from the generator shared through FMath, so that one seed gives the same
// hits again.
TEST_F(CombatDamageTest, RandomBaseDamageIsTheSharedGeneratorBetweenMinAndMax)
{
    // The range 0 to 32767 is as wide as the 15 bits kept from the draw, so the damage equals the
    // drawn number itself. The base melee damage of 0 adds nothing to it.
    Set(Player, {{"WeaponDamageMin", 0}, {"WeaponDamageMax", 32767}, {"BaseMeleeDamage", 0}});
    FMath::SRand(7);
    const float Expected = float(FMath::Rand() & 0x7fff);
    // The same seed again rewinds the generator, so the calculation draws the number that was just
    // read. This works only while the weapon damage is its first draw.
    FMath::SRand(7);
    // The tolerance is wider here because floats near 32767 have a coarser step.
    EXPECT_NEAR(Evaluate<UMMC_CombatDamagePlayer>(Player, Npc, FHit{{TAG_OstraAI_Weapon_Sword}}), Expected, 1e-2f);
}

// Both levels are truncated toward 0 before they are subtracted. 3.7 and 1.9 become 3 and 1, and
// the difference 2 hits the last key for 100 x 2; the plain difference of 1.8 would fall between
// two keys. -0.5 becomes 0, and 0 - 2 hits the first key for 100 x 0.5.
TEST_F(CombatDamageTest, NpcHitsFollowTheLevelDifferenceCurveOfTruncatedLevels)
{
    auto* Curve = NewObject<UCurveFloat>(Config);
    Curve->FloatCurve.AddKey(-2.0f, 0.5f);
    Curve->FloatCurve.AddKey(0.0f, 1.0f);
    Curve->FloatCurve.AddKey(2.0f, 2.0f);
    Config->NpcDamageLevelDifferenceMultiplier = Curve;
    Set(Npc, {{"Level", 3.7f}});
    Set(Player, {{"Level", 1.9f}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamageNpc>(Npc, Player), 200.0f) << "3 − 1";
    Set(Npc, {{"Level", -0.5f}});
    Set(Player, {{"Level", 2.5f}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamageNpc>(Npc, Player), 50.0f) << "0 − 2";
    // The curve is taken out of the configuration again so that nothing after this test scales
    // with it.
    Config->NpcDamageLevelDifferenceMultiplier = nullptr;
}

// The reduction is the toughness raised to the quadratic attribute, times the coefficient. The NGP
// pair would give 0.5 x 0.1 = 0.05 and so 95 for the NPC hit, which shows that it is not used
// here.
TEST_F(CombatDamageTest, ClothingToughnessReducesNpcAndFollowerHits)
{
    Set(Player, {{"ClothingToughness", 0.5f}, {"ClothingToughnessDamageReductionCoefficient", 0.8f}, {"ClothingToughnessDamageReductionQuadratic", 2},
                 {"ClothingToughnessDamageReductionCoefficientNGP", 0.1f}, {"ClothingToughnessDamageReductionQuadraticNGP", 1}});
    // 0.5² × 0.8 = 0.2 of 100
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamageNpc>(Npc, Player), 80.0f);
    // A follower outside any stub network deals the floor 10, less the same 0.2.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamageFollower>(Npc, Player), 8.0f);
    // Without a source its weapon multiplier was never captured and reads 0.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_CombatDamageFollower>(nullptr, Player), 0.0f);
}

// Evaluating is enough to be counted, so a second evaluation of the same hit would count it twice.
// The totals receive 50 from the player and the floor of 10 from the follower; the NPC hit goes
// into neither.
TEST_F(CombatDamageTest, PlayerAndFollowerHitsAddToTheWorldsTotals)
{
    UPlayerStatSystem* Stats = World->GetSubsystem<UPlayerStatSystem>();
    // Stops the test here, since the lines below go through the pointer.
    ASSERT_NE(Stats, nullptr);
    Evaluate<UMMC_CombatDamagePlayer>(Player, Npc, FHit{{TAG_OstraAI_Weapon_Sword}});
    Evaluate<UMMC_CombatDamageFollower>(Npc, Player);
    Evaluate<UMMC_CombatDamageNpc>(Npc, Player);
    EXPECT_FLOAT_EQ(Stats->PlayerDealtDamage, 50.0f);
    EXPECT_FLOAT_EQ(Stats->FollowersDealtDamage, 10.0f);
}

TEST(FollowerBudget, FullUpToEightyPercentThenLinearToTheFloor)
{
    struct FCase
    {
        float P, F, Enemy, Expected;
    } Cases[] = {
        {0, 0, 1000, 50},     // budget 200, nothing dealt
        {0, 160, 840, 50},    // budget 200: exactly 80 percent
        {0, 180, 820, 30},    // halfway between 80 and 100 percent
        {0, 200, 800, 10},    // the whole budget
        {0, 250, 750, 10},    // beyond it
        {100, 100, 800, 50},  // budget 0.2 × 1000 + 50 = 250
    };
    for (const FCase& Case : Cases)
    {
        // The first argument is the full hit and 10 is the floor. 180 of a budget of 200 is 90
        // percent, halfway from 80 to 100, so the hit loses half of 50 - 10 and comes to 30. In
        // the last case player damage of 100 adds 50 to the budget, and 100 of 250 stays far below
        // 80 percent.
        EXPECT_NEAR(UPlayerStatSystem::FollowerDamageWithinBudget(50.0f, Case.P, Case.F, Case.Enemy), Case.Expected, 1e-3f)
            << Case.P << " " << Case.F << " " << Case.Enemy;
    }
}

TEST_F(CombatDamageTest, CriticalChanceByWeaponRiposteResistanceAndForcedCrits)
{
    Set(Player, {{"BaseCritChance", 0.1f}, {"ClawsCritChance", 0.3f}, {"UnarmedCritChance", 0.2f}, {"SwordCritChance", 0.4f}, {"RiposteCritChanceBonus", 0.8f}});
    Set(Npc, {{"CritChanceResistance", 0.05f}});
    auto Tags = [](std::vector<FGameplayTag> List) {
        FGameplayTagContainer Container;
        for (const FGameplayTag& Tag : List)
        {
            Container.AddTag(Tag);
        }
        return Container;
    };
    struct FCase
    {
        const char* Name;
        std::vector<FGameplayTag> Attack, Target;
        bool bWithTarget;
        float Expected;
    } Cases[] = {
        {"sword or any other weapon", {}, {}, false, 0.5f},
        {"claws", {TAG_OstraAI_Weapon_Claws}, {}, false, 0.4f},
        {"fists", {TAG_OstraAI_Weapon_Fists}, {}, false, 0.3f},
        {"resisted", {TAG_OstraAI_Weapon_Fists}, {}, true, 0.25f},
        {"riposte capped at 1", {TAG_Combat_AttackAfterParry}, {}, true, 1.0f},
        {"always receives crits", {TAG_OstraAI_Weapon_Fists}, {TAG_Effect_AlwaysReceiveCrit}, true, 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        // The forced critical hit comes from the target tags passed here, not from a tag on the
        // NPC, and it overrides the 0.25 the fists would have.
        EXPECT_NEAR(ComputeCritChance(Player->AbilitySystem, Case.bWithTarget ? Npc->AbilitySystem : nullptr, Tags(Case.Attack), Tags(Case.Target)),
                    Case.Expected, 1e-5f)
            << Case.Name;
    }
    // Without an attacker there are no chances to read, and the result is exactly 0.
    EXPECT_EQ(ComputeCritChance(nullptr, Npc->AbilitySystem, {}, {}), 0.0f);
}
} // namespace
