/*
 * Checks the focus ability base class and the service behind it in a small staged fight:
 * activation, costs, levels, cooldowns, creature rules, range and motion warping. Two ability
 * objects share the state. Queries are mostly made on the class default object, while activation,
 * commit and warps run on the instance granted to the instigator, so the fixture's helpers write
 * level and cooldown data to both. The default object and the console variables outlive a test,
 * which is why set-up and tear-down reset them. Tests with a table of cases rebuild the whole
 * fight for each case, and the warp tests extend the fixture with an ability that is already
 * active.
 */
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityTestTypes.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusTags.h"
#include "AI/BlackboardComponent.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "CommunityController.h"
#include "Abilities/GameplayAbilityTargetTypes.h"
#include "Animation/MotionWarpingComponent.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/MeshComponent.h"
#include "Framework/PlayerController.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsConsoleVariables.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
// UseCooldownEffect lists this tag on the ability and ApplyCooldownOf grants it through the
// effect. The two must be the same tag, since a running cooldown is found by matching them.
const FGameplayTag CooldownTag() { return FGameplayTag::RequestGameplayTag(FName("UI.Toast.CantUseAbility.Cooldown")); }

// The fight the checks look at: an instigator in combat at the origin with the test ability granted, and a
// targetable human in combat 500 units ahead on the same floor; the service's configuration is a fresh asset.
class FocusAbilityTest : public FFocusMapTest
{
public:
    // The order matters: the default object is reset before the ability is granted, so no values
    // of an earlier test reach the new instance, and Instance() works only once Handle has been
    // assigned.
    void SetUp() override
    {
        FFocusMapTest::SetUp();
        Ability()->Reset();
        Focus()->Config = NewObject<UVantrelFocusConfig>(Focus());
        Instigator = Spawn<AFocusTestCharacter>(FVector(0.0, 0.0, 0.0));
        Target = Spawn<AFocusTestTargetable>(FVector(500.0, 0.0, 0.0));
        Handle = Instigator->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UFocusTestAbility::StaticClass()));
        Instance()->Reset();
        // These two tags put both sides in combat. The activation cases remove one, or add to
        // them, to provoke the combat outcomes.
        Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsEffectivelyInCombat);
        Target->AbilitySystem->AddLooseGameplayTag(TAG_Character_IsInCombat);
        // The target's top is its location, 88 units lower than the capsule's half height says.
        Target->GetCapsuleComponent()->SetCapsuleSize(34.0f, 88.0f);
    }
    // Undoes the state that would survive the world, before the base class takes the world down.
    // The table tests also call it by hand between cases.
    void TearDown() override
    {
        Ability()->Reset();
        CVarPrintActiveAbilitiesCooldownStats->Set("0");
        CVarPrintCombatDamageStats->Set("0");
        FFocusMapTest::TearDown();
    }
    // T needs an AbilitySystem member. The actor is registered as both owner and avatar, which has
    // to happen before abilities are granted to it or effects are applied.
    template <typename T>
    T* Spawn(const FVector& Location)
    {
        T* Actor = World()->SpawnActor<T>();
        Actor->SetActorLocation(Location);
        Actor->AbilitySystem->InitAbilityActorInfo(Actor, Actor);
        return Actor;
    }
    // The class default object, one per process. Whatever a test writes here stays until Reset is
    // called.
    static UFocusTestAbility* Ability() { return GetMutableDefault<UFocusTestAbility>(); }
    // Looks the spec up on each call and checks nothing for null, so it must not be called after
    // the ability has been cleared from the instigator.
    UFocusTestAbility* Instance() const
    {
        return static_cast<UFocusTestAbility*>(Instigator->AbilitySystem->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
    }
    // Appends to the default object and then copies the complete list to the instance. The first
    // call defines level 1, the second level 2; level values written straight to the instance are
    // overwritten by the next call.
    void AddLevel(float Cooldown, int32 FocusChargeCost = 0, float HealthPercentageCost = 0.0f, ECombatFocusTargetingType Targeting = ECombatFocusTargetingType::Single)
    {
        FFocusAbilityLevelDefinition Level;
        Level.Cooldown = Cooldown;
        Level.FocusChargeCost = FocusChargeCost;
        Level.HealthPercentageCost = HealthPercentageCost;
        Level.TargetingType = Targeting;
        Ability()->Levels.push_back(Level);
        Instance()->Levels = Ability()->Levels;
    }
    // The commit reads the effect class and tags from the instance, while the cooldown queries
    // here go to the default object, so both must agree.
    void UseCooldownEffect()
    {
        Ability()->CooldownGameplayEffectClass = UFocusTestCooldownEffect::StaticClass();
        Ability()->CooldownTags.AddTag(CooldownTag());
        Instance()->CooldownGameplayEffectClass = Ability()->CooldownGameplayEffectClass;
        Instance()->CooldownTags = Ability()->CooldownTags;
    }
    // A running cooldown of the given length, as the ability's commit applies it.
    FActiveGameplayEffectHandle ApplyCooldownOf(float Seconds)
    {
        // The effect's tag and length are supplied on the spec: the tag is granted dynamically and
        // the duration travels as a set-by-caller magnitude in seconds. Without the tag the
        // ability would not recognise the effect as its cooldown.
        FGameplayEffectSpec Spec(GetDefault<UFocusTestCooldownEffect>());
        Spec.DynamicGrantedTags.AddTag(CooldownTag());
        Spec.SetSetByCallerMagnitude(TAG_ActiveFocusAbility_Cooldown_Duration, Seconds);
        return Instigator->AbilitySystem->ApplyGameplayEffectSpecToSelf(Spec);
    }
    void SetAttribute(AFocusTestCharacter* Character, const FGameplayAttribute& Attribute, float Value) const
    {
        // Sets the base value; a modifier from an active effect would still be applied on top of
        // it.
        Character->AbilitySystem->SetNumericAttributeBase(Attribute, Value);
    }

    AFocusTestCharacter* Instigator = nullptr;
    AFocusTestTargetable* Target = nullptr;
    FGameplayAbilitySpecHandle Handle;
};
} // namespace

