/*
 * Checks the damage calculation of the electric field against a pawn's maximum health. The test
 * pawn carries an ability system and an attribute set; Evaluate builds an effect with one modifier
 * that names the calculation class, then asks that class for its magnitude. The combat subsystem
 * double supplies the difficulty's share of the pool.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/MMC_ElectricFieldDamage.h"
#include "CharacterBaseAttributeSet.h"
#include "DifficultyConfig.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "GameFrameworkDoubles.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
class AElectricFieldTestPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AElectricFieldTestPawn, APawn)
public:
    AElectricFieldTestPawn()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        CreateDefaultSubobject<UCharacterBaseAttributeSet>("Attributes");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(AElectricFieldTestPawn, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

class ElectricFieldDamageTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the engine fixture starts and come out after it has ended, so
        // they cover its whole life.
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    float Evaluate(AElectricFieldTestPawn& Pawn)
    {
        auto* Effect = NewObject<UGameplayEffect>(World());
        FGameplayModifierInfo Info{UCharacterBaseAttributeSet::GetDamageAttribute(), EGameplayModOp::AddBase};
        Info.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
        Info.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude = UMMC_ElectricFieldDamage::StaticClass();
        Effect->Modifiers.push_back(Info);
        FGameplayEffectSpec Spec(Effect, Pawn.AbilitySystem->MakeEffectContext());
        // The effect is never applied, so the pawn's attributes are captured by hand, as those of
        // the target.
        Spec.CaptureAttributes(Pawn.AbilitySystem, EGameplayEffectAttributeCaptureSource::Target);
        // Asking the class default object directly leaves the pawn unchanged between evaluations.
        return GetDefault<UMMC_ElectricFieldDamage>()->CalculateBaseMagnitude(Spec);
    }
};

TEST_F(ElectricFieldDamageTest, TheCurrentDifficultysShareOfThePoolOrATenth)
{
    auto* Pawn = World()->SpawnActor<AElectricFieldTestPawn>();
    Pawn->AbilitySystem->InitAbilityActorInfo(Pawn, Pawn);
    Pawn->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 500.0f);
    UTestCombat* Combat = World()->GetSubsystem<UTestCombat>();
    ASSERT_NE(Combat, nullptr);
    // With no entry the share is a tenth: 500 * 0.1 = 50.
    EXPECT_FLOAT_EQ(Evaluate(*Pawn), 50.0f) << "no entry for the difficulty";
    Combat->bHasDifficulty = true;
    Combat->ActionDifficulty.ElectricFieldDamageMultiplier = 0.25f;
    // The entry's multiplier replaces the tenth: 500 * 0.25 = 125.
    EXPECT_FLOAT_EQ(Evaluate(*Pawn), 125.0f);
}
