/*
 * Checks how a spell's cost, cast, hit, extra targets and texts follow from the hero's attributes
 * and the spell's level definition. SetUp shapes the class defaults through Spell, and a granted
 * instance copies them, so a later change to the defaults needs a new grant to show. Grant stores
 * the handle that Activate then uses. The evidence is what the instance records, the prolong
 * event, the active effects and the attributes. Where chance plays a part, the tests seed the
 * random stream before the roll.
 */
#include "SpellAbilityTestFixture.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatTestHelpers.h"
#include "Components/CombatComponentTags.h"
#include "Components/PlayerCombatComponent.h"
#include "Settings/CombatConfig.h"
#include "Core/Random.h"
#include "FocusAbilitiesTypes.h"
#include "Framework/GameInstance.h"
#include "VantrelAbilitySubsystem.h"
#include "VantrelCombatTags.h"

#include <gmock/gmock.h>

using namespace CombatTestHelpers;

namespace
{
FFocusAbilityLevelDefinition Level(ECombatFocusTargetingType Targeting, int32 Charges = 1)
{
    FFocusAbilityLevelDefinition Definition;
    Definition.TargetingType = Targeting;
    Definition.FocusChargeCost = Charges;
    return Definition;
}

class SpellTest : public SpellAbilityTest
{
protected:
    void SetUp() override
    {
        SpellAbilityTest::SetUp();
        Spell = Designer<USpellUnderTest>();
        Spell->Levels = {Level(ECombatFocusTargetingType::Single)};
        Spell->AdditionalDamageEffect = USpellTestEffect::StaticClass();
        // Shares its class with the additional damage effect, yet the two do not mix: the spell
        // under test only records its damage effects and never applies them, so an active
        // USpellTestEffect on the hero is a regained charge.
        Spell->ChargeRegainOnSpellCastEffect = USpellTestEffect::StaticClass();
        Spell->ProlongExistingSpellsCueTag = TAG_Combat_CriticalHit;
        Target = SpawnNpc(FVector(300.0, 0.0, 0.0)).Pawn;
    }
    void UseSelfTargeting() { Spell->Levels = {Level(ECombatFocusTargetingType::Self)}; }
    // Each call grants a fresh instance, so a second cast in one test starts with empty records
    // and the current defaults. A failed activation is reported but does not stop the test.
    USpellUnderTest* Activate()
    {
        USpellUnderTest* Instance = Grant<USpellUnderTest>();
        EXPECT_TRUE(Hero->AbilitySystem->TryActivateAbility(LastHandle));
        return Instance;
    }
    int32 RegainedCharges() const { return Hero->AbilitySystem->GetGameplayEffectCount(USpellTestEffect::StaticClass(), nullptr); }

