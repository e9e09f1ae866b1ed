#pragma once
// When the fighter last reacted, defended, dodged and struck, as a plain record, and the input locks those moments
// put on the states a fighter may enter. The combat component owns one and stamps it with the world's time; the
// record never calls back into the component. Game thread.
#include "VantrelCombatTypes.h"

class UCombatConfig;

// The seconds each moment keeps a state shut; none without a configuration.
struct FCombatInputLocks
{
    // After a hit reaction: Startup, Blocking and AbilityCasting.
    float AfterHitReaction = 0.0f;
    // After a hit reaction, for a player-controlled fighter: Dashing.
    float DashAfterHitReaction = 0.0f;
    // After a dodge: Dashing.
    float DashAfterDodge = 0.0f;
    // After a block reaction: Blocking.
    float BlockAfterBlockReaction = 0.0f;

    static FCombatInputLocks From(const UCombatConfig* Config);
};

struct FCombatActivityTimes
{
    // World seconds of the last hit reaction, block reaction, defence, dodge and landed hit; -1000 for never.
    float LastHitReactionTime = -1000.0f;
    float LastBlockReactionTime = -1000.0f;
    float LastDefenseTime = -1000.0f;
    float LastDodgeTime = -1000.0f;
    float LastHitTime = -1000.0f;
    // World seconds of the last combat activity (creatures flee a player whose activity is recent).
    float LastCombatActivityTime = -1000.0f;

    // Whether a recent moment keeps State shut at world time Now (each lock runs up to, not including, its end).
    bool IsStateLocked(ECombatState State, double Now, const FCombatInputLocks& Locks, bool bPlayerControlled) const;
};
