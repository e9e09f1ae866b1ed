#pragma once
// A focus ability of the open world: without level definitions it describes itself by its own text. Its
// subclasses (drinking blood, speaking with the dead, ...) give their kind.
#include "FocusAbilityBase.h"

class UOpenWorldFocusAbility : public UFocusAbilityBase
{
    QS_CLASS(UOpenWorldFocusAbility, UFocusAbilityBase)
public:
    // The level's description while there are levels, else AbilityDescription.
    FText GetFunctionalDescription(const AActor* AbilityOwner, int32 Level) const override;

    FText AbilityDescription;
};
