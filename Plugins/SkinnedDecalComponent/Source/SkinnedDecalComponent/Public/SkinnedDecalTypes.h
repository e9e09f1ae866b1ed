#pragma once
// The data of skinned decals: one decal, and the persistent state of a sampler (what its save record holds).
#include "Core/Math.h"
#include "Object/Property.h"

#include <map>
#include <vector>

QS_ENUM(ESkinnedDecalBlendMode, uint8,
        Overlay,  // one dynamic instance of the overlay material on every render mesh
        Material) // a dynamic instance per material slot of every render mesh

// What the third component of a decal's Info holds.
QS_ENUM(ESkinnedDecalAdditionalData, uint8, NoAdditionalData, SpawnTime, DecalBoneID)

struct FSkinnedDecalData
{
    QS_STRUCT(FSkinnedDecalData)

    int32 Index = 0;
    // In the main mesh's reference-pose component space.
    FVector DecalLocation;
    FVector BasisX;
    FVector BasisY;
    FVector BasisZ;
    // X: size; Y: sub-image; Z: the additional value.
    FVector Info;

    bool operator==(const FSkinnedDecalData&) const = default;
};

struct FSkinnedDecalSamplerState
{
    QS_STRUCT(FSkinnedDecalSamplerState)

    // The decals recorded for saving, by slot.
    std::map<int32, FSkinnedDecalData> Decals;
    // Reference-pose location per slot; one longer than the highest slot written since the last clear.
    std::vector<FVector> DecalLocations;
    // Freed slots in the order freed (duplicates may occur).
    std::vector<int32> EmptyIndexes;
    // The last slot chosen automatically.
    int32 LastDecalIndex = -1;

    bool operator==(const FSkinnedDecalSamplerState&) const = default;
};
