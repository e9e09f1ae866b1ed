#pragma once
// What combat windows do to the fighter's body and to those who follow it, as a plain record: the character hidden
// and passing through pawns, the pawn collision suspended, the lock-on following paused and the following of the
// player camera. The combat component applies them to the owner; the record counts and never calls back into it.
// Game thread.
#include "Object/WeakObjectPtr.h"

#include <vector>

class UMeshComponent;

struct FCombatBodyEffects
{
    // The character is hidden (its meshes in MeshesHidden, shown again when it ends).
    bool bCharacterInvisible = false;
    std::vector<TWeakObjectPtr<UMeshComponent>> MeshesHidden;
    // The invisibility holds its count of "Effect.Invincibility"; only that count is taken back (others may set
    // bCharacterInvisible directly, and effects hold counts of the same tag).
    bool bInvisibilityTagHeld = false;
    bool bPassingThroughPawns = false;
    // Raised while pawn collision between characters is suspended (a finisher, a pass-through window), lowered at
    // their end; distance capsules are off while it is positive.
    int32 CollisionSuspensionCount = 0;
    // Pauses of the lock-on following asked and not yet ended.
    int32 LockTargetFollowingPauses = 0;
    // The fighter keeps to the player's camera unless told otherwise (a dash stops it for its warp).
    bool bFollowPlayerCamera = true;

    // A pause of the lock-on following asked (true) or ended (false): overlapping windows balance, and an end without
    // its begin (a window reset in between) leaves no pause owed.
    void PauseLockFollowing(bool bPaused) { LockTargetFollowingPauses = bPaused ? LockTargetFollowingPauses + 1 : (LockTargetFollowingPauses > 0 ? LockTargetFollowingPauses - 1 : 0); }
    bool IsLockFollowingPaused() const { return LockTargetFollowingPauses > 0; }
    // A suspension of pawn collision ends; one ended twice leaves none owed.
    void LiftCollisionSuspension() { CollisionSuspensionCount = CollisionSuspensionCount > 0 ? CollisionSuspensionCount - 1 : 0; }
};
