#pragma once
// Where other fighters aim at this one while a window pauses the targeting, as a plain record: the point the aim
// froze at (kept beside a moving target), and the blend that brings the aim back to the fighter once the pause ends.
// The combat component owns one and hands it the locations and the world's time; the record never calls back into
// the component. Game thread.
#include "Core/AlphaBlend.h"
#include "Core/Math.h"

#include <optional>

struct FCombatTargetingPause
{
    bool bTargetingPaused = false;
    FVector TargetingFrozenPoint;
    // The frozen point's offset from the attack target, when the pause began with one.
    FVector TargetingOffsetToTarget;
    // The fighter's last location while alive.
    FVector TargetingOrigin;
    FAlphaBlend TargetingBlend;
    // World seconds up to which the blend has run.
    double TargetingUnpausedTime = 0.0;

    // No pause has run: the aim follows the fighter.
    FCombatTargetingPause() { TargetingBlend.SetAlpha(1.0f); }

    // The pause begins with the aim at Origin, beside the attack target at TargetLocation when there is one; the way
    // back will blend as Blend says.
    void Freeze(const FVector& Origin, const std::optional<FVector>& TargetLocation, const FAlphaBlendArgs& Blend);
    // The pause ends at world time Now; the way back starts.
    void Resume(double Now)
    {
        bTargetingPaused = false;
        TargetingUnpausedTime = Now;
    }
    // The aim at world time Now: the fighter's location (OwnerLocation, none when dead) once no blend runs; during
    // one, between the frozen point (beside the target at TargetLocation, when given) and the fighter, by how far the
    // blend has run (it stands still while paused).
    FVector OriginAt(const std::optional<FVector>& OwnerLocation, double Now, const std::optional<FVector>& TargetLocation);
};