    USpellUnderTest* Spell = nullptr;
    ACombatTestPawn* Target = nullptr;
};

// The expected cost is max(1, max(1, LevelCost + int(Modifier)) + int(AfterCast x Chain)). For {1,
// -3, 0.5, 4} the inner part is -2, raised to 1, and the chain adds 2, which gives 3; a single
// floor at the end would give 1. For {3, 1.7, 0, 0} truncation gives 4 where rounding would give
// 5.
TEST_F(SpellTest, TheChargeCostAddsTheCastersModifiersEachTruncatedAndNeverFallsBelowOne)
{
    struct FCase
    {
        int32 LevelCost;
        float Modifier, AfterCast, Chain;
        int32 Expected;
    };
    const FCase Cases[] = {
        {1, 0.0f, 0.0f, 0.0f, 1},
        // int(0.5 x 3) = 1 more.
        {1, 0.0f, 0.5f, 3.0f, 2},
        {3, 1.7f, 0.0f, 0.0f, 4},
        {2, -5.0f, 0.0f, 0.0f, 1},
        // The first floor comes before the chain's charges.
        {1, -3.0f, 0.5f, 4.0f, 3},
        {2, 0.0f, -1.0f, 5.0f, 1},
    };
    for (const FCase& Case : Cases)
    {
        // The cost is asked of the defaults object itself, so the new level counts at once without
        // a grant. All three attributes are written for each case, so nothing carries over from
        // the one before.
        Spell->Levels = {Level(ECombatFocusTargetingType::Single, Case.LevelCost)};
        SetAttribute(UCharDevAttributeSet::GetSpellChargeSlotsCostModifierAttribute(), Case.Modifier);
        SetAttribute(UCharDevAttributeSet::GetSpellChargeSlotsCostModifierAfterCastAttribute(), Case.AfterCast);
        SetAttribute(UCharDevAttributeSet::GetSpellsChainCounterAttribute(), Case.Chain);
        EXPECT_EQ(Spell->GetCostInChargeSlots(Hero, Target, 1), Case.Expected)
            << Case.LevelCost << " " << Case.Modifier << " " << Case.AfterCast << " x " << Case.Chain;
    }
}

TEST_F(SpellTest, CastingProlongsTheRunningSpellsRegainsAChargeAtLevelZeroAndRaisesTheChain)
{
    std::vector<std::tuple<float, bool, bool, FGameplayTag>> Prolonged;
    UVantrelAbilitySubsystem* Abilities = GameInstance()->GetSubsystem<UVantrelAbilitySubsystem>();
    ASSERT_NE(Abilities, nullptr);
    // Must be bound before the cast, which is when the request is broadcast.
    Abilities->OnProlongRequested.AddLambda([&](const FGameplayEffectQuery&, float Value, bool bPercent, bool bStart, FGameplayTag Cue) {
        Prolonged.emplace_back(Value, bPercent, bStart, Cue);
    });
    SetAttribute(UCharDevAttributeSet::GetExistingSpellsProlongDurationMultiplierOnCastAttribute(), 0.25f);
    SetAttribute(UCharDevAttributeSet::GetChanceToRegainFocusChargeOnSpellCastAttribute(), 1.0f);
    SetAttribute(UCharDevAttributeSet::GetSpellsChainCounterAttribute(), 2.0f);
    FMath::SRand(SeedDrawing(0));

    Activate();
    // The attribute's 0.25 arrives as a percentage, with the cue tag set in SetUp. A list of
    // exactly one element also proves that the cast asks only once.
    EXPECT_THAT(Prolonged, testing::ElementsAre(std::make_tuple(0.25f, true, false, FGameplayTag(TAG_Combat_CriticalHit))));
    ASSERT_EQ(RegainedCharges(), 1);
    // The empty query sets no condition, so one result means that the hero carries no other active
    // effect. The handle is then used to read the level, which is 0 although the spell was granted
    // at level 1.
    const std::vector<FActiveGameplayEffectHandle> Regained = Hero->AbilitySystem->GetActiveEffects(FGameplayEffectQuery());
    ASSERT_EQ(Regained.size(), 1u);
    EXPECT_EQ(Hero->AbilitySystem->GetActiveGameplayEffect(Regained[0])->Spec.GetLevel(), 0.0f);
    EXPECT_EQ(Attribute(UCharDevAttributeSet::GetSpellsChainCounterAttribute()), 3.0f);
}

TEST_F(SpellTest, NothingIsProlongedOrRegainedWithoutTheAttributesAndASelfSpellNeverRegains)
{
    bool bProlonged = false;
    GameInstance()->GetSubsystem<UVantrelAbilitySubsystem>()->OnProlongRequested.AddLambda(
        [&](const FGameplayEffectQuery&, float, bool, bool, FGameplayTag) { bProlonged = true; });
    FMath::SRand(SeedDrawing(0));
    Activate()->EndAbility();
    EXPECT_FALSE(bProlonged);
    EXPECT_EQ(RegainedCharges(), 0);

    UseSelfTargeting();
    // A chance of 1.0 with this seed gave a targeted spell its charge in the test above, so the
    // zero below comes from the self targeting.
    SetAttribute(UCharDevAttributeSet::GetChanceToRegainFocusChargeOnSpellCastAttribute(), 1.0f);
    FMath::SRand(SeedDrawing(0));
    Activate();
    EXPECT_EQ(RegainedCharges(), 0);
}

TEST_F(SpellTest, CastingTakesUpAFightingStanceAndASelfSpellOutsideAFightLeavesTheSwordStance)
{
    Combat()->CombatConfig = NewObject<UCombatConfig>(World());
    auto* PlayerCombat = Cast<UPlayerCombatComponent>(Hero->AddComponentByClass(UPlayerCombatComponent::StaticClass()));
    // The component starts inactive, so the stance found after the cast is the cast's own doing.
    ASSERT_FALSE(PlayerCombat->IsActive());
    Activate()->EndAbility();
    // Without a sword the stance is hand to hand; a targeted spell's end keeps it.
    EXPECT_TRUE(PlayerCombat->IsActive());
    EXPECT_EQ(PlayerCombat->GetCombatMode(), ECombatModeType::HandToHand);

    UseSelfTargeting();
    // The stance from the first cast is still on here, so this cast has none to take up.
    USpellUnderTest* SelfCast = Activate();
    EXPECT_TRUE(PlayerCombat->IsActive()) << "a stance is on already";
    { auto Record = PlayerCombat->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; PlayerCombat->SetCombatModeState(Record); }
    // The mode has just been switched to Sword by hand. Ending the self spell drops that stance,
    // whereas ending the targeted spell above kept its own.
    SelfCast->EndAbility();
    EXPECT_FALSE(PlayerCombat->IsActive());
    SelfCast->EndAbility();
    EXPECT_FALSE(PlayerCombat->IsActive()) << "a second end toggles nothing";
}

TEST_F(SpellTest, AHitAddsTheAdditionalDamageToTheMainTargetButNotForASelfSpell)
{
    USpellUnderTest* Cast = Activate();
    // The hit is driven by hand, without playing a montage, so the test fills the cache itself
    // before passing it on.
    Cast->SetTargetDataCache(TargetsOf({Target}));
    Cast->HandleAbilityHit(Cast->TargetDataCache);
    ASSERT_EQ(Cast->Applied.size(), 1u);
    EXPECT_EQ(Cast->Applied[0].EffectClass, USpellTestEffect::StaticClass());
    EXPECT_EQ(Cast->Applied[0].Actor, Target);
    // The level is the one that Grant uses by default.
    EXPECT_EQ(Cast->Applied[0].Level, 1);
    EXPECT_EQ(Cast->Applied[0].Magnitude, 0.0f);
    EXPECT_EQ(Cast->Applied[0].DamageMultiplier, 1.0f);
    Cast->EndAbility();

    UseSelfTargeting();
    USpellUnderTest* SelfCast = Activate();
    SelfCast->SetTargetDataCache(TargetsOf({Target}));
    SelfCast->HandleAbilityHit(SelfCast->TargetDataCache);
    EXPECT_TRUE(SelfCast->Applied.empty());
}

TEST_F(SpellTest, ADoubleCastAddsTheNearestOtherEnemyAndSpendsOneChargeOnlyWhenItFindsOne)
{
    USpellUnderTest* Cast = Grant<USpellUnderTest>();
    const FGameplayAttribute Charges = UCharDevAttributeSet::GetSpellDoubleCastChargesAttribute();
    std::vector<AActor*> Targets = {Target};
    SetAttribute(Charges, 2.0f);
    // The main target is the only enemy so far and does not count as an extra one, so the list and
    // both charges stay as they are.
    Cast->AddExtraTargets(Hero, Target, Targets);
    EXPECT_THAT(Targets, testing::ElementsAre(Target)) << "no second enemy";
    EXPECT_EQ(Attribute(Charges), 2.0f);

    // Far is 600 from the target and Near about 141. Far is spawned first, so a pick by spawn
    // order would give the wrong one.
    ACombatTestPawn* Far = SpawnNpc(FVector(900.0, 0.0, 0.0)).Pawn;
    ACombatTestPawn* Near = SpawnNpc(FVector(400.0, 100.0, 0.0)).Pawn;
    Cast->AddExtraTargets(Hero, Target, Targets);
    // Two charges and two other enemies are at hand, yet one call adds one target and spends one
    // charge.
    EXPECT_THAT(Targets, testing::ElementsAre(Target, Near));
    EXPECT_EQ(Attribute(Charges), 1.0f);
    EXPECT_NE(Targets.back(), Far);

    SetAttribute(Charges, 0.5f);
    Targets = {Target};
    Cast->AddExtraTargets(Hero, Target, Targets);
    EXPECT_THAT(Targets, testing::ElementsAre(Target)) << "less than a whole charge";
}

TEST_F(SpellTest, OnlyTheHitOutcomePlaysAndOnlyWithAPlayerMontageForTheTarget)
{
    USpellUnderTest* Cast = Activate();
    Cast->PlayAbilitySequences(TargetsOf({Target}), false);
    EXPECT_THAT(Cast->PairRequests, testing::ElementsAre(true));
    EXPECT_EQ(Focus()->GetCurrentAbilityMainTarget(), nullptr) << "nothing played";

    // Cleared so that the two requests counted below both belong to the second play.
    Cast->PairRequests.clear();
    // Set on the instance, because it copied the defaults when it was granted and a change to
    // Spell would come too late.
    Cast->Pair.AssignedBramMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Test/AM_Cast.AM_Cast"));
    Cast->PlayAbilitySequences(TargetsOf({Target}), false);
    // The base play asks again, for a hit too.
    EXPECT_THAT(Cast->PairRequests, testing::ElementsAre(true, true));
    EXPECT_EQ(Focus()->GetCurrentAbilityMainTarget(), Target);
}

TEST_F(SpellTest, ASpellCannotBeUsedWhileTheCasterIsForcedToFistFight)
{
    // A local called Cast, as in other tests here, would hide the Cast<> function that is needed
    // below.
    USpellUnderTest* Instance = Grant<USpellUnderTest>();
    // The hero has no combat component yet, and that alone must not block the spell. The checks
    // after it show that the block comes and goes with the forced fistfight.
    EXPECT_TRUE(Instance->IsNotBlockedByUsageTags(Hero->AbilitySystem, nullptr, Focus()));
    auto* Combat = Cast<UTestNPCCombat>(Hero->AddComponentByClass(UTestNPCCombat::StaticClass()));
    Combat->SetForcedFistfight(true);
    EXPECT_FALSE(Instance->IsNotBlockedByUsageTags(Hero->AbilitySystem, nullptr, Focus()));
    Combat->SetForcedFistfight(false);
    EXPECT_TRUE(Instance->IsNotBlockedByUsageTags(Hero->AbilitySystem, nullptr, Focus()));
}

TEST_F(SpellTest, TheCastersAttributesDriveCancellationCooldownDurationAndTheTargetsMagicReduction)
{
    USpellUnderTest* Cast = Grant<USpellUnderTest>();
    SetAttribute(UCharDevAttributeSet::GetSpellCostCancellationProbabilityAttribute(), 0.3f);
    SetAttribute(UCharDevAttributeSet::GetSpellCooldownMultiplierAttribute(), 0.8f);
    EXPECT_FLOAT_EQ(Cast->GetCostCancellationProbability(Hero->AbilitySystem), 0.3f);
    EXPECT_FLOAT_EQ(Cast->GetCooldownMultiplier(Hero->AbilitySystem), 0.8f);

    // The qualified call skips the spell's override and gives the plain combat ability's value, so
    // the check below isolates the caster's factor of 1.5.
    const float BaseDuration = Cast->UCombatFocusAbilityBase::GetEffectDurationMultiplier(Hero, Target);
    SetAttribute(UCharDevAttributeSet::GetSpellDurationMultiplierAttribute(), 1.5f);
    EXPECT_FLOAT_EQ(Cast->GetEffectDurationMultiplier(Hero, Target), 1.5f * BaseDuration);
    EXPECT_FLOAT_EQ(Cast->GetEffectDurationMultiplier(nullptr, Target), BaseDuration) << "no caster, no multiplier";

    const float Unreduced = Cast->GetEffectValueMultiplier(Hero, Target);
    Target->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMagicDamageReductionPercentageAttribute(), 0.2f);
    // The reduction is read from the target and subtracted, not multiplied in: an unreduced 1.5
    // would become 1.3, not 1.2.
    EXPECT_FLOAT_EQ(Cast->GetEffectValueMultiplier(Hero, Target), Unreduced - 0.2f);
    EXPECT_FLOAT_EQ(Cast->GetAbilityRange(Hero), 1500.0f);
}

