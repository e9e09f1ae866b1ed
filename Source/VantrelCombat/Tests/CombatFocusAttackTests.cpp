// The weapon and claw focus abilities: weapon forms, range, costs, cooldowns, effect tags and apply chance.
#include "CharDevAttributeSet.h"
#include "CombatFocusActivationFixture.h"
#include "Data/ClawsStatValues.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "NewGamePlusConfig.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "ProgressionDoubles.h"
#include "StatsConfig.h"
#include "VantrelStatsSettings.h"
#include "FocusAbilities/CombatFocusAttackAbility.h"
#include "FocusAbilities/CombatFocusVampireAbility.h"
#include "VantrelCombatTags.h"
#include "VantrelFocusConfig.h"
#include "VantrelPlayerTags.h"
#include "CombatTestHelpers.h"

#include <gmock/gmock.h>

namespace
{
// Both tags exist for these tests alone, so an expected count of tags or a block can be traced to
// the line that adds one of them.
QS_DEFINE_NATIVE_TAG(TAG_Test_AttackSpecific, "Test.FocusAttack.Specific");
QS_DEFINE_NATIVE_TAG(TAG_Test_AttackBlocker, "Test.FocusAttack.Blocker");

// Replaces just the hook for ability-specific tags; whatever else the tests measure through it is
// the behaviour of its base class.
class UCombatFocusTestAttack : public UCombatFocusAttackAbilityBase
{
    QS_CLASS(UCombatFocusTestAttack, UCombatFocusAttackAbilityBase)
public:
    FGameplayTagContainer GetTagsAppliedToEffectAbilitySpecific() const override { return Specific; }
    // Has to be filled before the effect tags are asked for, because the hook hands out its
    // current content.
    FGameplayTagContainer Specific;
};
} // namespace

QS_IMPLEMENT_CLASS(UCombatFocusTestAttack, "VantrelCombatTests")

