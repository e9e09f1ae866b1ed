/*
 * Checks that passive focus abilities activate themselves on being granted, stay out of the focus
 * service's state, cost nothing and preview their damage. The fixture's Designer object is set up
 * first and Grant then gives the hero an ability that reads those settings, so the settings have
 * to come before the grant. One test class runs the base behaviour unchanged. The other replaces
 * the damage measurement with a lookup table and records the order of the calls, which shows where
 * the preview stops searching.
 */
#include "SpellAbilityTestFixture.h"
#include "FocusAbilities/PassiveFocusAbilityBase.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

namespace
{
// Adds no behaviour, so the tests that grant it exercise the base class's own code.
class UPassiveUnderTest : public UPassiveFocusAbilityBase
{
    QS_CLASS(UPassiveUnderTest, UPassiveFocusAbilityBase)
};

// Measures each effect class as the test sets it, scaled by the multiplier it is given.
class UMeasuredPassive : public UPassiveFocusAbilityBase
{
    QS_CLASS(UMeasuredPassive, UPassiveFocusAbilityBase)
public:
    float GetCalculatedIncomingDamageOfflineForEffect(UAbilitySystemComponent*, AActor*, TSubclassOf<UGameplayEffect> DamageEffectClass, float Multiplier,
                                                      bool) const override
    {
        // Recorded before the lookup, so an effect that measures 0 still appears in the order of
        // calls.
        Measured.push_back(DamageEffectClass);
        const auto Found = Damage.find(DamageEffectClass);
        return Found == Damage.end() ? 0.0f : Found->second * Multiplier;
    }
    std::map<UClass*, float> Damage;
    // Mutable because the overridden measurement is const.
    mutable std::vector<UClass*> Measured;
};

// The two effects carry no data. They serve as distinct classes to key the damage table with.
class UPassiveWeakEffect : public UGameplayEffect
{
    QS_CLASS(UPassiveWeakEffect, UGameplayEffect)
};
class UPassiveStrongEffect : public UGameplayEffect
{
    QS_CLASS(UPassiveStrongEffect, UGameplayEffect)
};
} // namespace

QS_IMPLEMENT_CLASS(UPassiveUnderTest, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UMeasuredPassive, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UPassiveWeakEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UPassiveStrongEffect, "VantrelCombatTests")