// Most cases break a single condition of a fight that otherwise passes. Those that combine a
// running cooldown with a second obstacle fix the order: the missing weapon, the missing costs and
// the distance are all reported in preference to the cooldown.
TEST_F(FocusAbilityTest, CanBeActivatedWalksItsStepsInOrderAndNamesTheFirstReason)
{
    struct FCase
    {
        const char* Name;
        // The target is passed as a reference to the pointer, so a case can swap it or set it to
        // null without touching the fixture's own Target.
        std::function<void(FocusAbilityTest&, AActor*& TargetActor)> Arrange;
        EAbilityActivationOutcome Expected;
    };
    using O = EAbilityActivationOutcome;
    // Gives the ability a 10 second level cooldown and starts a matching effect, so the cooldown
    // is running when activation is asked about.
    const auto Cooldown = [](FocusAbilityTest& T) {
        T.UseCooldownEffect();
        T.AddLevel(10.0f);
        T.ApplyCooldownOf(10.0f);
    };
    // Distances count against the default range of 2000, measured horizontally. The offset (1500,
    // 1400) is about 2052 and fails, while a target straight above has a horizontal distance of 0.
    // Depth has a limit of its own: a target far below fails although it is only 500 units away
    // horizontally.
    const FCase Cases[] = {
        {"everything in order", [](auto&, AActor*&) {}, O::None},
        {"a missing target is locked, not no-target", [](auto&, AActor*& T) { T = nullptr; }, O::AbilityLocked},
        {"a blocking usage tag locks", [](auto& T, AActor*&) {
             // Needs both halves: the configuration lists the tag as blocking and the instigator
             // carries it. The configuration is recreated by SetUp, so the entry does not leak
             // into later cases.
             T.Focus()->Config->TagsToBlockAbilityUsage.AddTag(TAG_Character_State_CantUseAAOnMe);
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_CantUseAAOnMe);
         }, O::AbilityLocked},
        {"a human with a vampire ability", [](auto&, AActor*&) { Ability()->Type = EFocusAbilityType::Vampire; }, O::VampireOnlyAbility},
        {"a vampire with a spell", [](auto& T, AActor*&) {
             Ability()->Type = EFocusAbilityType::Magic;
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
         }, O::HumanOnlyAbility},
        {"a vampire allowed spells", [](auto& T, AActor*&) {
             // Same start as the case before; the extra tag lifts the ban on spells for vampires.
             Ability()->Type = EFocusAbilityType::Magic;
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_AllowHumanActiveAbilities);
         }, O::None},
        {"a creature type outside the allowed set", [](auto&, AActor*&) { Ability()->AllowedCreatures.Creatures = {FName("Wolf")}; }, O::WrongEnemyType},
        {"a target marked not targetable by abilities", [](auto& T, AActor*&) {
             T.Target->AbilitySystem->AddLooseGameplayTag(TAG_Creature_Identification_NotTargetableByAA);
         }, O::WrongEnemyType},
        {"a target that refuses the ability kind", [](auto& T, AActor*&) { T.Target->bTargetableByAbilities = false; }, O::WrongEnemyType},
        {"all targeting skips the target tests", [](auto& T, AActor*&) {
             // The target still refuses the ability, as in the case before, but a level that
             // targets everyone never asks it.
             T.Target->bTargetableByAbilities = false;
             T.AddLevel(0.0f, 0, 0.0f, ECombatFocusTargetingType::All);
         }, O::None},
        {"a target out of combat", [](auto& T, AActor*&) { T.Target->AbilitySystem->RemoveLooseGameplayTag(TAG_Character_IsInCombat); }, O::InvalidCombatState},
        {"an open-world opener in combat", [](auto& T, AActor*&) {
             // The vampire tag is needed to get past the type check, which would otherwise answer
             // first with VampireOnlyAbility.
             Ability()->Type = EFocusAbilityType::OpenWorldPreCombatVampire;
             Ability()->bIsOpenWorldPreCombat = true;
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
         }, O::CantBeUsedInCombat},
        {"10 units above the top with a minimum of 50", [](auto& T, AActor*&) {
             Ability()->MinimumVerticalDifference = 50.0f;
             // The target stands at height 0 and its top counts as 88, its capsule half height, so
             // 98 is 10 above it and short of the required 50.
             T.Instigator->SetActorLocation(FVector(0.0, 0.0, 98.0));
         }, O::VerticalDifference},
        {"1600 units below within range", [](auto& T, AActor*&) { T.Target->SetActorLocation(FVector(500.0, 0.0, -1688.0)); }, O::TooFarAway},
        {"range is horizontal: 1400 straight up", [](auto& T, AActor*&) { T.Target->SetActorLocation(FVector(0.0, 0.0, 1312.0)); }, O::None},
        {"just outside the horizontal range", [](auto& T, AActor*&) { T.Target->SetActorLocation(FVector(1500.0, 1400.0, 0.0)); }, O::TooFarAway},
        {"not granted", [](auto& T, AActor*&) { T.Instigator->AbilitySystem->ClearAbility(T.Handle); }, O::AbilityLocked},
        {"only the cooldown", [Cooldown](auto& T, AActor*&) { Cooldown(T); }, O::CooldownActive},
        {"a cooldown and no weapon", [Cooldown](auto& T, AActor*&) {
             // A flag on the test ability stands in for a real equipment check. It is set on the
             // default object because that is the one asked.
             Cooldown(T);
             Ability()->bWeaponEquipped = false;
         }, O::NoWeaponEquipped},
        {"a cooldown and missing costs", [Cooldown](auto& T, AActor*&) {
             Cooldown(T);
             Ability()->bCostsMet = false;
         }, O::NotEnoughResources},
        {"a cooldown and too far away", [Cooldown](auto& T, AActor*&) {
             Cooldown(T);
             T.Target->SetActorLocation(FVector(3000.0, 0.0, 0.0));
         }, O::TooFarAway},
        {"the cooldown is skipped while applied instantly", [Cooldown](auto& T, AActor*&) {
             Cooldown(T);
             // The effect is still running; the tag makes the check ignore it.
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Abilities_InstantApply);
         }, O::None},
        {"a target that forbids abilities on it", [](auto& T, AActor*&) { T.Target->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_CantUseAAOnMe); },
         O::CantUseOnThisEnemyRightNow},
        {"the instigator as its own single target", [](auto& T, AActor*& Target) {
             Target = T.Instigator;
             // The instigator now plays the target's part and needs the tag a target must carry.
             // Without it the outcome would be InvalidCombatState, not the one under test.
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Character_IsInCombat);
         }, O::NoTarget},
        {"self targeting on itself", [](auto& T, AActor*& Target) {
             Target = T.Instigator;
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Character_IsInCombat);
             // Identical to the case before except for the level's targeting type, which makes the
             // instigator a valid target for itself.
             T.AddLevel(0.0f, 0, 0.0f, ECombatFocusTargetingType::Self);
         }, O::None},
        {"the engine's own tag requirements", [](auto&, AActor*&) { Ability()->ActivationBlockedTags.AddTag(TAG_Player_IsEffectivelyInCombat); }, O::AbilityLocked},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Rebuilds the whole fight, so no tag, level or configuration entry survives from the case
        // before. The calls stay balanced with the framework's own, which set up before the first
        // case and tear down after the last.
        TearDown();
        SetUp();
        // Read after SetUp, because Target now points to a newly spawned actor.
        AActor* TargetActor = Target;
        Case.Arrange(*this, TargetActor);
        EAbilityActivationOutcome Outcome = EAbilityActivationOutcome::None;
        EAbilityCostOutcomeMask Mask = EAbilityCostOutcomeMask::None;
        const bool bResult = Ability()->CanBeActivated(Instigator, TargetActor, Outcome, Mask);
        EXPECT_EQ(Outcome, Case.Expected);
        EXPECT_EQ(bResult, Case.Expected == O::None);
        // The mask carries detail only when costs are the reason; for the other outcomes it must
        // stay empty.
        EXPECT_EQ(Mask, Case.Expected == O::NotEnoughResources ? EAbilityCostOutcomeMask::NotEnoughHealth : EAbilityCostOutcomeMask::None);
    }
}

