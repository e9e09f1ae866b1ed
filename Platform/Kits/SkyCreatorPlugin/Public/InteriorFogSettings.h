#pragma once
// The sky kit's fog inside an interior: what an interior volume hands the sky actor while the player is inside.
// Plain data; the kit's defaults are the fog of an open sky, off until bIsInteriorFogOverride is set.
#include "Core/Color.h"
#include "Object/Property.h"

struct FInteriorFogSettings
{
    QS_STRUCT(FInteriorFogSettings)

    // The interior's fog replaces the sky's while set.
    bool bIsInteriorFogOverride = false;
    // Height fog density, 0 (none) upward.
    float FogDensity = 0.02f;
    // How fast the fog thins with height; larger is a thinner layer.
    float FogHeightFalloff = 0.2f;
    // Colour the volumetric fog scatters light with.
    FLinearColor VolumetricFogAlbedo = FLinearColor::White();
    // Light the volumetric fog gives off itself.
    FLinearColor VolumetricFogEmissive = FLinearColor::Black();
    // Multiplier of how much the volumetric fog absorbs, 0 upward.
    float VolumetricFogExtinctionScale = 1.0f;
    // Uses VolumetricFogNearFadeInDistance instead of the sky's own.
    bool isOverrideFadeDistance = false;
    // Centimetres from the camera over which the volumetric fog fades in.
    float VolumetricFogNearFadeInDistance = 0.0f;

    bool operator==(const FInteriorFogSettings&) const = default;
};
