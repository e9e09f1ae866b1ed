// The blood cost of a vampire's dodge.
#include "CueTestFixture.h"
#include "Cues/MMC_DodgeBloodCost.h"
#include "CharacterBaseAttributeSet.h"
#include "VantrelPlayerTags.h"
#include "Abilities/GameplayEffect.h"

#include <gtest/gtest.h>

namespace
{
class DodgeBloodCostTest : public CueWorldTest
{
};
} // namespace

TEST_F(DodgeBloodCostTest, AVampiresDodgeCostsTheAbilityCostTimesItsCombatModesDodgeCostAndNothingForAnyoneElse)
{
    ACueTestCharacter* Dodger = SpawnCreature(FName("Human"));
    Dodger->Combat->DodgeBloodCost = 4.0f;
    // With this multiplier the base cost is 2.5, and the dodge cost of 4 raises it to 2.5 * 4 =
    // 10.
    Dodger->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetVampireAbilityCostMultiplierAttribute(), 2.5f);
    // The cost as a modifier, so that a spec captures what the calculation reads.
    auto* Effect = NewObject<UGameplayEffect>(World());
    FGameplayModifierInfo Modifier;
    Modifier.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
    Modifier.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude = UMMC_DodgeBloodCost::StaticClass();
    Effect->Modifiers.push_back(Modifier);
    // The class defaults are enough here, because the test hands them a spec directly and does not
    // apply the effect.
    const UMMC_DodgeBloodCost* Cost = GetDefault<UMMC_DodgeBloodCost>();
    const UMMC_VampireAbilityCost* Base = GetDefault<UMMC_VampireAbilityCost>();
    ACueTestProp* Statue = World()->SpawnActor<ACueTestProp>();
    // The prop's constructor adds no attribute set, so the multiplier has no home until this line.
    // Giving it the dodger's 2.5 leaves the missing combat component as the difference that
    // counts.
    Statue->AbilitySystem->AddAttributeSetSubobject(NewObject<UCharacterBaseAttributeSet>(Statue));
    Statue->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetVampireAbilityCostMultiplierAttribute(), 2.5f);
    struct FCase
    {
        const char* Name;
        bool bVampire;
        AActor* Instigator;
        float Factor; // of the base cost
    };
    // The expected dodge costs are 10, 2.5, 0 and 0, in the order of the rows.
    const FCase Cases[] = {
        {"vampire with a combat component", true, Dodger, 4.0f},
        {"vampire whose instigator has no combat component", true, Statue, 1.0f},
        {"vampire without instigator", true, nullptr, 1.0f},
        {"no vampire", false, Dodger, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        FGameplayEffectContextHandle Context = Dodger->AbilitySystem->MakeEffectContext();
        // Overrides the instigator for this case; null leaves the context without one.
        Context.AddInstigator(Case.Instigator, Case.Instigator);
        FGameplayEffectSpec Spec(Effect, Context);
        if (Case.bVampire)
        {
            // The tag goes on this spec and not on the dodger's ability system, so it cannot leak
            // into the next case.
            Spec.CapturedSourceTags.AddTag(TAG_Player_IsVampire);
        }
        const float BaseCost = Base->CalculateBaseMagnitude(Spec);
        // The base cost comes from the instigator's multiplier and ignores the vampire tag: the
        // last row still has a base of 2.5, and its factor of 0 makes the dodge free. Without an
        // instigator the base is 0.
        EXPECT_FLOAT_EQ(BaseCost, Case.Instigator ? 2.5f : 0.0f) << Case.Name;
        const float Expected = BaseCost * Case.Factor;
        EXPECT_FLOAT_EQ(Cost->CalculateBaseMagnitude(Spec), Expected) << Case.Name;
    }
}