// The fraction is worked out first, modifiers included, then floored to whole percent, and the
// points follow from the floored fraction. Flooring needs care: the float nearest 0.29 lies
// slightly below it, so a bare floor of the product with 100 can land on 28.
TEST_F(FocusAbilityTest, HealthAndBloodCostsRoundDownToWholePercent)
{
    struct FCase
    {
        const char* Name;
        EFocusAbilityType Type;
        float PercentageCost;
        std::function<void(FocusAbilityTest&)> Arrange;
        bool bPreview;
        float ExpectedFraction;
        float ExpectedPoints; // of MaxHealth 200 for spells
    };
    const auto Nothing = [](FocusAbilityTest&) {};
    const FCase Cases[] = {
        {"an authored 0.29 stays 29 percent", EFocusAbilityType::Magic, 0.29f, Nothing, false, 0.29f, 58.0f},
        {"0.155 floors to 15 percent", EFocusAbilityType::Magic, 0.155f, Nothing, false, 0.15f, 30.0f},
        {"the self-damage reduction and the spell multiplier", EFocusAbilityType::Magic, 0.6f, [](FocusAbilityTest& T) {
             // 0.6 reduced by a quarter is 0.45, halved by the multiplier 0.225, floored to 0.22,
             // and 0.22 of 200 is 44. Flooring before the multiplier would give 0.225 and 45
             // points.
             T.SetAttribute(T.Instigator, UCharDevAttributeSet::GetFocusAbilitySelfDamageReductionAttribute(), 0.25f);
             T.SetAttribute(T.Instigator, UPlayerAttributeSet::GetMagicCostMultiplierAttribute(), 0.5f);
         }, false, 0.22f, 44.0f},
        {"a free spell below the threshold", EFocusAbilityType::Magic, 0.3f, [](FocusAbilityTest& T) {
             // 40 of 200 is a health share of 0.2, below the threshold of 0.25, so the spell is
             // free.
             T.SetAttribute(T.Instigator, UCharacterBaseAttributeSet::GetHealthAttribute(), 40.0f);
             T.SetAttribute(T.Instigator, UPlayerAttributeSet::GetFreeSpellHealthPercentageThresholdAttribute(), 0.25f);
         }, false, 0.0f, 0.0f},
        {"the free spell shows its cost in preview", EFocusAbilityType::Magic, 0.3f, [](FocusAbilityTest& T) {
             // The same state as above. Preview skips the waiver and reports the regular price,
             // 0.3 of 200.
             T.SetAttribute(T.Instigator, UCharacterBaseAttributeSet::GetHealthAttribute(), 40.0f);
             T.SetAttribute(T.Instigator, UPlayerAttributeSet::GetFreeSpellHealthPercentageThresholdAttribute(), 0.25f);
         }, true, 0.3f, 60.0f},
        {"the reflect charge waives it", EFocusAbilityType::Magic, 0.3f, [](FocusAbilityTest& T) {
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_ReflectAttackDamageCharge);
         }, false, 0.0f, 0.0f},
        {"the reflect charge shows the cost in preview", EFocusAbilityType::Magic, 0.3f, [](FocusAbilityTest& T) {
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_ReflectAttackDamageCharge);
         }, true, 0.3f, 60.0f},
        {"combat abilities cost no pool", EFocusAbilityType::Combat, 0.3f, Nothing, false, 0.3f, 0.0f},
        {"a vampire cost without the vampire set costs nothing", EFocusAbilityType::Vampire, 0.3f, [](FocusAbilityTest& T) {
             // The type would draw on a vampire pool, which this character lacks. The fraction is
             // still reported as authored, but it converts to 0 points.
             T.Instigator->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire);
         }, false, 0.3f, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TearDown();
        SetUp();
        // With 200 points of health, each percent is worth 2 points. Arrange runs after these
        // lines, so a case that lowers the current health is not overwritten.
        SetAttribute(Instigator, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 200.0f);
        SetAttribute(Instigator, UCharacterBaseAttributeSet::GetHealthAttribute(), 200.0f);
        Ability()->Type = Case.Type;
        AddLevel(0.0f, 0, Case.PercentageCost);
        Case.Arrange(*this);
        EXPECT_FLOAT_EQ(Ability()->GetHealthPercentageCost(Instigator->AbilitySystem, Case.bPreview), Case.ExpectedFraction);
        EXPECT_FLOAT_EQ(Ability()->GetHealthCost(Instigator->AbilitySystem, Case.bPreview), Case.ExpectedPoints);
    }
}

TEST_F(FocusAbilityTest, FocusChargeCostsNeverFallBelowOneWithLevels)
{
    // Asked before any AddLevel call: the minimum of one charge applies only to abilities that
    // have levels.
    EXPECT_EQ(Ability()->GetCostInChargeSlots(Instigator, Target, 1), 0) << "an ability without levels costs nothing";
    AddLevel(0.0f, 1);
    AddLevel(0.0f, 3);
    // Level 1 would cost 1 - 2 = -1 and is lifted to 1; level 2 costs 3 - 2 = 1 without needing
    // the minimum.
    SetAttribute(Instigator, UPlayerAttributeSet::GetBaseActivationChargesCostReductionAttribute(), 2.0f);
    EXPECT_EQ(Ability()->GetCostInChargeSlots(Instigator, Target, 1), 1);
    EXPECT_EQ(Ability()->GetCostInChargeSlots(Instigator, Target, 2), 1);
    SetAttribute(Instigator, UPlayerAttributeSet::GetBaseActivationChargesCostReductionAttribute(), 0.0f);
    EXPECT_EQ(Ability()->GetCostInChargeSlots(Instigator, Target, 2), 3);
    // A tag on the target, not on the instigator, takes one charge off: 3 becomes 2.
    Target->AbilitySystem->AddLooseGameplayTag(TAG_Effect_ActionCostReduced);
    EXPECT_EQ(Ability()->GetCostInChargeSlots(Instigator, Target, 2), 2);
    // Without an instigator the cost is 0, even though levels exist.
    EXPECT_EQ(Ability()->GetCostInChargeSlots(nullptr, Target, 2), 0);
    // Level 0 means the owner's level, 1 here.
    EXPECT_EQ(Ability()->GetCostInChargeSlots(Instigator, nullptr, 0), 1);
    Instigator->AbilitySystem->SetSpecLevel(Handle, 2);
    // The spec is now at level 2, so the previous level is 1, with its cost of 1. No target is
    // passed, so the target's reduction plays no part.
    EXPECT_EQ(Ability()->GetPreviousLevelCostInChargeSlots(Instigator), 1);
}