namespace
{

// Gives one hero both a weapon attack and a vampire ability, so a test can set up the hero once
// and compare what each of the two reads from it.
class CombatFocusAttackTest : public CombatFocusAbilityTest
{
protected:
    void SetUp() override
    {
        // Comes first because Grant and the hero it serves belong to the base fixture.
        CombatFocusAbilityTest::SetUp();
        Attack = Grant<UCombatFocusTestAttack>();
        Vampire = Grant<UCombatFocusVampireAbility>();
        FFocusAbilityLevelDefinition Level;
        // The charge-cost test reckons from this 2.
        Level.FocusChargeCost = 2;
        Attack->Levels = {Level};
        Vampire->Levels = {Level};
    }
    // Replaces the hero's form instead of adding to it. A tag that a new case uses must also join
    // the list below, or it stays on the hero for the cases after it.
    void SetTags(std::initializer_list<const FNativeGameplayTag*> Tags)
    {
        for (const FNativeGameplayTag* Tag : {&TAG_Combat_Mode_HumanSword, &TAG_Combat_Mode_Fistfight, &TAG_Player_IsVampire, &TAG_Player_IsHuman,
                                              &TAG_Player_UseFistsAsVampire})
        {
            // Setting the count to 0 clears a tag however often it was added; taking it off once
            // would leave a tag that was counted twice.
            Hero->AbilitySystem->SetLooseGameplayTagCount(*Tag, 0);
        }
        for (const FNativeGameplayTag* Tag : Tags)
        {
            Hero->AbilitySystem->AddLooseGameplayTag(*Tag);
        }
    }
    UCombatFocusTestAttack* Attack = nullptr;
    UCombatFocusVampireAbility* Vampire = nullptr;
};

// The combat mode tag selects which form flags count. Sword mode is satisfied by either sword
// flag. Fistfight asks a vampire for the claw flag, or for the hand-to-hand flag once the fists
// tag is there, and asks a human for the hand-to-hand flag.
TEST_F(CombatFocusAttackTest, TheWeaponFormMustBeOneTheAbilityAllows)
{
    struct FCase
    {
        const char* Name;
        std::initializer_list<const FNativeGameplayTag*> Tags;
        // What the ability allows, as opposed to Tags, which is what the hero currently is.
        bool bHumanSword, bVampireSword, bVampireClaw, bHumanHandToHand;
        bool bExpected;
    };
    // Several rows differ from a neighbour in one respect. The claw flag is enough for a vampire
    // until the fists tag is added, then the answer turns to false. A hero with neither the human
    // nor the vampire tag fails even with hand to hand allowed, so a missing vampire tag does not
    // count as human. The last row allows all four forms and still fails for want of a mode.
    const FCase Cases[] = {
        {"human sword", {&TAG_Combat_Mode_HumanSword}, true, false, false, false, true},
        {"vampire sword allows the sword mode", {&TAG_Combat_Mode_HumanSword}, false, true, false, false, true},
        {"sword mode without sword forms", {&TAG_Combat_Mode_HumanSword}, false, false, true, true, false},
        {"vampire claws", {&TAG_Combat_Mode_Fistfight, &TAG_Player_IsVampire}, false, false, true, false, true},
        {"a vampire using fists is hand to hand", {&TAG_Combat_Mode_Fistfight, &TAG_Player_IsVampire, &TAG_Player_UseFistsAsVampire}, false, false, true, false, false},
        {"a vampire using fists with hand to hand", {&TAG_Combat_Mode_Fistfight, &TAG_Player_IsVampire, &TAG_Player_UseFistsAsVampire}, false, false, false, true, true},
        {"a human in fistfight", {&TAG_Combat_Mode_Fistfight, &TAG_Player_IsHuman}, false, false, false, true, true},
        {"a human without the human tag", {&TAG_Combat_Mode_Fistfight}, false, false, false, true, false},
        {"no combat mode", {}, true, true, true, true, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        SetTags(Case.Tags);
        // All four flags are written for each case, since the same ability object serves the whole
        // loop.
        Attack->bHumanSword = Case.bHumanSword;
        Attack->bVampireSword = Case.bVampireSword;
        Attack->bVampireClaw = Case.bVampireClaw;
        Attack->bHumanHandToHand = Case.bHumanHandToHand;
        EXPECT_EQ(Attack->IsRequiredItemEquipped(Hero), Case.bExpected);
    }
    // Without an instigator, and for an open-world vampire opener, nothing is required.
    EXPECT_TRUE(Attack->IsRequiredItemEquipped(nullptr));
    // The last case left the hero without a combat mode tag, so the true below comes from this
    // flag and not from a matching weapon.
    Vampire->bIsOpenWorldPreCombat = true;
    EXPECT_TRUE(Vampire->IsRequiredItemEquipped(Hero));
    EXPECT_EQ(Vampire->GetFocusAbilityType(), EFocusAbilityType::OpenWorldPreCombatVampire);
    // Turning the flag back shows that the type follows its present value and is not fixed when
    // the ability is granted.
    Vampire->bIsOpenWorldPreCombat = false;
    EXPECT_EQ(Vampire->GetFocusAbilityType(), EFocusAbilityType::Vampire);
    EXPECT_EQ(Attack->GetFocusAbilityType(), EFocusAbilityType::Combat);
}

// The cost is the level's 2 plus the modifier, with the fraction dropped and a floor of 1. For the
// sword 2 - 5 = -3 becomes 1; for the vampire 2 + 1.7 = 3.7 becomes 3, where rounding to the
// nearest would give 4.
TEST_F(CombatFocusAttackTest, ChargeCostsAddTheSkillsModifierAndNeverFallBelowOne)
{
    SetAttribute(Hero->AbilitySystem, UCharDevAttributeSet::GetSwordSkillChargeSlotsCostModifierAttribute(), -5.0f);
    SetAttribute(Hero->AbilitySystem, UCharDevAttributeSet::GetVampireSkillChargeSlotsCostModifierAttribute(), 1.7f);
    EXPECT_EQ(Attack->GetCostInChargeSlots(Hero, nullptr, 1), 1);
    EXPECT_EQ(Vampire->GetCostInChargeSlots(Hero, nullptr, 1), 3);
    // The opener is exempt from the floor: it costs 0 although the same level and modifier gave 3
    // a moment ago.
    Vampire->bIsOpenWorldPreCombat = true;
    EXPECT_EQ(Vampire->GetCostInChargeSlots(Hero, nullptr, 1), 0);

    // Different values for the two skills reveal a class that reads the other one's attribute.
    SetAttribute(Hero->AbilitySystem, UCharDevAttributeSet::GetSwordSkillCooldownMultiplierAttribute(), 0.5f);
    SetAttribute(Hero->AbilitySystem, UCharDevAttributeSet::GetVampireSkillCooldownMultiplierAttribute(), 0.25f);
    EXPECT_FLOAT_EQ(Attack->GetCooldownMultiplier(Hero->AbilitySystem), 0.5f);
    EXPECT_FLOAT_EQ(Vampire->GetCooldownMultiplier(Hero->AbilitySystem), 0.25f);
    // With no ability system to read from, the multiplier is the neutral 1, which leaves a
    // cooldown as it is.
    EXPECT_FLOAT_EQ(Attack->GetCooldownMultiplier(nullptr), 1.0f);
}

TEST_F(CombatFocusAttackTest, RangesComeFromTheConfiguration)
{
    FocusConfig->SwordAbilitiesRange = 700.0f;
    FocusConfig->VampireAbilitiesRange = 900.0f;
    EXPECT_FLOAT_EQ(Attack->GetAbilityRange(Hero), 700.0f);
    EXPECT_FLOAT_EQ(Vampire->GetAbilityRange(Hero), 900.0f);
    // The ability's own range replaces the configured 900; it is neither added to it nor capped by
    // it.
    Vampire->AbilityRangeOverride = 450.0f;
    EXPECT_FLOAT_EQ(Vampire->GetAbilityRange(Hero), 450.0f);
    // Without a configuration the range is 0 and the call still returns normally.
    Focus()->Config = nullptr;
    EXPECT_FLOAT_EQ(Attack->GetAbilityRange(Hero), 0.0f);
}

TEST_F(CombatFocusAttackTest, EffectsCarryTheWeaponOfTheCombatModeAndTheAbilitysOwnTags)
{
    Attack->Specific.AddTag(TAG_Test_AttackSpecific);
    const FGameplayTag Claws = FGameplayTag::RequestGameplayTag("OstraAI.Weapon.Claws");
    const FGameplayTag Sword = FGameplayTag::RequestGameplayTag("OstraAI.Weapon.Sword");
    struct FCase
    {
        ECombatModeType Mode;
        FGameplayTag Weapon;
    };
    // Fistfight is the mode with no weapon tag, and both sword modes share one.
    for (const FCase& Case : {FCase{ECombatModeType::VampireHandToHand, Claws}, FCase{ECombatModeType::VampireSword, Sword}, FCase{ECombatModeType::Sword, Sword},
                              FCase{ECombatModeType::Fistfight, FGameplayTag()}})
    {
        SCOPED_TRACE(int32(Case.Mode));
        { auto Record = HeroCombat->GetCombatModeState(); Record.Mode = Case.Mode; HeroCombat->SetCombatModeState(Record); }
        // The weapon tag depends on an active component as well as on the mode, as the end of this
        // test shows.
        HeroCombat->SetActiveForTest(true);
        const FGameplayTagContainer Tags = Attack->GetTagsAppliedToEffect(FGameplayEffectSpecHandle(), Hero, false);
        // Two tags are the weapon's and the specific one, one is the specific tag alone. The exact
        // count also catches a weapon tag left from the mode before.
        EXPECT_EQ(Tags.Num(), Case.Weapon.IsValid() ? 2 : 1);
        EXPECT_TRUE(Tags.HasTagExact(TAG_Test_AttackSpecific));
        if (Case.Weapon.IsValid())
        {
            EXPECT_TRUE(Tags.HasTagExact(Case.Weapon));
        }
    }
    // An inactive combat component adds no weapon.
    HeroCombat->SetActiveForTest(false);
    { auto Record = HeroCombat->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; HeroCombat->SetCombatModeState(Record); }
    // Sword mode would bring a second tag if the component were active, so the count of 1 shows
    // that being inactive outweighs the mode.
    EXPECT_EQ(Attack->GetTagsAppliedToEffect(FGameplayEffectSpecHandle(), Hero, false).Num(), 1);
}

TEST_F(CombatFocusAttackTest, AnEffectThatAlwaysAppliesHasCertainChance)
{
    FFocusAbilityGameplayEffect Effect;
    // A chance of 0 makes the two sources disagree, so the 1 can come only from the always-apply
    // flag.
    Effect.ApplyChance = 0.0f;
    Effect.bAlwaysApplyEffect = true;
    EXPECT_FLOAT_EQ(Attack->GetEffectApplyChanceValue(Effect, Hero, nullptr), 1.0f);
    Effect.bAlwaysApplyEffect = false;
    // The qualified name bypasses virtual dispatch, which compares the attack's answer with that
    // of the base implementation for the same entry.
    EXPECT_FLOAT_EQ(Attack->GetEffectApplyChanceValue(Effect, Hero, nullptr), Attack->UCombatFocusAbilityBase::GetEffectApplyChanceValue(Effect, Hero, nullptr));
}

// The same ability starts while the hero lacks the configured tag and counts as blocked once the
// hero carries it.
TEST_F(CombatFocusAttackTest, SwordBlockingTagsStopTheAbility)
{
    FocusConfig->TagsToBlockSwordAbilities.AddTag(TAG_Test_AttackBlocker);
    ASSERT_TRUE(Activate(Attack));
    // The configuration is the one source of blocking tags here, hence exactly one.
    EXPECT_THAT(Attack->GetAbilityBlockingTags().Num(), 1);
    Hero->AbilitySystem->AddLooseGameplayTag(TAG_Test_AttackBlocker);
    EXPECT_FALSE(Attack->IsNotBlockedByUsageTags(Hero->AbilitySystem, nullptr, Focus()));
    Attack->K2_EndAbility();
}

TEST_F(CombatFocusAttackTest, TheEndGivesBackOneCollisionSuspensionAndTheSwordRestoreIsConsumed)
{
    // Stands for a suspension taken earlier, which the first end has to give back: 1 becomes 0.
    CombatTestHelpers::SetBodyEffects(*HeroCombat, &FCombatBodyEffects::CollisionSuspensionCount, 1);
    ASSERT_TRUE(Activate(Attack));
    Attack->K2_EndAbility();
    EXPECT_EQ(HeroCombat->GetBodyEffects().CollisionSuspensionCount, 0);
    ASSERT_TRUE(Activate(Attack));
    Attack->K2_EndAbility();
    // Neither a run that begins at 0 nor a second end of the same run may take the count below 0.
    Attack->K2_EndAbility();
    EXPECT_EQ(HeroCombat->GetBodyEffects().CollisionSuspensionCount, 0);

    Attack->RequestRestoreSwordFight();
    EXPECT_TRUE(Attack->bRestoreSwordFightPending);
    // The pending restore is used up even when the combat component is inactive, so it cannot
    // linger until a later unlock.
    HeroCombat->SetActiveForTest(false);
    Attack->NotifyInputUnlocked(true);
    EXPECT_FALSE(Attack->bRestoreSwordFightPending);
    Attack->OverrideRestoreSwordFight(true);
    EXPECT_TRUE(Attack->bRestoreSwordFightPending);
}

TEST_F(CombatFocusAttackTest, TheTargetsHealthReadsZeroWithoutAttributes)
{
    // The target stands in the world but has not been handed to the ability, so the reading is 0
    // until SetTargets makes it 100.
    const FCombatFocusTarget Target = SpawnTarget(FVector(200, 0, 0));
    EXPECT_FLOAT_EQ(Attack->GetTargetHealth(), 0.0f);
    SetTargets(Attack, {Target.Character});
    EXPECT_FLOAT_EQ(Attack->GetTargetHealth(), 100.0f);
}
// The claws' values on the statistics screen.
class ClawsStatValuesTest : public CombatWorldTest
{
};

TEST_F(ClawsStatValuesTest, TheClawsCritChanceIsTheBaseChanceWithTheClawsOwn)
{
    UAbilitySystemComponent* Abilities = Player->AbilitySystem;
    // The sword's crit chance lives in this set, which therefore has to be added before that value
    // is written.
    Abilities->AddAttributeSetSubobject(NewObject<UPlayerAttributeSet>(Player));
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetBaseCritChanceAttribute(), 0.05f);
    // A decoy: the expected 0.45 is 0.05 + 0.4, and counting the sword's chance too would give
    // 0.65.
    Abilities->SetNumericAttributeBase(UPlayerAttributeSet::GetSwordCritChanceAttribute(), 0.2f);
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetClawsCritChanceAttribute(), 0.4f);
    const FClawsCritChance Chance;
    EXPECT_FLOAT_EQ(Chance.GetValue(Player), 0.45f);
    // The player object still exists and keeps its attributes. That the value drops to 0 shows it
    // is read from the controller's pawn, not from the object passed in.
    World()->GetFirstPlayerController()->UnPossess();
    EXPECT_EQ(Chance.GetValue(Player), 0.0f) << "no pawn";
}

class ClawsNewGamePlusTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Runs before the engine fixture starts, so that the double is in place when the game
        // instance's subsystems are looked up.
        FServiceDoubles::Install({UTestNewGamePlus::StaticClass()}, {UNewGamePlusSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Stats = NewObject<UStatsConfig>(World());
        UVantrelStatsSettings* Settings = UVantrelStatsSettings::GetVantrelStatsSettings();
        // The settings object is shared beyond this test, so its earlier value is kept here for
        // TearDown to put back.
        SavedStats = Settings->StatsConfig;
        Settings->StatsConfig = TSoftObjectPtr<UStatsConfig>(Stats);
    }
    void TearDown() override
    {
        // Undoes SetUp from the inside out: settings first, then the engine, then the doubles it
        // ran with.
        UVantrelStatsSettings::GetVantrelStatsSettings()->StatsConfig = SavedStats;
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UStatsConfig* Stats = nullptr;
    TSoftObjectPtr<UStatsConfig> SavedStats;
};

// The configured 1.75 needs both a running new game plus and a configuration; if either is
// missing, or there is no world, the answer is the neutral 1.
TEST_F(ClawsNewGamePlusTest, TheClawsMultiplierCountsOnlyInANewGamePlus)
{
    const FClawsDamageMultiplierNGP Multiplier;
    auto* NewGamePlus = GameInstance()->GetSubsystem<UTestNewGamePlus>();
    ASSERT_NE(NewGamePlus, nullptr);
    Stats->NewGamePlusConfig = NewObject<UNewGamePlusConfig>(Stats);
    Stats->NewGamePlusConfig->BramClawDamageMultiplier = 1.75f;
    // The multiplier is already configured here, so the 1 is due to the mode being off.
    EXPECT_FLOAT_EQ(Multiplier.GetValue(World()), 1.0f);
    NewGamePlus->bNewGamePlus = true;
    EXPECT_FLOAT_EQ(Multiplier.GetValue(World()), 1.75f);
    Stats->NewGamePlusConfig = nullptr;
    EXPECT_FLOAT_EQ(Multiplier.GetValue(World()), 1.0f);
    EXPECT_FLOAT_EQ(Multiplier.GetValue(nullptr), 1.0f);
}
} // namespace
