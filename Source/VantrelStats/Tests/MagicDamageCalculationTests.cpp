/*
 * Checks the magic damage calculations, their periodic variants and the spell multipliers between
 * two player characters, against results worked out by hand. The caster deals a base of 100 at
 * multiplier 1, so a direct hit reads as a percentage of what the target lets through. Set changes
 * only the attributes it lists, and several tests rely on values from an earlier Set still being
 * in place. An FHit adds tags, set-by-caller values and the period factor for the variants that
 * use them.
 */
#include "CalculationTestFixture.h"
#include "Calculations/MMC_MagicDamageBase.h"
#include "OstraAITags.h"
#include "VantrelCombatTags.h"
#include "VantrelPlayerTags.h"

#include <gtest/gtest.h>

namespace
{
using FHit = CalculationTest::FHit;

class MagicDamageTest : public CalculationTest
{
public:
    void SetUp() override
    {
        CalculationTest::SetUp();
        Caster = Spawn(EKind::Player);
        Target = Spawn(EKind::Player);
        Set(Caster, {{"MagicDamageMultiplier", 1}, {"BaseMagicDamage", 100}});
        Set(Target, {{"MaxHealth", 1000}, {"Health", 1000}});
    }
    AStatsTestCharacter* Caster = nullptr;
    AStatsTestCharacter* Target = nullptr;
};

// Each sigil takes 0.05 off the reduction, so three lower 0.4 to 0.25. The base class ignores them
// and gives 100 × 0.6 = 60, while the derived one gives 100 × 0.75 = 75. The periodic hit doubles
// that and halves it again through its 0.5, which lands on 75 once more; the player variant uses
// the unlowered 0.4.
TEST_F(MagicDamageTest, ReductionsSigilsAndPeriods)
{
    Set(Target, {{"MagicDamageReductionPercentage", 0.4f}, {"SpellFocusAbilitiesPreparedLimit", 3}, {"MagicDamageReductionPerSigilLevel", 0.05f}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamageBase>(Caster, Target), 60.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamage>(Caster, Target), 75.0f) << "0.4 lowered to 0.25";
    FHit Periodic{{}, {{TAG_OstraAI_Parameter_Damage, 2.0f}}, 0.5f, -1.0f};
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamageOverTime>(Caster, Target, Periodic), 75.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamageOverTimePlayer>(Caster, Target, Periodic), 0.6f) << "base 1 × 2 × 0.6 × 0.5";
}

TEST_F(MagicDamageTest, AReductionAboveOneDealsNothingInsteadOfHealing)
{
    // The set keeps the reduction itself within [0, 1]; sigils with a negative value push the effective one above 1.
    Set(Target, {{"MagicDamageReductionPercentage", 1.0f}, {"SpellFocusAbilitiesPreparedLimit", 2}, {"MagicDamageReductionPerSigilLevel", -0.5f}});
    // Two sigils at -0.5 raise the reduction to 1 + 1 = 2. The factor becomes -1 and 100 damage
    // would turn into 100 healing, so the result is held at 0.
    EXPECT_EQ(Evaluate<UMMC_MagicDamage>(Caster, Target), 0.0f);
    EXPECT_EQ(Evaluate<UMMC_MagicDamageOverTime>(Caster, Target, FHit{{}, {}, 1.0f, -1.0f}), 0.0f);
    // The limit of 2 is still set from above: 0 - 2 × 0.25 = -0.5, so the factor is 1.5. Only the
    // lower end of the result is bounded.
    Set(Target, {{"MagicDamageReductionPercentage", 0.0f}, {"MagicDamageReductionPerSigilLevel", 0.25f}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamage>(Caster, Target), 150.0f) << "a negative reduction still raises the damage";
}

TEST_F(MagicDamageTest, ANonLethalTickIsSkippedWholeAgainstTheTargetsPool)
{
    // Half of the base of 100 makes a tick of 50. It passes at 51 health and is dropped at exactly
    // 50, since it would leave nothing; it is never shortened to fit.
    FHit Tick{{}, {{TAG_Combat_Damage_Health, 0.5f}}, 1.0f, -1.0f};
    Set(Target, {{"Health", 51}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamageOverTime_CantKill>(Caster, Target, Tick), 50.0f);
    Set(Target, {{"Health", 50}});
    EXPECT_EQ(Evaluate<UMMC_MagicDamageOverTime_CantKill>(Caster, Target, Tick), 0.0f);

    FVampire Vampire = SpawnVampire(4, 100.0f, 50.0f);
    Set(Vampire.Pawn, {{"MaxHealth", 1000}, {"Health", 1000}});
    EXPECT_EQ(Evaluate<UMMC_MagicDamageOverTime_CantKill>(Caster, Vampire.Pawn, Tick), 0.0f) << "judged against blood";
    // The reverse of the case before: blood of 51 outlasts the tick, and health of 10 does not
    // stop it although the tick is larger.
    Set(Vampire.Pawn, {{"Blood", 51}, {"Health", 10}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamageOverTime_CantKill>(Caster, Vampire.Pawn, Tick), 50.0f);
}

TEST_F(MagicDamageTest, SpellValuesAndReflection)
{
    Set(Caster, {{"MagicDamageMultiplierPerTargetUnderSpell", 0.1f}, {"TargetsUnderSpellCounter", 3}, {"MagicDamageMultiplierPerSpellCasted", 0.2f},
                 {"MagicDamageMultiplierPerSpellCastedLimit", 0.5f}, {"SpellsChainCounter", 0}, {"AttackDamageReflectionMultiplier", 0.1f}});
    Set(Target, {{"ActiveSpellToughnessMultiplier", 3}, {"ParriedDamageReflectedMultiplier", 0.5f}, {"BlockedDamageReflectedMultiplier", 0.25f},
                 {"FinalPhysicalDamageReductionPercentage", 0.5f}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamageMultiplierPerSpell>(Caster, Target), 0.3f);
    EXPECT_EQ(Evaluate<UMMC_MagicDamageMultiplierPerSpellCasted>(Caster, Target), 0.0f) << "no chain gives 0, not 1";
    // Four casts at 0.2 would make 0.8, which the limit cuts to 0.5.
    Set(Caster, {{"SpellsChainCounter", 4}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_MagicDamageMultiplierPerSpellCasted>(Caster, Target), 0.5f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_ActiveSpellToughnessMultiplier>(Caster, Target), 1.0f);
    // The counter that switches the toughness multiplier on is the target's own. The caster's has
    // been 3 all along, and the result was still 1.
    Set(Target, {{"TargetsUnderSpellCounter", 1}});
    EXPECT_FLOAT_EQ(Evaluate<UMMC_ActiveSpellToughnessMultiplier>(Caster, Target), 3.0f);

    // All three reflections start from 100 and are halved by the target's physical reduction. A
    // plain hit uses the caster's 0.1 and gives 5, a block the target's 0.25 and gives 12.5. A
    // parry uses 0.5 and gives 25, and it wins when both tags are present.
    const std::vector<std::pair<FGameplayTag, float>> Hundred{{TAG_Combat_Damage_Health, 100.0f}};
    EXPECT_FLOAT_EQ(Evaluate<UMMC_ReflectDamage>(Caster, Target, FHit{{}, Hundred}), 5.0f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_ReflectDamage>(Caster, Target, FHit{{TAG_Animation_Block}, Hundred}), 12.5f);
    EXPECT_FLOAT_EQ(Evaluate<UMMC_ReflectDamage>(Caster, Target, FHit{{TAG_Animation_Block, TAG_Animation_Parry}, Hundred}), 25.0f);
}
} // namespace