// Levels count from 1, so level 1 is the first list entry. Numbers outside the list yield a
// definition with zero values instead of failing.
TEST_F(FocusAbilityTest, LevelsOutsideTheDefinedOnesAreTheEmptyDefinition)
{
    AddLevel(4.0f, 2);
    AddLevel(6.0f, 3);
    EXPECT_FLOAT_EQ(Ability()->GetLevelDefinition(1).Cooldown, 4.0f);
    EXPECT_FLOAT_EQ(Ability()->GetLevelDefinition(2).Cooldown, 6.0f);
    // The three ways to miss a list of two: the number just below, the one just above, and a
    // negative one.
    for (int32 Level : {0, 3, -1})
    {
        EXPECT_FLOAT_EQ(Ability()->GetLevelDefinition(Level).Cooldown, 0.0f) << Level;
        EXPECT_EQ(Ability()->GetLevelDefinition(Level).FocusChargeCost, 0) << Level;
    }
    // Raises the level on the granted spec. The queries below run on the default object, so they
    // have to find the level through the instigator's ability system.
    Instigator->AbilitySystem->SetSpecLevel(Handle, 2);
    EXPECT_EQ(Ability()->GetAbilityLevelFromSpec(Instigator), 2);
    EXPECT_FLOAT_EQ(Ability()->GetCurrentLevelDefinition(Instigator->AbilitySystem).Cooldown, 6.0f);
    EXPECT_EQ(Ability()->GetAbilityLevelFromSpec(Target), 1) << "without a spec, the instance's own level";
}

TEST_F(FocusAbilityTest, TheCommitAppliesTheLevelCooldownScaledByTheMultiplier)
{
    UseCooldownEffect();
    AddLevel(8.0f);
    // Written to the instance alone, because the commit runs there: 8 seconds times 0.5 gives the
    // 4 expected below.
    Instance()->CooldownMultiplier = 0.5f;
    CVarPrintActiveAbilitiesCooldownStats->Set("1");
    // Opened before activation, as the text is written during the commit. The switch above has to
    // be on by then too.
    FLogCapture Log;
    // Activation alone applies no cooldown here; the explicit commit on the next line does.
    ASSERT_TRUE(Instigator->AbilitySystem->TryActivateAbility(Handle));
    ASSERT_TRUE(Instance()->K2_CommitAbility());

    const auto Effects = Instigator->AbilitySystem->GetActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(Instance()->CooldownTags));
    ASSERT_EQ(Effects.size(), 1u);
    const FActiveGameplayEffect* Effect = Instigator->AbilitySystem->GetActiveGameplayEffect(Effects[0]);
    EXPECT_FLOAT_EQ(Effect->GetDuration(), 4.0f);
    EXPECT_FLOAT_EQ(Effect->GetLevel(), 1.0f);
    EXPECT_TRUE(Instigator->AbilitySystem->HasMatchingGameplayTag(CooldownTag()));
    EXPECT_TRUE(Log.Contains("AppliedCooldown: Test Ability (duration: 4.000000, applied multiplier: 0.500000)"));

    float Seconds = 0.0f;
    // The return value is the share still left and the out parameter the seconds. No time has
    // passed since the commit, so that is 4 of 4, or 1.
    EXPECT_FLOAT_EQ(Ability()->GetRemainingCooldown(Instigator, Seconds), 1.0f);
    EXPECT_FLOAT_EQ(Seconds, 4.0f);
    // Works from the default object although the instance applied the effect: the instigator and
    // the cooldown tags are enough to find it.
    Ability()->RemoveCooldown(Instigator);
    EXPECT_FALSE(Instigator->AbilitySystem->HasMatchingGameplayTag(CooldownTag()));
}

// Runs the same ability three times. The last round does get a cooldown, which shows that the two
// before went without because of their own conditions and not because of the arrangement.
TEST_F(FocusAbilityTest, NoCooldownWithoutADurationOrForAnInstantCastAndNoTextWhileTheSwitchIsOff)
{
    UseCooldownEffect();
    AddLevel(0.0f);
    FLogCapture Log;
    ASSERT_TRUE(Instigator->AbilitySystem->TryActivateAbility(Handle));
    ASSERT_TRUE(Instance()->K2_CommitAbility());
    EXPECT_FALSE(Instigator->AbilitySystem->HasMatchingGameplayTag(CooldownTag())) << "a level cooldown of 0";
    // Ended so that the same instance can be activated again in the next round.
    Instance()->K2_EndAbility();

    // From here on the level has a real duration, so a missing cooldown can only come from the
    // instant cast. Writing to the instance is enough, since the commit reads it there.
    Instance()->Levels[0].Cooldown = 5.0f;
    Instance()->SetInstantCastNoPlayerMontage(true);
    ASSERT_TRUE(Instigator->AbilitySystem->TryActivateAbility(Handle));
    ASSERT_TRUE(Instance()->K2_CommitAbility());
    EXPECT_FALSE(Instigator->AbilitySystem->HasMatchingGameplayTag(CooldownTag())) << "an instant cast";
    Instance()->K2_EndAbility();

    Instance()->SetInstantCastNoPlayerMontage(false);
    ASSERT_TRUE(Instigator->AbilitySystem->TryActivateAbility(Handle));
    ASSERT_TRUE(Instance()->K2_CommitAbility());
    EXPECT_TRUE(Instigator->AbilitySystem->HasMatchingGameplayTag(CooldownTag()));
    // The capture covers all three rounds, including the last, where a cooldown was applied with
    // the switch off.
    EXPECT_FALSE(Log.Contains("AppliedCooldown"));
}

