// The vampire's drinks: the blood a drink heals, the damage it deals and the drain over its length.
#include "CombatFocusActivationFixture.h"
#include "FocusAbilities/CombatFocusVampireAbility.h"
#include "Object/ClassRegistration.h"
#include "StatsConfig.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelEffectTags.h"
#include "VantrelFocusConfig.h"
#include "VantrelStatsSettings.h"

#include <gmock/gmock.h>

namespace
{
// Grants the drink ability to the hero, gives it one victim and checks the chain from heal to
// damage to drain: the level's replenish percentage and the hero's blood per segment give the
// heal, and the drain spreads that amount over its length. A victim counts as shielded when its
// ability system carries this tag, because SetUp installs a stats configuration whose shield query
// matches it. The drain tests activate the ability first and then read the effect specs recorded
// for each side.
QS_DEFINE_NATIVE_TAG(TAG_Test_VampireShield, "Test.FocusVampire.StaminaShield");

class CombatFocusVampireTest : public CombatFocusAbilityTest
{
protected:
    void SetUp() override
    {
        CombatFocusAbilityTest::SetUp();
        Stats = NewObject<UStatsConfig>(World());
        Stats->StaminaShieldEffectTagQuery = FGameplayTagQuery::MakeQuery_MatchTag(TAG_Test_VampireShield);
        UVantrelStatsSettings* Settings = UVantrelStatsSettings::GetVantrelStatsSettings();
        // The settings object is reached through a static getter and outlives the test, so its old
        // value is kept before it is replaced.
        SavedStats = Settings->StatsConfig;
        Settings->StatsConfig = TSoftObjectPtr<UStatsConfig>(Stats);
        Vampire = Grant<UCombatFocusVampireAbility>();
        Victim = SpawnTarget(FVector(150, 0, 0));
        SetTargets(Vampire, {Victim.Character});
        // 40 blood to a segment, so a percentage of 0.5 heals 20; the numbers in the tests below
        // start from this.
        SetAttribute(Hero->AbilitySystem, UVampireAttributeSet::GetBloodPerSegmentAttribute(), 40.0f);
    }
    void TearDown() override
    {
        // Put back before the base class tears down, so that the settings do not go on pointing at
        // a configuration created in this test's world.
        UVantrelStatsSettings::GetVantrelStatsSettings()->StatsConfig = SavedStats;
        CombatFocusAbilityTest::TearDown();
    }
    // One level whose entries carry these replenish percentages (under these keys).
    void SetLevel(const std::vector<std::pair<FString, float>>& Percentages, float DamageMultiplier = 2.0f)
    {
        FFocusAbilityLevelDefinition Level;
        Level.AbilityBaseDamageMultiplier = DamageMultiplier;
        for (const auto& [Key, Value] : Percentages)
        {
            FFocusAbilityGameplayEffect Effect;
            Effect.EffectTargetOverride = EEffectTargetOverride::HandledBySequence;
            Effect.GameplayEffect = UCombatFocusTestPeriodicEffect::StaticClass();
            // An empty key stands for an entry without the property, which is not the same as an
            // entry with the property at 0.
            if (!Key.empty())
            {
                Effect.CustomPropertiesMap[Key] = Value;
            }
            Level.FocusAbilityGameplayEffects.push_back(Effect);
        }
        // Replaces the whole list, so exactly one level exists afterwards, and it is addressed as
        // level 1.
        Vampire->Levels = {Level};
    }
    // The victim comes first and the hero second: the cap is read from the victim's health, the
    // segment size from the hero.
    float Heal() const { return Vampire->GetBloodDrinkValueToHeal(Victim.Character->AbilitySystem, Hero->AbilitySystem); }

