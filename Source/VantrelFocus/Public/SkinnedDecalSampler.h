#pragma once
// Places decals (blood, wounds) on a character's skin. Declared with what the characters call; the decals
// themselves come with the focus abilities. The stand-in records the spawn requests.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/ActorComponent.h"

#include <vector>

struct FSkinnedDecalRequest
{
    FVector Location;
    FRotator Rotation;
    FName BoneName;
    float Size = 0.0f;
    int32 DecalIndex = 0;
};

class USkinnedDecalSampler : public UActorComponent
{
    QS_CLASS(USkinnedDecalSampler, UActorComponent)
public:
    // Spawns nothing while off.
    bool bEnabled = false;
    // Spawns decal number DecalIndex at the world location, turned by the rotation, on the bone.
    virtual void SpawnDecal(const FVector& Location, const FRotator& Rotation, FName BoneName, float Size, int32 DecalIndex);
    // The character entered cinematic mode: its decals are placed again for the cinematic's meshes.
    virtual void RefreshForCinematicMode() { ++CinematicRefreshCount; }

    std::vector<FSkinnedDecalRequest> SpawnedDecals;
    int32 CinematicRefreshCount = 0;
};