TEST_F(FocusAbilityTest, ReducingACooldownMovesItsStartBySecondsOrByAShareOfItsDuration)
{
    UseCooldownEffect();
    ApplyCooldownOf(10.0f);
    Loop.TickSeconds(4.0);
    float Seconds = 0.0f;
    Ability()->GetRemainingCooldown(Instigator, Seconds);
    // The tolerance of 0.05 allows for elapsed time that advances in whole frames.
    ASSERT_NEAR(Seconds, 6.0f, 0.05f);

    // Asked first with an amount of 0, so that the later checks start from an untouched 6 seconds.
    Ability()->ReduceCooldown(Instigator, 0.0f, false);
    Ability()->GetRemainingCooldown(Instigator, Seconds);
    EXPECT_NEAR(Seconds, 6.0f, 0.05f) << "an amount of 0 does nothing";

    CVarPrintActiveAbilitiesCooldownStats->Set("1");
    FLogCapture Log;
    // The amount is positive here and negative in the call with a share below, and both shorten
    // the cooldown, so its sign does not matter; the log prints the change as negative either way.
    Ability()->ReduceCooldown(Instigator, 2.0f, false);
    Ability()->GetRemainingCooldown(Instigator, Seconds);
    EXPECT_NEAR(Seconds, 4.0f, 0.05f);
    EXPECT_EQ(Log.Count("ReducedCooldown: Test Ability by -2.000000 seconds from "), 1);

    // With true the amount is a share of the full duration, not of what is left: 0.25 of 10
    // seconds is 2.5, so 4 becomes 1.5. A share of the remaining 4 would have left 3.
    Ability()->ReduceCooldown(Instigator, -0.25f, true);
    Ability()->GetRemainingCooldown(Instigator, Seconds);
    EXPECT_NEAR(Seconds, 1.5f, 0.05f);
    EXPECT_EQ(Log.Count("ReducedCooldown: Test Ability by -25.000000 percent (-2.500000 seconds) from "), 1);

    // The longer of two cooldowns answers.
    ApplyCooldownOf(20.0f);
    // The first cooldown still has about 1.5 seconds to go, but share and seconds are both taken
    // from the new one, of which nothing has elapsed.
    EXPECT_FLOAT_EQ(Ability()->GetRemainingCooldown(Instigator, Seconds), 1.0f);
    EXPECT_FLOAT_EQ(Seconds, 20.0f);
    // Both effects are still active. Without tags to match, the ability simply finds no cooldown
    // and reports zeros.
    Ability()->CooldownTags = FGameplayTagContainer();
    EXPECT_FLOAT_EQ(Ability()->GetRemainingCooldown(Instigator, Seconds), 0.0f);
    EXPECT_FLOAT_EQ(Seconds, 0.0f);
}

TEST_F(FocusAbilityTest, AnActiveAbilityIsTheServicesCurrentOneUntilItEnds)
{
    std::vector<std::pair<FString, UFocusAbilityBase*>> Broadcasts;
    // Both delegates pass the ability that was current before the change, not the new one.
    // Recording name and argument in one list makes their relative order checkable as well.
    Focus()->OnFocusAbilityStarted.AddLambda([&Broadcasts](UFocusAbilityBase* Previous) { Broadcasts.emplace_back("Started", Previous); });
    Focus()->OnFocusAbilityFinished.AddLambda([&Broadcasts](UFocusAbilityBase* Previous) { Broadcasts.emplace_back("Finished", Previous); });
    CVarPrintCombatDamageStats->Set("1");
    FLogCapture Log;

    ASSERT_TRUE(Instigator->AbilitySystem->TryActivateAbility(Handle));
    EXPECT_EQ(Focus()->GetCurrentFocusAbility(), Instance());
    EXPECT_TRUE(Log.Contains("### Commencing Active Ability: Test Ability"));
    // Set while the ability is active, so that the check below can show the end clearing the main
    // target along with the ability.
    Focus()->SetCurrentAbilityMainTarget(Target);
    // Another ability taking over broadcasts the one it replaces.
    UFocusTestAbility* Other = NewObject<UFocusTestAbility>(Instigator);
    // Other is never granted or activated; it is only handed to the service to force a change. The
    // instance is put back afterwards, so that its end is the end of the current ability.
    Focus()->SetCurrentFocusAbility(Other);
    Focus()->SetCurrentFocusAbility(Instance());
    Instance()->K2_EndAbility();
    EXPECT_EQ(Focus()->GetCurrentFocusAbility(), nullptr);
    EXPECT_EQ(Focus()->GetCurrentAbilityMainTarget(), nullptr);
    using P = std::pair<FString, UFocusAbilityBase*>;
    // Four events: activation with nothing before it, Other replacing the instance, the instance
    // replacing Other, and the end of the instance.
    EXPECT_THAT(Broadcasts, testing::ElementsAre(P("Started", nullptr), P("Started", Instance()), P("Started", Other), P("Finished", Instance())));

    // A passive ability never becomes the current one.
    Broadcasts.clear();
    // Set on both objects so that they agree whichever one is asked. The list was cleared first,
    // so an entry would have to come from this activation.
    Ability()->bPassive = true;
    Instance()->bPassive = true;
    ASSERT_TRUE(Instigator->AbilitySystem->TryActivateAbility(Handle));
    EXPECT_EQ(Focus()->GetCurrentFocusAbility(), nullptr);
    EXPECT_TRUE(Broadcasts.empty());
}

TEST_F(FocusAbilityTest, TheSpellChainCounterKeepsTheCastSpellCountEqualToTheAttribute)
{
    World()->GetFirstPlayerController()->Possess(Instigator);
    UAbilitySystemComponent& System = *Instigator->AbilitySystem;
    // One tag is already present before the counter is set. The count below must be 3 and not 4,
    // so the setter brings the tag count to the requested number instead of adding to it.
    System.AddLooseGameplayTag(TAG_Character_CastedSpell);
    UFocusAbilityBase::SetSpellsChainCounter(Instigator, 3);
    EXPECT_EQ(System.GetTagCount(TAG_Character_CastedSpell), 3);
    UFocusAbilityBase::IncrementSpellsChainCounter(Instigator);
    EXPECT_FLOAT_EQ(System.GetNumericAttribute(UCharDevAttributeSet::GetSpellsChainCounterAttribute()), 4.0f);
    EXPECT_EQ(System.GetTagCount(TAG_Character_CastedSpell), 4);
    // Zero takes away all four copies, not just one.
    UFocusAbilityBase::SetSpellsChainCounter(Instigator, 0);
    EXPECT_FALSE(System.HasMatchingGameplayTag(TAG_Character_CastedSpell));
}