    UStatsConfig* Stats = nullptr;
    TSoftObjectPtr<UStatsConfig> SavedStats;
    UCombatFocusVampireAbility* Vampire = nullptr;
    FCombatFocusTarget Victim;
};

TEST_F(CombatFocusVampireTest, TheHealIsTheReplenishShareOfASegmentCappedByTheTargetsHealth)
{
    struct FCase
    {
        const char* Name;
        std::vector<std::pair<FString, float>> Percentages;
        float Health;
        bool bShielded;
        float Expected;
    };
    // With 40 blood a segment, 0.5 gives 20. In the third case the last entry with the property
    // wins over 0.9, the entry without it changes nothing, and 0.33 * 40 = 13.2 is rounded up to
    // 14. A victim with 10 health limits the 20 to 10 unless it is shielded.
    const FCase Cases[] = {
        {"no entry has the property", {{"", 0.0f}}, 100.0f, false, 0.0f},
        {"half a segment", {{"BloodReplenishPercentage", 0.5f}}, 100.0f, false, 20.0f},
        {"the key in any case, the last entry counts", {{"bloodreplenishpercentage", 0.9f}, {"", 0.0f}, {"BLOODREPLENISHPERCENTAGE", 0.33f}}, 100.0f, false, 14.0f},
        {"capped by health", {{"BloodReplenishPercentage", 0.5f}}, 10.0f, false, 10.0f},
        {"a stamina shield lifts the cap", {{"BloodReplenishPercentage", 0.5f}}, 10.0f, true, 20.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        SetLevel(Case.Percentages);
        SetAttribute(Victim.Character->AbilitySystem, UCharacterBaseAttributeSet::GetHealthAttribute(), Case.Health);
        // Sets the count to 0 as well as to 1, so a shield does not carry over into a following
        // case.
        Victim.Character->AbilitySystem->SetLooseGameplayTagCount(TAG_Test_VampireShield, Case.bShielded ? 1 : 0);
        EXPECT_FLOAT_EQ(Heal(), Case.Expected);
    }
}

TEST_F(CombatFocusVampireTest, DrinkDamageScalesWithTheLevelAndTheTargetsMultiplierAndLessAgainstAShield)
{
    SetLevel({{"BloodReplenishPercentage", 0.5f}}, 2.0f);
    SetAttribute(Victim.Character->AbilitySystem, UCharacterBaseAttributeSet::GetVampireActiveAbilityDamageMultiplierAttribute(), 1.5f);
    // 20 blood times the level's 2.0 times the victim's 1.5 is 60.
    EXPECT_FLOAT_EQ(Vampire->GetBloodDrinkDamageToDeal(20.0f, 1, Victim.Character->AbilitySystem), 60.0f);
    Victim.Character->AbilitySystem->AddLooseGameplayTag(TAG_Test_VampireShield);
    // The shield's factor comes on top of the other two: 60 * 0.1 = 6.
    FocusConfig->StaminaShieldBloodDrainDamageMultiplier = 0.1f;
    EXPECT_FLOAT_EQ(Vampire->GetBloodDrinkDamageToDeal(20.0f, 1, Victim.Character->AbilitySystem), 6.0f);
    // A level out of range multiplies by nothing.
    EXPECT_FLOAT_EQ(Vampire->GetBloodDrinkDamageToDeal(20.0f, 3, Victim.Character->AbilitySystem), 0.0f);
}

TEST_F(CombatFocusVampireTest, ADrainRefillsBloodByPeriodOverItsLengthAndADrainWithoutLengthAppliesNothing)
{
    SetLevel({{"BloodReplenishPercentage", 0.5f}});
    // References to the recorded lists, taken before anything is applied and read afterwards;
    // copies would stay empty.
    std::vector<FGameplayEffectSpec>& OnPlayer = AppliedTo(Hero->AbilitySystem);
    std::vector<FGameplayEffectSpec>& OnVictim = AppliedTo(Victim.Character->AbilitySystem);
    ASSERT_TRUE(Activate(Vampire));
    // NaN is among the lengths because it compares false with everything: a check for a length of
    // at most 0 would let it through.
    for (const float Length : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        Vampire->StartBloodDrain(Length, UCombatFocusTestEffect::StaticClass());
    }
    EXPECT_TRUE(OnPlayer.empty());
    EXPECT_TRUE(OnVictim.empty());

    Vampire->StartBloodDrain(2.0f, UCombatFocusTestEffect::StaticClass());
    // Stops the test if nothing was applied, since the lines below index the first element.
    ASSERT_EQ(OnPlayer.size(), 1u);
    // 20 blood over 2 s in half-second ticks.
    EXPECT_FLOAT_EQ(OnPlayer[0].GetSetByCallerMagnitude(TAG_Effect_Blood_ReplenishAmount, false), 5.0f);
    EXPECT_FLOAT_EQ(OnPlayer[0].GetSetByCallerMagnitude(TAG_Effect_TimedEffect_Duration, false), 2.0f);
    // The refill lands on the hero but names the victim as its instigator, the one the blood is
    // drawn from.
    EXPECT_EQ(OnPlayer[0].GetContext().GetInstigator(), Victim.Character);
    Vampire->K2_EndAbility();
}

TEST_F(CombatFocusVampireTest, ATimedDrainEffectReachesTheTargetsWithItsDuration)
{
    std::vector<FGameplayEffectSpec>& OnVictim = AppliedTo(Victim.Character->AbilitySystem);
    ASSERT_TRUE(Activate(Vampire));
    Vampire->ApplyTimedDrainEffect(3.0f, UCombatFocusTestPeriodicEffect::StaticClass());
    ASSERT_EQ(OnVictim.size(), 1u);
    // The fallback for a missing magnitude is -1, so reading 0 proves that the value was set on
    // the spec and is not merely absent.
    EXPECT_FLOAT_EQ(OnVictim[0].GetSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue, false, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(OnVictim[0].GetSetByCallerMagnitude(TAG_Effect_TimedEffect_Duration, false), 3.0f);
    Vampire->K2_EndAbility();
}

// Refuses any target through the condition hook and inherits the rest of the eligibility check, so
// the hook alone separates it from the ordinary ability.
class UCombatFocusPickyVampire : public UCombatFocusVampireAbility
{
    QS_CLASS(UCombatFocusPickyVampire, UCombatFocusVampireAbility)
public:
    bool VampireAbilityConditionPassed(const AActor* Target) const override { return false; }
};
} // namespace

QS_IMPLEMENT_CLASS(UCombatFocusPickyVampire, "VantrelCombatTests")

namespace
{
TEST_F(CombatFocusVampireTest, TheDesignersConditionCanRefuseATarget)
{
    // The victim passes as a Human, which the first expectation confirms before the refusing class
    // is tried.
    Vampire->AllowedCreatures.Creatures = {FName("Human")};
    EXPECT_TRUE(Vampire->IsTargetEligible(Hero->AbilitySystem, Victim.Character, Hero));
    auto* Picky = NewObject<UCombatFocusPickyVampire>(World());
    // The same creature list as above. Without it a refusal might come from the creature check and
    // say nothing about the condition.
    Picky->AllowedCreatures.Creatures = {FName("Human")};
    EXPECT_FALSE(Picky->IsTargetEligible(Hero->AbilitySystem, Victim.Character, Hero));
}
} // namespace
