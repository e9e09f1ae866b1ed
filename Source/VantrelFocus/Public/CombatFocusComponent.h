#pragma once
// The player's focus abilities in combat. Declared for the player character; the abilities come with focus.
#include "Framework/ActorComponent.h"

class UCombatFocusComponent : public UActorComponent
{
    QS_CLASS(UCombatFocusComponent, UActorComponent)
public:
    // While set, toggling focus mode cannot open it; the blood drink sets it while the player drinks.
    bool IsBlockedByAbility() const { return bBlockedByAbility; }
    void SetBlockedByAbility(bool bBlocked) { bBlockedByAbility = bBlocked; }

private:
    bool bBlockedByAbility = false;
};
