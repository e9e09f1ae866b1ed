#include "CombatFocusComponent.h"
#include "FocusAbilityBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCombatFocusComponent, "VantrelCombat")

void UCombatFocusComponent::ReduceCooldownsByTypeFraction(const std::map<EFocusAbilityType, float>& FractionByType)
{
    for (const UFocusAbilityBase* Ability : FocusAbilityLoadout)
    {
        const auto Found = Ability ? FractionByType.find(Ability->GetFocusAbilityType()) : FractionByType.end();
        if (Found != FractionByType.end())
        {
            Ability->ReduceCooldown(GetOwner(), Found->second, true);
        }
    }
}

void UCombatFocusComponent::ResetCooldowns()
{
    for (const UFocusAbilityBase* Ability : FocusAbilityLoadout)
    {
        if (Ability)
        {
            Ability->RemoveCooldown(GetOwner());
        }
    }
}