TEST_F(FocusAbilityTest, KillingEffectsSpareTheImmortalAndBossesUnlessTheyWorkOnThem)
{
    FFocusAbilityGameplayEffect Kill;
    Kill.CustomFocusAbilityEffect = ECustomFocusAbilityEffect::InstaKill;
    // Human is the target's own type, so the creature list allows it from the start and the
    // refusals below must come from the other rules.
    Kill.AllowedCreatureTypes.Creatures = {FName("Human")};
    EXPECT_TRUE(UFocusAbilityBase::IsSpecialTypeCreatureAllowed(Target, Kill));
    Target->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Immortality);
    EXPECT_FALSE(UFocusAbilityBase::IsSpecialTypeCreatureAllowed(Target, Kill));
    // Removed again so that the next refusal can be put down to the boss flag alone.
    Target->AbilitySystem->RemoveLooseGameplayTag(TAG_Effect_Immortality);

    Target->bBoss = true;
    EXPECT_FALSE(UFocusAbilityBase::IsSpecialTypeCreatureAllowed(Target, Kill));
    Kill.bWorksOnBoss = true;
    EXPECT_TRUE(UFocusAbilityBase::IsSpecialTypeCreatureAllowed(Target, Kill));

    // The target is still a boss that the effect works on, so this shows that an excluding tag
    // outweighs that permission.
    Kill.ExcludingCreatureIdTags.AddTag(TAG_Effect_ActionCostReduced);
    Target->AbilitySystem->AddLooseGameplayTag(TAG_Effect_ActionCostReduced);
    EXPECT_FALSE(UFocusAbilityBase::IsSpecialTypeCreatureAllowed(Target, Kill));
    // With no actor to object, the special-type check passes.
    EXPECT_TRUE(UFocusAbilityBase::IsSpecialTypeCreatureAllowed(nullptr, Kill));

    // An effect names its creatures by type, or by an allowing tag the target carries.
    FFocusAbilityGameplayEffect ByTag;
    ByTag.AllowingCreatureIdTags.AddTag(TAG_Effect_ActionCostReduced);
    // The target still carries the tag from above. As a wolf it is admitted through that tag,
    // while the list naming only humans rejects it.
    Target->CreatureType = FName("Wolf");
    EXPECT_TRUE(UFocusAbilityBase::IsActorCreatureTypeAllowedForEffectByTag(Target, ByTag));
    EXPECT_FALSE(UFocusAbilityBase::IsActorCreatureTypeInContainer(Target, Kill.AllowedCreatureTypes));
    // An unset type never matches, not even a container that holds an empty name.
    Target->CreatureType = FName();
    EXPECT_FALSE(UFocusAbilityBase::IsActorCreatureTypeInContainer(Target, FCreatureTypeContainer{{FName()}}));
}

TEST_F(FocusAbilityTest, GenericEffectsAskTheTargetAndTheConfigurationsBlockingTags)
{
    UVantrelFocusConfig* Config = Focus()->Config;
    Config->TagsToBlockStun.AddTag(TAG_Effect_Immortality);
    Config->TagsToBlockBleed.AddTag(TAG_Effect_Immortality);
    // Not a targetable actor, so it cannot answer for itself and the configuration's blocking tags
    // decide.
    AFocusTestCharacter* Plain = Spawn<AFocusTestCharacter>(FVector());
    Plain->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Immortality);
    Target->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Immortality);
    EXPECT_TRUE(Focus()->CanApplyGenericEffect(Target, EGenericAAEffectType::Stun, 1.0f)) << "a targetable actor answers for itself";
    Target->bBoss = true;
    // The same target and tag as before; only the boss flag has changed its own answer.
    EXPECT_FALSE(Focus()->CanApplyGenericEffect(Target, EGenericAAEffectType::Stun, 1.0f));
    EXPECT_FALSE(Focus()->CanApplyGenericEffect(Plain, EGenericAAEffectType::Stun, 1.0f));
    EXPECT_FALSE(Focus()->CanApplyGenericEffect(Plain, EGenericAAEffectType::Bleed, 1.0f));
    EXPECT_TRUE(Focus()->CanApplyGenericEffect(nullptr, EGenericAAEffectType::Stun, 1.0f));
    EXPECT_TRUE(Focus()->CanApplyGenericEffect(nullptr, EGenericAAEffectType::Bleed, 1.0f));
    // For an instant kill the last argument must be above 0, and 0.01 is enough. The immortality
    // tag does not matter here, because the configuration lists it for stun and bleed alone.
    EXPECT_FALSE(Focus()->CanApplyGenericEffect(Plain, EGenericAAEffectType::InstaKill, 0.0f));
    EXPECT_TRUE(Focus()->CanApplyGenericEffect(Plain, EGenericAAEffectType::InstaKill, 0.01f));
    EXPECT_TRUE(Focus()->CanApplyGenericEffect(Plain, EGenericAAEffectType::Explode, 0.0f));
}

// Three sources in order of weight: a non-zero override, the configured range, and its default of
// 2000. The override wins even where it is shorter than the configured range.
TEST_F(FocusAbilityTest, TheRangeIsTheOverrideOrTheConfiguredTargetRange)
{
    EXPECT_FLOAT_EQ(Ability()->GetAbilityRange(Instigator), 2000.0f);
    Focus()->Config->FocusTargetRange = 800.0f;
    EXPECT_FLOAT_EQ(Ability()->GetAbilityRange(Instigator), 800.0f);
    Ability()->AbilityRangeOverride = 300.0f;
    EXPECT_FLOAT_EQ(Ability()->GetAbilityRange(Instigator), 300.0f);
    // An override of 0 counts as none, which sends the query back to the configuration. With no
    // avatar there is no way to reach that, and the range is 0.
    Ability()->AbilityRangeOverride = 0.0f;
    EXPECT_FLOAT_EQ(Ability()->GetAbilityRange(nullptr), 0.0f) << "no world, no service";
}

namespace
{
// The instigator warps towards the target 500 units ahead.
class FocusWarpTest : public FocusAbilityTest
{
public:
    // The warp functions run on an active ability and read their target from the cached target
    // data, so activation and cache are both prepared here, after the base fight exists.
    void SetUp() override
    {
        FocusAbilityTest::SetUp();
        Warping = Cast<UMotionWarpingComponent>(Instigator->AddComponentByClass(UMotionWarpingComponent::StaticClass()));
        ASSERT_NE(Warping, nullptr);
        ASSERT_TRUE(Instigator->AbilitySystem->TryActivateAbility(Handle));
        FGameplayAbilityTargetDataHandle Data;
        Data.Add(FGameplayAbilityTargetData::MakeActorArray({Target}));
        Instance()->SetTargetDataCache(Data);
    }
    // Where a point in the instigator's space lands in its mesh's space.
    FVector InMeshSpace(const FVector& Point) const
    {
        return Instigator->GetMeshComponent()->GetComponentLocation() + (Point - Instigator->GetActorLocation());
    }
    // Null until the first warp update has registered a target under the ability's warp name, so
    // the tests assert on it before reading.
    const FMotionWarpingTarget* Warp() const { return Warping->FindWarpTarget(Instance()->AbilityWarpingName); }

