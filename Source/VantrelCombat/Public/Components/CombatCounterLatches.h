#pragma once
// What a defence or a stun leaves for the fighter's next move, as a plain record: the counter attack a defence
// allows, the riposte after an attack-parry, and the kind of stun being played. The combat component sets and
// takes these latches; the record never calls back into it. Game thread.
#include "VantrelCombatTypes.h"

struct FCombatCounterLatches
{
    // The kind of defence after which a counter attack may follow (a byte, as the enum is).
    ECounterAttackType PendingCounterKind = ECounterAttackType::None;
    // The defender foresaw the attack (a mashed direction): the counter after its parry or dodge is of the kind
    // NoEscape (2). Cleared by the counter attack.
    bool bNoEscapeCounter = false;
    // Set when the owner's attack was attack-parried: its riposte may follow the stun.
    bool bParryStunLatch = false;
    // An attack-parry is armed: reactions stay off while it lasts, as during the owner's own attack.
    bool bAttackParryArmed = false;
    // The owner answered an attack with an attack-parry; cleared when it leaves the parry recovery or hit stun.
    bool bRespondedWithAttackParry = false;
    // The stun being played; a custom stun plays its own recovery montage.
    EStunType PendingStunKind = EStunType::Stun;

    // The counter attack is taken or given up: none is owed, of no kind.
    void ClearCounter()
    {
        PendingCounterKind = ECounterAttackType::None;
        bNoEscapeCounter = false;
    }
};
