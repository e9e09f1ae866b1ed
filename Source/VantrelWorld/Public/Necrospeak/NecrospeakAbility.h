#pragma once
// The focus ability that starts speaking with the dead: triggered by the gameplay event "Abilities.Necrospeak",
// blocked in vampire form, usable only on a dead character whose speaking is available now.
#include "OpenWorldFocusAbility.h"

class UNecrospeakAbility : public UOpenWorldFocusAbility
{
    QS_CLASS(UNecrospeakAbility, UOpenWorldFocusAbility)
public:
    UNecrospeakAbility();

    FText AdditionalDescription;

    // NoTarget without a target or on the instigator itself; WrongEnemyType unless the target can be spoken with now;
    // otherwise the focus ability's own checks.
    bool CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& AbilityActivationOutcome,
                        EAbilityCostOutcomeMask& AbilityCostOutcomeMask) const override;
    // The player starts speaking with the character: it hears of it, and the achievement of the first speaking
    // unlocks.
    void TriggerNecrospeakStart(AActor* Character);
};
