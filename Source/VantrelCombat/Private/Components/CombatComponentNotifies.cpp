// The combat component's operations that the animation notifies drive. Neutral until the notifies' own work lands
// beside them.
#include "Components/CombatComponentBase.h"

void UCombatComponentBase::SetCharacterInvisibility(bool bInvisible, bool bPassThrowPawns)
{
    (void)bInvisible;
    (void)bPassThrowPawns;
}

void UCombatComponentBase::SetPassThroughPawns(bool bPass) { (void)bPass; }
