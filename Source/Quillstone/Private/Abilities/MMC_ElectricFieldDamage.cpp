/*
 * Scales the maximum computed by the parent class by the electric-field multiplier of the current
 * action difficulty, which it reaches from the spec's instigator through that actor's world and
 * combat subsystem. A missing link anywhere on that path leads to the default multiplier, not to
 * zero.
 */
#include "MMC_ElectricFieldDamage.h"
#include "DifficultyConfig.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Subsystems/CombatSubsystem.h"

QS_IMPLEMENT_CLASS(UMMC_ElectricFieldDamage, "Quillstone")

float UMMC_ElectricFieldDamage::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    const float Pool = UMMC_MaxHealth::CalculateBaseMagnitude(Spec);
    const AActor* Instigator = VantrelStatsCalc::GetInstigator(Spec);
    const UWorld* World = Instigator ? Instigator->GetWorld() : nullptr;
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    const FVantrelActionDifficulty* Difficulty = Combat ? Combat->GetCurrentActionDifficulty() : nullptr;
    // A difficulty without an entry takes the entry's default share.
    return (Difficulty ? Difficulty->ElectricFieldDamageMultiplier : FVantrelActionDifficulty().ElectricFieldDamageMultiplier) * Pool;
}