TEST_F(SpellTest, SpellEffectsAreMarkedAsSpellsAndCanCriticallyHitOnlyOutsideMeasurements)
{
    USpellUnderTest* Cast = Grant<USpellUnderTest>();
    SetAttribute(UCharDevAttributeSet::GetSpellCritChanceAttribute(), 1.0f);
    // This local hides the fixture's Spell member for the rest of the test.
    const FGameplayTag Spell = FGameplayTag::RequestGameplayTag(FName("OstraAI.Spell"));
    // The last argument marks a measurement. Even with a critical chance of 1.0 it yields the
    // spell tag alone, while the same call with false adds the critical tag.
    EXPECT_EQ(Cast->GetTagsAppliedToEffect({}, Hero, true), FGameplayTagContainer(Spell));
    FGameplayTagContainer Critical(Spell);
    Critical.AddTag(TAG_Combat_CriticalHit);
    FMath::SRand(SeedDrawing(0));
    EXPECT_EQ(Cast->GetTagsAppliedToEffect({}, Hero, false), Critical);
    SetAttribute(UCharDevAttributeSet::GetSpellCritChanceAttribute(), 0.0f);
    EXPECT_EQ(Cast->GetTagsAppliedToEffect({}, Hero, false), FGameplayTagContainer(Spell));
    EXPECT_EQ(Cast->GetTagsGrantedWithEffect(), FGameplayTagContainer(CombatComponentTags::UnderSpell));
}

