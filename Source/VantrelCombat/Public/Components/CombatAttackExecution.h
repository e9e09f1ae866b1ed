#pragma once
// The attack being carried out, as a plain record: when it started, when its hit window is expected, whom it aims
// at, and the turn towards that target while the action montage blends in. The combat component fills it as an
// attack is performed; the record never calls back into it. Game thread.
#include "Core/Math.h"

class UCombatComponentBase;

struct FCombatAttackExecution
{
    // When the attack started and when its hit window is expected (world seconds, -1 unknown).
    float AttackPerformedTime = 0.0f;
    float ExpectedHitTime = -1.0f;
    // The NPC's dash task is running (set by that task).
    bool bDashAttackInProgress = false;
    UCombatComponentBase* CurrentAttackTarget = nullptr;
    // The owner turns from the start rotation towards the target rotation while the action montage blends in,
    // then snaps there once.
    FRotator AttackStartRotation;
    FRotator AttackTargetRotation;
    bool bRotateToAttackTarget = false;
};
