#pragma once
// The combat windows that notify states on the fighter's montages open and close, as a plain record: which are
// open now, and the notify data the attack, combo and pending combo windows carry. The combat component opens and
// closes them as notifies begin and end (and closes them all when an action is reset); the record never calls back
// into the component. Game thread.
#include "Animation/AnimNotify_CombatNotifyState.h"

struct FCombatWindows
{
    // The data of the open (or last) attack hit window, of the combo window a notify offered, and of the combo
    // window taken up.
    FCombatNotifyData AttackHitNotifyData;
    FCombatNotifyData PendingComboNotifyData;
    FCombatNotifyData ActiveComboNotifyData;
    // The attack's hit window is open (the weapon's hit collider is on).
    bool bAttackHitWindowOpen = false;
    // The open hit window is an active ability's (its reached actors start afresh).
    bool bHitWindowFromActiveAbility = false;
    bool bAttackLandedHit = false;
    bool bAllowBlendOut = false;
    // Others may not aim at the fighter.
    bool bUntargetable = false;
    // Guards taken up in the window parry automatically; it opened at AutoParryWindowStartTime (world seconds).
    bool bAutoParryWindow = false;
    bool bAllowMovement = false;
    bool bLeftPoseWindow = false;
    double AutoParryWindowStartTime = 0.0;
    // The targets were warned of the attack; the warning ends with the hit window.
    bool bAttackWarningActive = false;
    // An invincibility notify holds "Effect.Invincibility" on the owner.
    bool bInvincibleFromNotify = false;
    bool bComboWindowOpen = false;
};
