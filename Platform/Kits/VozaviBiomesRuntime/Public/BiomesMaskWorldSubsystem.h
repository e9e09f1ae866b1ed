#pragma once
// The biomes kit's masks of a world: each mask asset sampled at a world location gives its strength there as a 16-bit
// float, or none where the mask has no painted data. The painted data come with the landscape; headless, a mask's
// data are what was given to SetMaskData (a test, or content that paints it). Game thread only.
#include "BiomesMaskAsset.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"

#include <functional>
#include <map>
#include <optional>

// An IEEE half-precision value, as the kit stores mask strengths.
struct FFloat16
{
    uint16 Encoded = 0;
    FFloat16() = default;
    explicit FFloat16(float Value);
    float GetFloat() const;
};

class UBiomesMaskWorldSubsystem : public UWorldSubsystem
{
    QS_CLASS(UBiomesMaskWorldSubsystem, UWorldSubsystem)
public:
    static UBiomesMaskWorldSubsystem* Get(const UObject* WorldContext);

    // The mask's strength at the location; none for a null mask, a mask without data, or where its data answer none.
    std::optional<FFloat16> SampleMask(const UBiomesMaskAsset* Mask, const FVector& Location) const;

    // The mask's painted data: its strength at a location (none where it has none). An empty function removes them.
    using FMaskSampler = std::function<std::optional<float>(const FVector& Location)>;
    void SetMaskData(const UBiomesMaskAsset* Mask, FMaskSampler Sampler);

private:
    std::map<const UBiomesMaskAsset*, FMaskSampler> Masks;
};
