/*
 * Picks a stamina effect spec: restore for a negative share, otherwise damage, by omniblock or
 * not.
 */
#include "Components/CombatEffects.h"

const FGameplayEffectSpecHandle& FCombatOutgoingSpecs::StaminaSpecFor(float StaminaShare, bool bAnsweredByOmniblock) const
{
    if (StaminaShare < 0.0f)
    {
        return StaminaCombatRestore;
    }
    return bAnsweredByOmniblock ? OmniblockStaminaDamage : StaminaDamage;
}
