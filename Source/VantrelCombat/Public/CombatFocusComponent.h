#pragma once
// The player's focus abilities in combat. Declared with what the player's combat and the blood drink use of it; the
// planning, focus mode and the loadout's wiring come with focus.
#include "Framework/ActorComponent.h"
#include "Core/CoreTypes.h"

#include <map>
#include <set>

class UFocusAbilityBase;
enum class EFocusAbilityType : uint8;

class UCombatFocusComponent : public UActorComponent
{
    QS_CLASS(UCombatFocusComponent, UActorComponent)
public:
    // While set, toggling focus mode cannot open it; the blood drink sets it while the player drinks.
    bool IsBlockedByAbility() const { return bBlockedByAbility; }
    void SetBlockedByAbility(bool bBlocked) { bBlockedByAbility = bBlocked; }
    // Set while the player plans or executes focus abilities; the player cannot be targeted meanwhile.
    bool IsInUse() const { return bInUse; }
    void SetInUse(bool bInInUse) { bInUse = bInInUse; }

    // Shortens the running cooldowns of the loadout's abilities of each listed kind by that fraction of their
    // duration (0.25: a quarter of the cooldown); kinds not listed keep theirs.
    void ReduceCooldownsByTypeFraction(const std::map<EFocusAbilityType, float>& FractionByType);
    // Ends every running cooldown of the loadout.
    void ResetCooldowns();

    // The focus abilities the owner's ability system holds.
    std::set<UFocusAbilityBase*> FocusAbilityLoadout;

private:
    bool bBlockedByAbility = false;
    bool bInUse = false;
};
