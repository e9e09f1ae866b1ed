// The input locks that recent moments put on the states a fighter may enter, on the record alone.
#include "Components/CombatActivityTimes.h"

#include <gtest/gtest.h>

// Asks a plain record of moments whether a state is locked at a given time, with no world or
// fighter involved. Each case fills in the times it needs, leaves the rest at their defaults and
// passes the same lock lengths, so a result depends on the state, the time and whether a player
// asks.
TEST(CombatActivityTimes, EachMomentLocksItsStatesUntilItsLockRunsOut)
{
    const FCombatInputLocks Locks{.AfterHitReaction = 0.6f, .DashAfterHitReaction = 0.2f, .DashAfterDodge = 0.5f, .BlockAfterBlockReaction = 0.5f};
    struct FCase
    {
        const char* Name;
        FCombatActivityTimes Times;
        ECombatState State;
        double Now;
        bool bPlayer;
        bool bLocked;
    };
    // The open-end case adds 10.0f + 0.6f in float and widens the sum, because that is not the
    // same number as the double 10.6. The two dash cases at 10.1 differ only in bPlayer: the 0.2
    // lock after a hit holds the player and not the NPC.
    const FCase Cases[] = {
        {"never anything", {}, ECombatState::Blocking, 0.0, true, false},
        {"startup within the hit lock", {.LastHitReactionTime = 10.0f}, ECombatState::Startup, 10.5, false, true},
        {"casting within the hit lock", {.LastHitReactionTime = 10.0f}, ECombatState::AbilityCasting, 10.5, false, true},
        {"the hit lock's end is open", {.LastHitReactionTime = 10.0f}, ECombatState::Startup, double(10.0f + 0.6f), false, false},
        {"a hit keeps no one from idling", {.LastHitReactionTime = 10.0f}, ECombatState::Idle, 10.1, false, false},
        {"a player's dash after a hit", {.LastHitReactionTime = 10.0f}, ECombatState::Dashing, 10.1, true, true},
        {"an NPC's dash after a hit", {.LastHitReactionTime = 10.0f}, ECombatState::Dashing, 10.1, false, false},
        {"a dash after a dodge", {.LastDodgeTime = 10.0f}, ECombatState::Dashing, 10.4, false, true},
        {"a dash once the dodge lock ran out", {.LastDodgeTime = 10.0f}, ECombatState::Dashing, 10.6, true, false},
        {"a block after a block reaction", {.LastBlockReactionTime = 10.0f}, ECombatState::Blocking, 10.4, false, true},
        {"a block reaction keeps no attack", {.LastBlockReactionTime = 10.0f}, ECombatState::Startup, 10.4, false, false},
        {"defence and landed hits lock nothing", {.LastDefenseTime = 10.0f, .LastHitTime = 10.0f}, ECombatState::Blocking, 10.0, true, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Case.Times.IsStateLocked(Case.State, Case.Now, Locks, Case.bPlayer), Case.bLocked) << Case.Name;
    }
    // Now equals the moment of the hit, where a lock of any positive length would still hold.
    EXPECT_FALSE(FCombatActivityTimes{.LastHitReactionTime = 10.0f}.IsStateLocked(ECombatState::Startup, 10.0, FCombatInputLocks::From(nullptr), false))
        << "no configuration, no lock";
}
