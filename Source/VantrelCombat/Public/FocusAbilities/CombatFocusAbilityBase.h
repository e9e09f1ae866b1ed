#pragma once
// The focus abilities of a fight: they apply their level's effects to the targets with apply-chance and
// focus-resistance rolls, damage multipliers and insta-kills, and run from the plan's target event through their
// hits to their end. The attack, vampire, spell and finisher kinds derive from it. Game thread only.
#include "FocusAbilityBase.h"

class UCombatFocusAbilityBase : public UFocusAbilityBase
{
    QS_CLASS(UCombatFocusAbilityBase, UFocusAbilityBase)
public:
    // ==== effects ====
    // ==== end effects ====

    // ==== activation ====
    // ==== end activation ====

    // --- used by notifies ---
    // A sword fight to restore after the ability (the attack kind keeps it in bRestoreSwordFightPending): the
    // restore notify reads and clears it. None by default.
    virtual bool IsRestoreSwordFightPending() const { return false; }
    virtual void ClearRestoreSwordFightPending() {}
};