namespace
{
using PassiveFocusAbilityTest = SpellAbilityTest;

TEST_F(PassiveFocusAbilityTest, AGrantedPassiveActivatesItselfWhenItsKindIsAllowed)
{
    struct FCase
    {
        EFocusAbilityType Type;
        FGameplayTag Allowance;
        bool bActive;
    };
    const FGameplayTag Vampire = TAG_Character_State_AllowVampireActiveAbilities;
    const FGameplayTag Human = TAG_Character_State_AllowHumanActiveAbilities;
    // Combat needs no allowance, Vampire needs the vampire tag and Magic the human one. The
    // remaining kinds stay inactive even with the tag they are paired with here.
    const FCase Cases[] = {
        {EFocusAbilityType::None, Vampire, false},
        {EFocusAbilityType::Combat, FGameplayTag(), true},
        {EFocusAbilityType::Vampire, FGameplayTag(), false},
        {EFocusAbilityType::Vampire, Human, false},
        {EFocusAbilityType::Vampire, Vampire, true},
        {EFocusAbilityType::Magic, Vampire, false},
        {EFocusAbilityType::Magic, Human, true},
        {EFocusAbilityType::ExclusiveOpenWorldMagic, Human, false},
        {EFocusAbilityType::OpenWorldPreCombatVampire, Vampire, false},
    };
    for (const FCase& Case : Cases)
    {
        // A default-constructed tag is invalid and stands for a case without an allowance.
        if (Case.Allowance.IsValid())
        {
            Hero->AbilitySystem->AddLooseGameplayTag(Case.Allowance);
        }
        // Set before the grant, because the passive decides on its activation while it is being
        // granted.
        Designer<UPassiveUnderTest>()->AbilityType = Case.Type;
        UPassiveUnderTest* Passive = Grant<UPassiveUnderTest>();
        EXPECT_EQ(Passive->IsActive(), Case.bActive) << int32(Case.Type) << " " << Case.Allowance.ToString();
        EXPECT_EQ(Passive->GetFocusAbilityType(), Case.Type);
        // The focus service never hears of it.
        EXPECT_EQ(Focus()->GetCurrentFocusAbility(), nullptr);
        // The ability and its allowance are both taken back, otherwise the next case would start
        // with the tag of this one.
        Hero->AbilitySystem->ClearAbility(LastHandle);
        if (Case.Allowance.IsValid())
        {
            Hero->AbilitySystem->RemoveLooseGameplayTag(Case.Allowance);
        }
    }
}

TEST_F(PassiveFocusAbilityTest, APassiveGrantedBeforeItsOwnerHasAnAvatarActivatesWhenTheAvatarComes)
{
    Designer<UPassiveUnderTest>()->AbilityType = EFocusAbilityType::Combat;
    // The owner stays the hero and the avatar is null, so the grant below finds nothing to act on.
    Hero->AbilitySystem->InitAbilityActorInfo(Hero, nullptr);
    UPassiveUnderTest* Passive = Grant<UPassiveUnderTest>();
    EXPECT_FALSE(Passive->IsActive());
    Hero->AbilitySystem->InitAbilityActorInfo(Hero, Hero);
    EXPECT_TRUE(Passive->IsActive());
    // Ending it is the engine's end only: the focus service's state is left alone.
    Focus()->SetCurrentFocusAbility(Grant<UCombatAbilityUnderTest>());
    Passive->EndAbility();
    EXPECT_FALSE(Passive->IsActive());
    EXPECT_NE(Focus()->GetCurrentFocusAbility(), nullptr);
}

TEST_F(PassiveFocusAbilityTest, APassiveIsNeverRefusedAndCostsNoCharges)
{
    Designer<UPassiveUnderTest>()->Levels.resize(1);
    // A real cost is configured so that the 0 slots expected below show that a passive ignores it.
    Designer<UPassiveUnderTest>()->Levels[0].FocusChargeCost = 3;
    UPassiveUnderTest* Passive = Grant<UPassiveUnderTest>();
    // Both results start as refusals, so the checks below prove that CanBeActivated overwrites
    // them.
    EAbilityActivationOutcome Outcome = EAbilityActivationOutcome::CooldownActive;
    EAbilityCostOutcomeMask Mask = EAbilityCostOutcomeMask::NotEnoughHealth;
    EXPECT_TRUE(Passive->CanBeActivated(Hero, nullptr, Outcome, Mask));
    EXPECT_EQ(Outcome, EAbilityActivationOutcome::None);
    EXPECT_EQ(Mask, EAbilityCostOutcomeMask::None);
    EXPECT_EQ(Passive->GetCostInChargeSlots(Hero, nullptr, 1), 0);
    EXPECT_TRUE(Passive->IsAbilityPassive());
    EXPECT_FALSE(Passive->CanBindToQuickslot());
}

TEST_F(PassiveFocusAbilityTest, ThePreviewIsTheFirstEffectThatDealsDamageMeasuredWithItsOwnMultiplier)
{
    auto Entry = [](UClass* Effect, float Multiplier) {
        FFocusAbilityGameplayEffect Made;
        Made.GameplayEffect = Effect;
        Made.AbilityBaseDamageMultiplierOverride = Multiplier;
        return Made;
    };
    UMeasuredPassive* Passive = Designer<UMeasuredPassive>();
    Passive->Damage = {{UPassiveWeakEffect::StaticClass(), 10.0f}, {UPassiveStrongEffect::StaticClass(), 40.0f}};
    // Level 2 reads index 1. Index 0 stays without effects and serves the level 1 check below.
    Passive->Levels.resize(2);
    // No class, a multiplier of 0 (measures 0), the first that deals damage, one that would add more.
    Passive->Levels[1].FocusAbilityGameplayEffects = {Entry(nullptr, 1.0f), Entry(UPassiveStrongEffect::StaticClass(), 0.0f),
                                                      Entry(UPassiveWeakEffect::StaticClass(), 0.5f), Entry(UPassiveStrongEffect::StaticClass(), 1.0f)};

    ACombatTestPawn* Target = SpawnNpc(FVector(200.0, 0.0, 0.0)).Pawn;
    // The weak effect gives 10 x 0.5 = 5. The strong one after it would give 40, but the search
    // has already stopped.
    EXPECT_FLOAT_EQ(Passive->GetCalculatedIncomingDamageOffline(Target->AbilitySystem, Hero, 2, false), 5.0f);
    // The entry without a class is skipped before any measuring, and the last entry is not
    // reached.
    EXPECT_THAT(Passive->Measured, testing::ElementsAre(UPassiveStrongEffect::StaticClass(), UPassiveWeakEffect::StaticClass()));
    EXPECT_EQ(Passive->GetCalculatedIncomingDamageOffline(nullptr, Hero, 2, false), 0.0f);
    EXPECT_EQ(Passive->GetCalculatedIncomingDamageOffline(Target->AbilitySystem, Hero, 1, false), 0.0f) << "a level without effects";
    // The qualified call bypasses the override above and checks that the base measurement answers
    // 0 for a missing effect class.
    EXPECT_EQ(Passive->UPassiveFocusAbilityBase::GetCalculatedIncomingDamageOfflineForEffect(Target->AbilitySystem, Hero, nullptr, 1.0f, false), 0.0f);
}
} // namespace
