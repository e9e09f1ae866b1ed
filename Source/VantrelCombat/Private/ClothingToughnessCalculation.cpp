/*
 * Works out the share of damage that the first player's clothing takes away, as a fraction where
 * 0.25 stands for 25 percent. The inputs are attributes of the player's ability system: toughness
 * is raised to an exponent, scaled by a coefficient and added to a flat part, and the settings can
 * cap the sum.
 */
#include "ClothingToughnessCalculation.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CharacterBaseAttributeSet.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"
#include "VantrelStatsSettings.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UClothingToughnessCalculation, "VantrelCombat")

float UClothingToughnessCalculation::CalculateClothingDamageReduction(const UObject* ContextObject) const
{
    const APawn* Player = UGameplayStatics::GetPlayerPawn(ContextObject, 0);
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Player);
    if (!AbilitySystem)
    {
        return 0.0f;
    }
    // An attribute whose set the component lacks reads 0.
    auto Read = [AbilitySystem](const FGameplayAttribute& Attribute) {
        return AbilitySystem->HasAttributeSetForAttribute(Attribute) ? AbilitySystem->GetNumericAttribute(Attribute) : 0.0f;
    };
    using Set = UCharacterBaseAttributeSet;
    const float Toughness = Read(Set::GetClothingToughnessAttribute());
    const float Flat = Read(Set::GetPhysicalDamageReductionPercentageAttribute());
    // New game plus swaps the coefficient and the exponent together; toughness and the flat part
    // are read from the same attributes in both cases.
    const bool bNewGamePlus = VantrelStatsCalc::IsNewGamePlus(Player);
    const float Coefficient = Read(bNewGamePlus ? Set::GetClothingToughnessDamageReductionCoefficientNGPAttribute()
                                                : Set::GetClothingToughnessDamageReductionCoefficientAttribute());
    const float Quadratic = Read(bNewGamePlus ? Set::GetClothingToughnessDamageReductionQuadraticNGPAttribute()
                                              : Set::GetClothingToughnessDamageReductionQuadraticAttribute());
    float Power = std::pow(Toughness, Quadratic);
    // A negative toughness with a fractional exponent gives NaN, and zero with a negative exponent
    // gives infinity. Either would spoil the sum, so the toughness part becomes 0 and Flat
    // remains.
    if (!std::isfinite(Power))
    {
        Power = 0.0f;
    }
    float Reduction = Power * Coefficient + Flat;
    const UVantrelStatsSettings* Settings = GetDefault<UVantrelStatsSettings>();
    if (Settings->bEnablePhysicalDamageReductionLimit)
    {
        // The limit is stored in percent, the reduction as a fraction. Toughness 100, Quadratic
        // 0.5, Coefficient 0.02 and Flat 0.1 give 10 * 0.02 + 0.1 = 0.3, which a limit of 25 cuts
        // to 0.25.
        Reduction = std::min(Reduction, Settings->PhysicalDamageReductionLimit * 0.01f);
    }
    return Reduction;
}
