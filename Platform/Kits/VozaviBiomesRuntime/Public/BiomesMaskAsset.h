#pragma once
// One painted mask of the biomes kit (a forest, a marsh): how strongly it covers each place of the landscape, read
// through the mask world subsystem.
#include "Core/Math.h"
#include "Object/Object.h"

#include <optional>
#include <vector>

// A painted patch: the strength over a rectangle of the ground (world X and Y between Min and Max; Z counts for
// nothing), fading linearly to 0 over Falloff beyond its edges.
struct FBiomesMaskPatch
{
    QS_STRUCT(FBiomesMaskPatch)
    FVector Min;
    FVector Max;
    float Strength = 1.0f;
    float Falloff = 0.0f;
};

class UBiomesMaskAsset : public UObject
{
    QS_CLASS(UBiomesMaskAsset, UObject)
public:
    // What content paints; where patches overlap the strongest holds, and between them the mask is 0.
    std::vector<FBiomesMaskPatch> PaintedPatches;
    // The painted strength at the location: none without patches, else 0 to 1 (patch strengths are clamped).
    std::optional<float> SamplePainted(const FVector& Location) const;
};
