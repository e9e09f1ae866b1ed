#pragma once
// For one surface material, the late-reverb buses the acoustics choose by the distance of the hits around the
// player, indoors and outdoors.
#include "Content/DataAsset.h"
#include "Object/ObjectMacros.h"

#include <vector>

class UAkAuxBus;
class UPhysicalMaterial;

struct FLateReverbEntry
{
    QS_STRUCT(FLateReverbEntry)
    // The largest hit distance (cm) the entry covers.
    float MaxDistance = 0.0f;
    // While the player is indoors (outdoor value 0.08 or less).
    UAkAuxBus* IndoorReverbBus = nullptr;
    UAkAuxBus* OutdoorReverbBus = nullptr;
};

class UAutoReverbMaterialPreset : public UPrimaryDataAsset
{
    QS_CLASS(UAutoReverbMaterialPreset, UPrimaryDataAsset)
public:
    // Ordered by distance.
    std::vector<FLateReverbEntry> LateReverbs;
};

// A surface material and the preset the acoustics use for it.
struct FAutoReverbMapping
{
    QS_STRUCT(FAutoReverbMapping)
    UPhysicalMaterial* PhysicalMaterial = nullptr;
    UAutoReverbMaterialPreset* AutoReverbPreset = nullptr;
};