TEST_F(SpellTest, TheEffectTextsTellTheAdditionalDamageChanceExceptForSelfSpells)
{
    USpellUnderTest* Cast = Grant<USpellUnderTest>();
    std::vector<FEffectUIData> Applied;
    std::vector<FEffectUIData> NotApplied;
    Cast->CollectEffectsUIData(Applied, NotApplied, Hero, Target, 1);
    EXPECT_TRUE(Applied.empty()) << "no chance";

    SetAttribute(UCharDevAttributeSet::GetSpellAdditionalDamageChanceAttribute(), 0.3f);
    Cast->CollectEffectsUIData(Applied, NotApplied, Hero, Target, 1);
    ASSERT_EQ(Applied.size(), 1u);
    // The text comes from the test spell's own override: int(0.3 x 100 + 0.5) = 30.
    EXPECT_EQ(Applied[0].EffectDescription.ToString(), "extra 30");
    EXPECT_TRUE(Applied[0].bDoesEffectApply);
    EXPECT_TRUE(NotApplied.empty());

    UseSelfTargeting();
    // The first instance keeps the targeted level it copied, so the self spell needs its own
    // grant. The chance is still 0.3, which leaves the targeting as the reason for the empty list.
    USpellUnderTest* SelfCast = Grant<USpellUnderTest>();
    Applied.clear();
    SelfCast->CollectEffectsUIData(Applied, NotApplied, Hero, Target, 1);
    EXPECT_TRUE(Applied.empty());
}
} // namespace
