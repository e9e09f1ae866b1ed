/*
 * Records decal requests instead of drawing them: SpawnDecal appends its arguments, unchanged, to
 * SpawnedDecals while bEnabled is set and otherwise drops them.
 */
#include "SkinnedDecalSampler.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USkinnedDecalSampler, "VantrelFocus", [](auto& C) { QS_PROPERTY(C, bEnabled); })

void USkinnedDecalSampler::SpawnDecal(const FVector& Location, const FRotator& Rotation, FName BoneName, float Size, int32 DecalIndex)
{
    if (bEnabled)
    {
        SpawnedDecals.push_back({Location, Rotation, BoneName, Size, DecalIndex});
    }
}
