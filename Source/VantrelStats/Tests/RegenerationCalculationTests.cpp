/*
 * Checks the magnitude calculations that restore health, blood, stamina and action slots. Each
 * test sets attributes on a character, describes the effect in an FHit (tags, set-by-caller
 * values, period, duration) and compares what Evaluate returns. The calculations only return a
 * number, so a test moves Health or Blood itself to reach the next case. Evaluate takes the
 * instigator first and the target second, which matters where the two differ. Most expectations
 * sit at a limit: the room left in a pool, a zero floor or a ceiling lowered by permanent damage.
 */
#include "CalculationTestFixture.h"
#include "Calculations/MMC_Regeneration.h"
#include "Core/Log.h"
#include "Framework/PlayerController.h"
#include "OstraAITags.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsConsoleVariables.h"

#include <gtest/gtest.h>

namespace
{
using FHit = CalculationTest::FHit;

class RegenerationTest : public CalculationTest
{
public:
    void SetUp() override
    {
        CalculationTest::SetUp();
        Player = Spawn(EKind::Player);
        // Health starts at half of its maximum, which leaves 500 of room, so a rate can be checked
        // without meeting the cap.
        Set(Player, {{"MaxHealth", 1000}, {"Health", 500}, {"HealthRegenMultiplier", 1}});
    }
    // The player is both instigator and target, for calculations where one character supplies all
    // the attributes.
    float Self(const UClass* Calculation, const FHit& Hit = FHit()) { return Evaluate(Calculation, Player, Player, Hit); }
    // The default duration of −1 means an infinite effect; healing over time needs a finite one to
    // count its ticks.
    static FHit Periodic(float Period, float Duration = -1.0f)
    {
        FHit Hit;
        Hit.Period = Period;
        Hit.Duration = Duration;
        return Hit;
    }
    AStatsTestCharacter* Player = nullptr;
};

TEST_F(RegenerationTest, HealthRegenerationStopsAtTheUndamagedMaximumAndTheSkillsLimit)
{
    Set(Player, {{"HealthRegen", 10}, {"HealthPercentRegen", 0.01f}, {"PermanentDamage", 100}, {"VitalitySkillRegenPerSecond", 0.05f},
                 {"VitalitySkillRegenLimit", 0.5f}});
    // The rate is 10 flat plus 1 percent of the full 1000, so 20 per second and 40 for a
    // two-second period. Permanent damage lowers the ceiling, not the base of the percentage.
    EXPECT_FLOAT_EQ(Self(UMMC_HealthRegen::StaticClass(), Periodic(2.0f)), 40.0f);
    EXPECT_FLOAT_EQ(Self(UMMC_PlayerHealthRegen::StaticClass(), Periodic(2.0f)), 40.0f);
    Set(Player, {{"Health", 880}});
    EXPECT_FLOAT_EQ(Self(UMMC_PlayerHealthRegen::StaticClass(), Periodic(2.0f)), 20.0f) << "room below MaxHealth − PermanentDamage";
    Set(Player, {{"Health", 1000}});
    // Health is now 100 above the ceiling of 900. The negative room must give 0, not a loss of
    // 100.
    EXPECT_EQ(Self(UMMC_PlayerHealthRegen::StaticClass(), Periodic(2.0f)), 0.0f);

    // The skill's ceiling is half of 900: from 400 it heals 50, from 450 nothing though health is below MaxHealth.
    Set(Player, {{"Health", 400}});
    EXPECT_FLOAT_EQ(Self(UMMC_VitalitySkillHealthRegen::StaticClass(), Periodic(2.0f)), 50.0f);
    Set(Player, {{"Health", 300}});
    // Here the rate decides, not the ceiling: 5 percent of 1000 for one second is 50, with 150 of
    // room up to 450. A share of the reduced 900 would give 45.
    EXPECT_FLOAT_EQ(Self(UMMC_VitalitySkillHealthRegen::StaticClass(), Periodic(1.0f)), 50.0f);
    Set(Player, {{"Health", 450}});
    EXPECT_EQ(Self(UMMC_VitalitySkillHealthRegen::StaticClass(), Periodic(2.0f)), 0.0f);
}

TEST_F(RegenerationTest, HealOverTimeSpreadsThePoolOverTheTicksAndNeverDividesByZero)
{
    Set(Player, {{"HealthRegenMultiplier", 0.5f}});
    EXPECT_FLOAT_EQ(Self(UMMC_HealPercentageOverTimeFromActiveAbility::StaticClass(), Periodic(0.5f, 10.0f)), 25.0f) << "1000 × 0.5 / 20";
    // An infinite duration has no number of ticks and a zero period cannot divide the duration, so
    // both return 0 instead of an invalid number.
    EXPECT_EQ(Self(UMMC_HealPercentageOverTimeFromActiveAbility::StaticClass(), Periodic(0.5f, -1.0f)), 0.0f) << "infinite";
    EXPECT_EQ(Self(UMMC_HealPercentageOverTimeFromActiveAbility::StaticClass(), Periodic(0.0f, 10.0f)), 0.0f) << "not periodic";

    // Four segments of 100 make a pool of 400, and at 390 blood only 10 fits. At 100 blood the
    // full tick goes through: 400 over ten ticks is 40.
    FVampire Vampire = SpawnVampire(4, 100.0f, 390.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_HealPercentageOverTimeFromActiveAbility>(Vampire.Pawn, Vampire.Pawn, Periodic(1.0f, 10.0f)), 10.0f) << "room left";
    SetBase(*Vampire.Pawn, UVampireAttributeSet::GetBloodAttribute(), 100.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_HealPercentageOverTimeFromActiveAbility>(Vampire.Pawn, Vampire.Pawn, Periodic(1.0f, 10.0f)), 40.0f);
}

TEST_F(RegenerationTest, BloodRegenerationNeverOvershootsTheBarOrItsPermanentDamage)
{
    FVampire Vampire = SpawnVampire(4, 100.0f, 300.0f);
    Set(Vampire.Pawn, {{"BloodRegenPerSecond", 40}, {"BloodPercentRegenPerSecond", 0.1f}, {"BloodRegenMultiplier", 1}});
    // The percentage adds 10 to the flat 40, a tenth of 100 rather than of the whole 400 pool. The
    // room of 100 does not limit it.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BloodRegen>(Vampire.Pawn, Vampire.Pawn, Periodic(1.0f)), 50.0f);
    // At 370 the room is 30, less than the 50 of the previous case, so the room is returned.
    SetBase(*Vampire.Pawn, UVampireAttributeSet::GetBloodAttribute(), 370.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BloodRegen>(Vampire.Pawn, Vampire.Pawn, Periodic(1.0f)), 30.0f);
    // Permanent damage of 30 lowers the ceiling from 400 to 370, exactly the present blood, so
    // nothing is left to restore.
    SetBase(*Vampire.Pawn, UVampireAttributeSet::GetBloodPermDamageAttribute(), 30.0f);
    EXPECT_EQ(Evaluate<UMMC_BloodRegen>(Vampire.Pawn, Vampire.Pawn, Periodic(1.0f)), 0.0f);
    EXPECT_EQ(Evaluate<UMMC_BloodRegen>(Player, Vampire.Pawn, Periodic(1.0f)), 0.0f) << "an instigator without a vampire set";
}

TEST_F(RegenerationTest, BloodDrinkingTakesTheLargerBleedingMultiplierAndReportsWhileSwitchedOn)
{
    AStatsTestCharacter* Victim = Spawn();
    Set(Player, {{"BloodDrinkingRestorationMultiplier", 2}, {"BloodRestorationFromBleedingNPCsMultiplier", 3}});
    const FHit Drink{{}, {{TAG_Effect_Blood_ReplenishAmount, 10.0f}}};
    FLogCapture Log;
    // The victim is the instigator and the drinker the target. The victim is not bleeding yet, so
    // the multiplier of 3 is ignored and 10 × 2 = 20.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BloodDrinkRegen>(Victim, Player, Drink), 20.0f);
    EXPECT_EQ(Log.Count("BloodDrinkRegen"), 0);
    Victim->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Bleeding);
    // The report is switched on for one evaluation and off straight after it, because the variable
    // is shared with other tests.
    CVarPrintBloodRegenerationStats->Set("1");
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BloodDrinkRegen>(Victim, Player, Drink), 30.0f);
    CVarPrintBloodRegenerationStats->Set("0");
    EXPECT_TRUE(Log.Contains("BloodDrinkRegen: Value (10.000000) * Multiplier (3.000000) = (30.000000)"));
    // The victim still bleeds, but 1 is less than the ordinary multiplier of 2, so 2 is used. The
    // human tag then brings in the 0.5: 10 × 2 × 0.5 = 10.
    Set(Player, {{"BloodRestorationFromBleedingNPCsMultiplier", 1}, {"HealthRegenMultiplier", 0.5f}});
    Player->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsHuman);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BloodDrinkRegen>(Victim, Player, Drink), 10.0f) << "a smaller bleeding multiplier is ignored; a human drinker scales";
}