    UMotionWarpingComponent* Warping = nullptr;
};
} // namespace

TEST_F(FocusWarpTest, TheDashWarpStopsShortOfTheTargetOrOfTheQueriedPointFacingAlongTheWay)
{
    // The target is 500 ahead, so stopping 100 short gives 400.
    Instance()->UpdateDashWarpTarget(100.0f, false, FVector());
    ASSERT_NE(Warp(), nullptr);
    EXPECT_TRUE(Warp()->Location.Equals(InMeshSpace(FVector(400.0, 0.0, 0.0)), 1e-3));
    EXPECT_NEAR(Warp()->Rotation.Yaw, 0.0, 1e-3);
    EXPECT_EQ(Instance()->LastKnownTargetPosition, Target->GetActorLocation());

    // The valid flag makes the queried point replace the target as the goal: 300 minus 100 along
    // +Y is 200, and the facing turns to 90 degrees.
    Instance()->WarpPositionFromEnvQuery = FVector(0.0, 300.0, 0.0);
    Instance()->bWarpPositionFromEnvQueryValid = true;
    Instance()->UpdateDashWarpTarget(100.0f, false, FVector());
    EXPECT_TRUE(Warp()->Location.Equals(InMeshSpace(FVector(0.0, 200.0, 0.0)), 1e-3));
    EXPECT_NEAR(Warp()->Rotation.Yaw, 90.0, 1e-3);

    // From where the player began, along the same way.
    Instance()->UpdateDashWarpTarget(50.0f, true, FVector(10.0, 0.0, 0.0));
    // With the flag set, the offset is taken back from the given start, not from the goal: (10, 0,
    // 0) less 50 along +Y is (10, -50, 0).
    EXPECT_TRUE(Warp()->Location.Equals(InMeshSpace(FVector(10.0, -50.0, 0.0)), 1e-3));
}

TEST_F(FocusWarpTest, TheArcWarpStopsAtTheCapsulesOrTravelsAtMostItsDistance)
{
    // The sum of the two radii is the centre distance at which the capsules touch. It is read from
    // the components, so the expected values follow the capsule sizes.
    const double Contact = Instigator->GetCapsuleComponent()->GetUnscaledCapsuleRadius() + Target->GetCapsuleComponent()->GetUnscaledCapsuleRadius();
    struct FCase
    {
        const char* Name;
        float DistanceOffset;
        float SideOffset;
        bool bLandOnTop;
        float MaximumDistanceToTravel;
        FVector Expected; // in the instigator's space
    };
    // The range is compared squared. 3000 leaves ample room for a target 500 away, so none of the
    // cases below is rejected for distance.
    Instance()->SquaredWarpRange = 3000.0f * 3000.0f;
    // A positive distance offset moves the goal further along the way and a positive side offset
    // moves it towards -Y. With a maximum distance the travel counts from the given start, 10 +
    // 100 = 110, and no capsule radii are taken off; a maximum longer than the way ends at the
    // target itself.
    const FCase Cases[] = {
        {"short of the capsules", 50.0f, 0.0f, false, 0.0f, FVector(500.0 - Contact + 50.0, 0.0, 0.0)},
        {"shifted sideways", 0.0f, 30.0f, false, 0.0f, FVector(500.0 - Contact, -30.0, 0.0)},
        {"landing on top", 50.0f, 0.0f, true, 0.0f, FVector(540.0, 0.0, 0.0)},
        {"at most the distance", 0.0f, 0.0f, false, 100.0f, FVector(110.0, 0.0, 0.0)},
        {"the whole way when shorter", 0.0f, 0.0f, false, 1000.0f, FVector(500.0, 0.0, 0.0)},
    };
    for (const FCase& Case : Cases)
    {
        // The height step is 0 for all cases, so the instigator stays at the origin and each case
        // starts from the same place.
        Instance()->UpdateArcWarpTarget(0.0f, Case.DistanceOffset, Case.SideOffset, Case.bLandOnTop, FVector(10.0, 0.0, 0.0), Case.MaximumDistanceToTravel);
        ASSERT_NE(Warp(), nullptr) << Case.Name;
        EXPECT_TRUE(Warp()->Location.Equals(InMeshSpace(Case.Expected), 1e-3)) << Case.Name;
        EXPECT_NEAR(Warp()->Rotation.Yaw, 0.0, 1e-3) << Case.Name;
    }

    // A queried point is taken as it is, with no capsules and no mesh space.
    Instance()->WarpPositionFromEnvQuery = FVector(0.0, 300.0, 0.0);
    Instance()->bWarpPositionFromEnvQueryValid = true;
    // The offset of 50 is added to the queried point along the way, 300 + 50, and the result is
    // compared in world space without the mesh shift.
    Instance()->UpdateArcWarpTarget(5.0f, 50.0f, 0.0f, false, FVector(), 0.0f);
    EXPECT_TRUE(Warp()->Location.Equals(FVector(0.0, 350.0, 0.0), 1e-3));
    EXPECT_TRUE(Instigator->GetActorLocation().Equals(FVector(0.0, 0.0, 5.0), 1e-3)) << "the height step raises the avatar";

    // Beyond the warp range nothing changes, not even the height.
    Instance()->SquaredWarpRange = 100.0f * 100.0f;
    // The queried point is 300 away and the range now 100, so the call returns early: the old warp
    // stays and the height is still 5, not 10.
    Instance()->UpdateArcWarpTarget(5.0f, 50.0f, 0.0f, false, FVector(), 0.0f);
    EXPECT_TRUE(Warp()->Location.Equals(FVector(0.0, 350.0, 0.0), 1e-3));
    EXPECT_TRUE(Instigator->GetActorLocation().Equals(FVector(0.0, 0.0, 5.0), 1e-3));
}

