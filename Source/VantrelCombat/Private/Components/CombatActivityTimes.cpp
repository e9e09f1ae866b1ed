/*
 * Compares the times of recent hits, dodges and blocks with configured durations to tell whether a
 * combat state may not be entered yet.
 */
#include "Components/CombatActivityTimes.h"
#include "Settings/CombatConfig.h"

FCombatInputLocks FCombatInputLocks::From(const UCombatConfig* Config)
{
    if (!Config)
    {
        return {};
    }
    return {Config->TEST_HitInputLock, Config->TEST_HitDashLock, Config->TEST_DodgeInputLock, Config->TEST_HitBlockLock};
}

// A hit at 10.0 with a lock of 0.5 blocks Startup until 10.5. The hit lock on dashing binds only
// player-controlled owners.
bool FCombatActivityTimes::IsStateLocked(ECombatState State, double Now, const FCombatInputLocks& Locks, bool bPlayerControlled) const
{
    if ((State == ECombatState::Startup || State == ECombatState::Blocking || State == ECombatState::AbilityCasting) &&
        Now < LastHitReactionTime + Locks.AfterHitReaction)
    {
        return true;
    }
    if (State == ECombatState::Dashing &&
        ((bPlayerControlled && Now < LastHitReactionTime + Locks.DashAfterHitReaction) || Now < LastDodgeTime + Locks.DashAfterDodge))
    {
        return true;
    }
    return State == ECombatState::Blocking && Now < LastBlockReactionTime + Locks.BlockAfterBlockReaction;
}