TEST_F(RegenerationTest, RestorationChargesAndPools)
{
    // One set of attributes serves all the checks below, so changing a value here can move several
    // expectations.
    Set(Player, {{"StaminaRegenerationMultiplier", 2}, {"StaminaRegen", 5}, {"HealthRestorationMultiplier", -1}, {"StaminaRestorationMultiplier", 1.5f},
                 {"BloodRevives", 3}, {"BloodRevivesLimit", 2}, {"HealthBase", 0}, {"HealthAmountMultiplier", 2}, {"StaminaBase", 50},
                 {"StaminaAmountMultiplier", 2}, {"FocusChargesBaseActionRegen", 4}, {"SwordHitActionSlotRestorationMultiplier", 1.5f},
                 {"ClawsHitActionSlotRestorationMultiplier", 2}, {"FocusChargesPassiveRegenPerSecond", 1}, {"FocusChargesPassiveRegenMultiplier", 1},
                 {"ActionSlotRegenMultiplier", 1}, {"FocusChargesPassiveRegenPercentageAddedToMultiplier", 1}, {"ChargedActionSlots", 2}});
    // 5 per second × 2 × half a second.
    EXPECT_FLOAT_EQ(Self(UMMC_StaminaRegen::StaticClass(), Periodic(0.5f)), 5.0f);
    // A multiplier of −1 would turn the restoration into a loss, so the result stops at 0.
    EXPECT_EQ(Self(UMMC_HealthRestoration::StaticClass()), 0.0f);
    EXPECT_FLOAT_EQ(Self(UMMC_StaminaRestoration::StaticClass()), 1.5f);
    // Three revives against a limit of two leave a room of −1, which counts as 0; the calculation
    // does not take the extra revive away.
    EXPECT_EQ(Self(UMMC_BloodRevivesRegen::StaticClass()), 0.0f);
    EXPECT_FLOAT_EQ(Self(UMMC_HealthAmount::StaticClass()), 1.0f) << "never below 1";
    EXPECT_FLOAT_EQ(Self(UMMC_StaminaAmount::StaticClass()), 100.0f);
    // 1 percent of the 1000 MaxHealth.
    EXPECT_FLOAT_EQ(Self(UMMC_PermanentDamageValueAsPercent::StaticClass()), 10.0f);
    // The weapon tag picks the multiplier: 4 × 1.5 × a gain of 0.5 for the sword, and 4 × 2 for
    // the claws, where a missing gain counts as 1.
    EXPECT_FLOAT_EQ(Self(UMMC_ActionSlotRegen::StaticClass(), FHit{{TAG_OstraAI_Weapon_Sword}, {{TAG_Effect_ActionSlotGain, 0.5f}}}), 3.0f);
    EXPECT_FLOAT_EQ(Self(UMMC_ActionSlotRegen::StaticClass(), FHit{{TAG_OstraAI_Weapon_Claws}}), 8.0f);
    // Two charges full: the third rate; 3 × 2 × 0.5
    FHit Passive = Periodic(0.5f);
    // The first rate is there as a decoy: choosing it would give 1 × 2 × 0.5 = 1.
    Passive.SetByCaller = {{TAG_Effect_ActionSlotMultiplier1, 1.0f}, {TAG_Effect_ActionSlotMultiplier3, 3.0f}};
    EXPECT_FLOAT_EQ(Self(UMMC_ActionSlotPassiveRegen::StaticClass(), Passive), 3.0f);
    // The value is a level to reach, not an amount to add: 70 percent of 1000 is 700, and from 500
    // that takes 200.
    EXPECT_FLOAT_EQ(Self(UMMC_HealthAmountFromPercentage::StaticClass(), FHit{{}, {{TAG_ActiveFocusAbility_EffectValue, 0.7f}}}), 200.0f);
}

