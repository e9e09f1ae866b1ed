/*
 * Computes the cost of a dodge: zero without the vampire tag, otherwise the inherited ability cost
 * scaled by the combat component.
 */
#include "Cues/MMC_DodgeBloodCost.h"
#include "Components/CombatComponentBase.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "VantrelPlayerTags.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMMC_DodgeBloodCost, "VantrelCombat")

float UMMC_DodgeBloodCost::CalculateBaseMagnitude(const FGameplayEffectSpec& Spec) const
{
    // The tags are those captured in the spec, not the source's present ones.
    if (!TAG_Player_IsVampire.GetTag().IsValid() || !Spec.CapturedSourceTags.HasTag(TAG_Player_IsVampire))
    {
        return 0.0f;
    }
    const float Base = UMMC_VampireAbilityCost::CalculateBaseMagnitude(Spec);
    const AActor* Instigator = Spec.GetContext().GetInstigator();
    const auto* Getter = Cast<ICombatComponentGetterInterface>(Instigator);
    const UCombatComponentBase* Combat = Getter ? Getter->GetCombatComponent() : nullptr;
    // Covers instigators that do not provide the component through the getter interface.
    if (!Combat && Instigator)
    {
        Combat = Instigator->FindComponentByClass<UCombatComponentBase>();
    }
    // A base of 10 with a factor of 0.5 costs 5; without a component the base applies unscaled.
    return Combat ? Base * Combat->GetDodgeBloodCost() : Base;
}