TEST_F(FocusWarpTest, TheWarpQueryGivesItsPointOrPullsItInToTheTarget)
{
    // The runner captures this by reference, so assigning to it later changes what the next query
    // returns; an empty optional stands for a failed query.
    std::optional<FVector> Answer = FVector(200.0, 100.0, 7.0);
    const UObject* AskedQuerier = nullptr;
    // Installs a runner that replaces real environment queries. It holds references to locals of
    // this test and therefore has to be removed before the test returns.
    FEnvQueryRequest::SetRunner([&](const UEnvQuery&, const UObject& Querier, const std::map<FName, float>&) {
        AskedQuerier = &Querier;
        return Answer;
    });
    auto* Query = NewObject<UEnvQuery>(World());
    Instance()->WarpPositionQuery = Query;
    Instance()->RefreshEQSWarpLocation();
    // The id differs from -1 once a query has been sent; the answer itself arrives with the world
    // tick below.
    EXPECT_NE(Instance()->WarpQueryId, -1);
    EXPECT_FALSE(Instance()->bWarpPositionFromEnvQueryValid) << "answered on a later frame";
    World()->Tick(ELevelTick::LEVELTICK_All, 0.1f);
    // The query is asked from the target's point of view, not the instigator's.
    EXPECT_EQ(AskedQuerier, Target);
    EXPECT_TRUE(Instance()->bWarpPositionFromEnvQueryValid);
    EXPECT_EQ(Instance()->WarpPositionFromEnvQuery, FVector(200.0, 100.0, 7.0));

    // Pulled in along the way to the target until the two capsules touch, at the queried height.
    Instance()->bEQSButClosestToTarget = true;
    Answer = FVector(500.0, 300.0, 7.0);
    Instance()->RefreshEQSWarpLocation();
    World()->Tick(ELevelTick::LEVELTICK_All, 0.1f);
    const double Contact = Instigator->GetCapsuleComponent()->GetUnscaledCapsuleRadius() + Target->GetCapsuleComponent()->GetUnscaledCapsuleRadius();
    // The raw answer lies 300 to the side of the target. It is moved along the line to the target
    // until the contact distance is left, while the height of 7 comes from the answer and not from
    // the target.
    EXPECT_TRUE(Instance()->WarpPositionFromEnvQuery.Equals(FVector(500.0, Contact, 7.0), 1e-3));

    // A failed query leaves the position invalid.
    Answer.reset();
    // The previous result was valid, so this also shows that a new request does not leave an old
    // position in force.
    Instance()->RefreshEQSWarpLocation();
    World()->Tick(ELevelTick::LEVELTICK_All, 0.1f);
    EXPECT_FALSE(Instance()->bWarpPositionFromEnvQueryValid);
    // Removes the runner before the locals it refers to go out of scope. The checks above are
    // non-fatal, so this line is reached even when one of them fails.
    FEnvQueryRequest::SetRunner({});
}

TEST_F(FocusWarpTest, TheSynchronisedWarpTurnsTheTargetByTheOrientationAndBringsItToThePlayer)
{
    using E = ESynchronizationPositionOrientation;
    struct FCase
    {
        bool bBackToPlayer;
        E Orientation;
        double Yaw; // the player faces yaw 0; the target starts at yaw 33
    };
    // Front with the back to the player means the same yaw as the player, without it the opposite
    // one; left and right are a quarter turn each. None leaves the target's own yaw.
    for (const FCase& Case : {FCase{true, E::Front, 0.0}, FCase{false, E::Front, 180.0}, FCase{false, E::Back, 0.0}, FCase{false, E::Left, -90.0},
                              FCase{false, E::Right, 90.0}, FCase{false, E::None, 33.0}})
    {
        // The start yaw of 33 matches none of the computed angles, so an untouched rotation cannot
        // pass for a set one. The height of 40 does the same for the location.
        Target->SetActorLocationAndRotation(FVector(500.0, 0.0, 40.0), FRotator(0.0, 33.0, 0.0));
        ASSERT_TRUE(Instance()->SetSynchronizedWarpLocationForTarget(Case.bBackToPlayer, true, Case.Orientation, false));
        // The difference is normalised before comparing, so that 180 and -180 count as equal.
        EXPECT_NEAR(FRotator::NormalizeAxis(Target->GetActorRotation().Yaw - Case.Yaw), 0.0, 1e-3) << int(Case.Orientation) << Case.bBackToPlayer;
        EXPECT_EQ(Target->GetActorLocation(), FVector(500.0, 0.0, 40.0)) << "rotation only";
    }

    // Its sync socket (here its mesh) meets the player's mesh; the height only when asked.
    Target->SetActorLocation(FVector(500.0, 0.0, 40.0));
    // The second argument is now false, so the target is moved as well. The last one governs the
    // height: 40 survives this call and becomes 0 with the next.
    ASSERT_TRUE(Instance()->SetSynchronizedWarpLocationForTarget(false, false, E::None, false));
    EXPECT_TRUE(Target->GetActorLocation().Equals(FVector(0.0, 0.0, 40.0), 1e-3));
    ASSERT_TRUE(Instance()->SetSynchronizedWarpLocationForTarget(false, false, E::None, true));
    EXPECT_TRUE(Target->GetActorLocation().Equals(FVector(0.0, 0.0, 0.0), 1e-3));

    // Only a character can be placed.
    FGameplayAbilityTargetDataHandle Data;
    // A bare actor as the cached target: the call has to report failure through its return value.
    Data.Add(FGameplayAbilityTargetData::MakeActorArray({World()->SpawnActor<AActor>()}));
    Instance()->SetTargetDataCache(Data);
    EXPECT_FALSE(Instance()->SetSynchronizedWarpLocationForTarget(true, false, E::Front, true));
}


TEST_F(FocusAbilityTest, AbortingTheActionPointReachesOnlyACommunityControllersBlackboard)
{
    // Runs one controller class through the whole path: spawn it, give it a blackboard, possess
    // the target, request the abort and read the key back. It gives up the target again so that
    // the next controller can take it.
    const auto Controlled = [this](UClass* ControllerClass) {
        auto* Controller = World()->SpawnActor<AAIController>(ControllerClass);
        auto* Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Controller->Possess(Target);
        UFocusAbilityBase::AbortActionPoint(Target);
        const uint8 Mode = Blackboard->GetValueAsEnum(FName("APDesiredAbortMode"));
        Controller->UnPossess();
        return Mode;
    };
    EXPECT_EQ(Controlled(ACommunityController::StaticClass()), 2);
    // This controller has a blackboard too, yet its key still reads 0, so the controller's class
    // decides and not the presence of a blackboard.
    EXPECT_EQ(Controlled(AAIController::StaticClass()), 0);
    // No expectation follows: a null actor and one without a controller merely have to be accepted
    // without a crash.
    UFocusAbilityBase::AbortActionPoint(nullptr);
    UFocusAbilityBase::AbortActionPoint(World()->SpawnActor<AActor>());
}