TEST_F(RegenerationTest, BloodCeilingDecayAndNoOverfeed)
{
    FVampire Vampire = SpawnVampire(4, 100.0f, 350.0f);
    Set(Vampire.Pawn, {{"BloodHealthRestoration", 380}, {"BloodHealthRestorationDecreaseMultiplier", 50}});
    // The decrease is held to the distance between the restoration mark and the present blood, 380
    // − 350 = 30, although the multiplier is 50.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BloodHealthRestorationDecrease>(Vampire.Pawn, Vampire.Pawn), 30.0f);
    const FHit Heal{{}, {{TAG_ActiveFocusAbility_EffectValue, 80.0f}}};
    // The heal of 80 is cut to the 50 that still fits between 350 and 400.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BloodHealNoOverfeed>(Vampire.Pawn, Vampire.Pawn, Heal), 50.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_BloodHealNoOverfeed>(Vampire.Pawn, Player, Heal), 80.0f) << "not a vampire";
}

TEST_F(RegenerationTest, ThePoolMaximumIsBloodWhileThePlayersPawnIsAVampire)
{
    FVampire Vampire = SpawnVampire(4, 100.0f, 350.0f);
    AStatsTestCharacter* Npc = Spawn();
    Set(Npc, {{"MaxHealth", 700}});
    // This must come before the controller exists, since possession changes the answer for the
    // same character.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MaxHealth>(Npc, Npc), 700.0f);
    APlayerController* Controller = World->SpawnActor<APlayerController>();
    Controller->Possess(Vampire.Pawn);
    // The arguments are unchanged and the NPC still has 700 health. The result becomes 400 because
    // the calculation looks at the pawn the player controls.
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MaxHealth>(Npc, Npc), 400.0f);
}
} // namespace
