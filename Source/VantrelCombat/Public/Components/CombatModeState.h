#pragma once
// The fighter's combat mode and its life in combat, as a plain record: the weapon animation type it fights with, a
// forced fist fight, a wish to block, combat blocked from outside, and the death handled once. The combat component
// sets them; the record never calls back into it. Game thread.
#include "VantrelCombatTypes.h"

struct FCombatModeState
{
    EWeaponAnimationType CurrentWeaponAnimationType = EWeaponAnimationType::FistFightMode;
    bool bForcedFistfight = false;
    // The owner wants to hold its guard (the player's input, the NPC's defence).
    bool bWantsToBlock = false;
    // Combat is blocked from outside; the component stays inactive until unblocked.
    bool bCombatBlocked = false;
    // Begin play found no controller: the fighter does without what the controller gives.
    bool bMissingController = false;
    // The tick turns itself off at its next run.
    bool bDisableTickRequested = false;
    // The death was handled (once per death) and happens without a death montage.
    bool bDeathHandled = false;
    bool bDieWithoutMontage = false;
};
