#pragma once
// Post-process settings as data: what a look asks of the renderer. Nothing is drawn here; views blend the
// settings they are given (FSceneView::OverridePostProcessSettings) so that tests and tools can read the result.
//
// Each setting has an override switch: only switched-on settings take part in a blend.
#include "Object/Property.h"

// A post-process material (or other blendable asset) with the weight it is blended in with, 0 to 1.
struct FWeightedBlendable
{
    QS_STRUCT(FWeightedBlendable)

    float Weight = 1.0f;
    UObject* Object = nullptr;

    bool operator==(const FWeightedBlendable&) const = default;
};

struct FPostProcessSettings
{
    QS_STRUCT(FPostProcessSettings)

    // Colour of the whole image, multiplied in.
    bool bOverride_SceneColorTint = false;
    FLinearColor SceneColorTint = FLinearColor::White();
    // Colour grading: 1 leaves a channel as it is.
    bool bOverride_ColorSaturation = false;
    FLinearColor ColorSaturation = FLinearColor::White();
    bool bOverride_ColorContrast = false;
    FLinearColor ColorContrast = FLinearColor::White();
    bool bOverride_ColorGain = false;
    FLinearColor ColorGain = FLinearColor::White();
    // Strength of the glow around bright areas.
    bool bOverride_BloomIntensity = false;
    float BloomIntensity = 0.675f;
    // Darkening towards the edges of the screen, 0 (none) to 1.
    bool bOverride_VignetteIntensity = false;
    float VignetteIntensity = 0.4f;
    // Chromatic aberration, 0 (none) to 5.
    bool bOverride_SceneFringeIntensity = false;
    float SceneFringeIntensity = 0.0f;
    // Film grain, 0 (none) to 1.
    bool bOverride_FilmGrainIntensity = false;
    float FilmGrainIntensity = 0.0f;
    // Exposure compensation in stops.
    bool bOverride_AutoExposureBias = false;
    float AutoExposureBias = 0.0f;
    // The darkest and brightest scene (EV100) that auto exposure adapts to.
    bool bOverride_AutoExposureMinBrightness = false;
    float AutoExposureMinBrightness = -10.0f;
    bool bOverride_AutoExposureMaxBrightness = false;
    float AutoExposureMaxBrightness = 20.0f;
    // The brightness above which bloom starts; negative lets every pixel bloom.
    bool bOverride_BloomThreshold = false;
    float BloomThreshold = -1.0f;
    // Local exposure: how much shadows keep their contrast (1 all), and the middle grey's bias in stops.
    bool bOverride_LocalExposureShadowContrastScale = false;
    float LocalExposureShadowContrastScale = 0.8f;
    bool bOverride_LocalExposureMiddleGreyBias = false;
    float LocalExposureMiddleGreyBias = 0.0f;
    // White balance temperature in kelvin.
    bool bOverride_WhiteTemp = false;
    float WhiteTemp = 6500.0f;
    // Sky light let through closed geometry by global illumination, 0 (none) to 1.
    bool bOverride_LumenSkylightLeaking = false;
    float LumenSkylightLeaking = 0.0f;
    // Motion blur strength, 0 (off) to 1.
    bool bOverride_MotionBlurAmount = false;
    float MotionBlurAmount = 0.5f;
    // Distance in centimetres that depth of field keeps sharp; 0 lets the camera decide.
    bool bOverride_DepthOfFieldFocalDistance = false;
    float DepthOfFieldFocalDistance = 0.0f;
    // Post-process materials, each with its own weight; they are always blended (no switch).
    std::vector<FWeightedBlendable> WeightedBlendables;

    // Moves every switched-on setting of Source towards its value by Weight (0 to 1) and adds Source's blendables
    // with their weights scaled by Weight. A weight of 0 or less changes nothing.
    void BlendIn(const FPostProcessSettings& Source, float Weight);
};
