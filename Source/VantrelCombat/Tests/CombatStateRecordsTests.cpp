// The combat component's plain state records alone: what a fighter starts with before anything happens to it (each
// value the game reads before it first writes it), and the lock-on following's paused count.
#include "Components/CombatAttackExecution.h"
#include "Components/CombatBodyEffects.h"
#include "Components/CombatCounterLatches.h"
#include "Components/CombatDefenceMemory.h"
#include "Components/CombatModeState.h"
#include "Components/CombatMontageWatch.h"
#include "Components/CombatTicketState.h"
#include "Components/CombatWeaponState.h"
#include "Components/CombatWindows.h"

#include <gtest/gtest.h>

// Default-constructs each record and compares its members with the values that mean "nothing yet",
// so a changed initializer shows up here before it alters a fighter's first frame. The records are
// const and need no component or world. The second test drives the one record method used here, a
// pause count that overlapping begins and ends share.
TEST(CombatStateRecords, AFreshFighterHasNothingPendingNothingOpenAndTheDefaultsTheGameReadsFirst)
{
    const FCombatWindows Windows;
    // The flags are joined into one condition, so a failure says that some window starts open, not
    // which one.
    EXPECT_FALSE(Windows.bAttackHitWindowOpen || Windows.bComboWindowOpen || Windows.bAutoParryWindow || Windows.bAllowMovement ||
                 Windows.bUntargetable || Windows.bInvincibleFromNotify || Windows.bAttackWarningActive || Windows.bLeftPoseWindow);

    const FCombatCounterLatches Latches;
    EXPECT_EQ(Latches.PendingCounterKind, ECounterAttackType::None) << "no counter attack is owed";
    EXPECT_EQ(Latches.PendingStunKind, EStunType::Stun) << "a stun without a kind is a plain one";
    EXPECT_FALSE(Latches.bNoEscapeCounter || Latches.bParryStunLatch || Latches.bRespondedWithAttackParry);

    const FCombatAttackExecution Attack;
    // World time starts at 0, so -1 cannot be mistaken for the time of a real hit.
    EXPECT_EQ(Attack.ExpectedHitTime, -1.0f) << "no hit is expected";
    EXPECT_EQ(Attack.CurrentAttackTarget, nullptr);

    const FCombatMontageWatch Watch;
    EXPECT_EQ(Watch.LinkedAnimLayerHandle, -1) << "no layer is linked";
    EXPECT_FALSE(Watch.bCurrentMontageBroken || Watch.bListeningForMontageBreak || Watch.bMontageDelegatesBound);

    const FCombatBodyEffects Body;
    EXPECT_TRUE(Body.bFollowPlayerCamera) << "a fighter keeps to the player's camera until told otherwise";
    EXPECT_EQ(Body.CollisionSuspensionCount, 0);

    const FCombatModeState Mode;
    EXPECT_EQ(Mode.CurrentWeaponAnimationType, EWeaponAnimationType::FistFightMode) << "a fighter without a weapon fights with its fists";
    EXPECT_FALSE(Mode.bCombatBlocked || Mode.bForcedFistfight || Mode.bWantsToBlock || Mode.bDeathHandled);

    const FCombatTicketState Tickets;
    EXPECT_FALSE(Tickets.CurrentAttacker.IsValid());
    EXPECT_TRUE(Tickets.IncomingAttackQueue.empty());

    const FCombatWeaponState Weapons;
    EXPECT_TRUE(Weapons.SpawnedWeapons.empty());
    // The empty value is 0 for this handle but -1 for the anim layer handle above, so the two
    // checks cannot be swapped.
    EXPECT_EQ(Weapons.WeaponLoadHandle, 0) << "no load in flight";

    const FCombatDefenceMemory Memory;
    EXPECT_EQ(Memory.HitDirection, EWeaponSwingDirection::None);
}

TEST(CombatBodyEffects, LockFollowingPausesBalanceAndAnEndWithoutItsBeginOwesNothing)
{
    FCombatBodyEffects Body;
    // The count must stop at 0. If this end took it to -1, the two begins and one end below would
    // leave it at 0, and following would resume while one pause is still open.
    Body.PauseLockFollowing(false);
    EXPECT_FALSE(Body.IsLockFollowingPaused()) << "an end before any begin";
    Body.PauseLockFollowing(true);
    Body.PauseLockFollowing(true);
    Body.PauseLockFollowing(false);
    EXPECT_TRUE(Body.IsLockFollowingPaused()) << "one of two overlapping pauses still holds";
    Body.PauseLockFollowing(false);
    EXPECT_FALSE(Body.IsLockFollowingPaused());
}
