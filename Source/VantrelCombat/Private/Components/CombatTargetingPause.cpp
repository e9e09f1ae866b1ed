/*
 * Holds the targeting origin still during a pause and then blends it back to the owner. Freeze
 * keeps the origin and its offset to the target, so the frozen point moves along with the target.
 * OriginAt advances the blend by the time since its previous call.
 */
#include "Components/CombatTargetingPause.h"

void FCombatTargetingPause::Freeze(const FVector& Origin, const std::optional<FVector>& TargetLocation, const FAlphaBlendArgs& Blend)
{
    bTargetingPaused = true;
    if (TargetLocation)
    {
        TargetingOffsetToTarget = Origin - *TargetLocation;
    }
    TargetingFrozenPoint = Origin;
    TargetingBlend = FAlphaBlend(Blend.BlendTime);
    TargetingBlend.SetBlendOption(Blend.BlendOption);
    TargetingBlend.SetValueRange(0.0f, 1.0f);
    TargetingBlend.Reset();
}

FVector FCombatTargetingPause::OriginAt(const std::optional<FVector>& OwnerLocation, double Now, const std::optional<FVector>& TargetLocation)
{
    if (OwnerLocation)
    {
        TargetingOrigin = *OwnerLocation;
    }
    if (TargetingBlend.IsComplete())
    {
        return TargetingOrigin;
    }
    if (!bTargetingPaused && Now - TargetingUnpausedTime > 0.0)
    {
        TargetingBlend.Update(float(Now - TargetingUnpausedTime));
    }
    // Stamped during the pause too, so the first step after it does not count the whole pause as
    // blend time.
    TargetingUnpausedTime = Now;
    if (TargetingBlend.IsComplete())
    {
        return TargetingOrigin;
    }
    // Paused, the blend stays at its start, so the aim stays frozen; it reaches the fighter exactly when the blend
    // completes.
    const FVector Frozen = TargetLocation ? *TargetLocation + TargetingOffsetToTarget : TargetingFrozenPoint;
    return FMath::Lerp(Frozen, TargetingOrigin, double(TargetingBlend.GetBlendedValue()));
}
