/*
 * Registers the post-process settings as properties and blends one set of them into another.
 * BlendIn works in place, so a view gets its final look by calling it once for each source, and
 * the order of the calls matters: later sources pull the result towards themselves.
 */
#include "Framework/PostProcessSettings.h"
#include "Framework/PostProcessVolume.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInterface_PostProcessVolume, "Engine")

QS_IMPLEMENT_STRUCT(FWeightedBlendable, "Engine", [](auto& S) {
    QS_PROPERTY(S, Weight);
    QS_PROPERTY(S, Object);
})

#define QS_POST_PROCESS_SETTING(S, Name)                                                                               \
    QS_PROPERTY(S, bOverride_##Name);                                                                                  \
    QS_PROPERTY(S, Name)

QS_IMPLEMENT_STRUCT(FPostProcessSettings, "Engine", [](auto& S) {
    // Each of these lines registers two properties, here bOverride_SceneColorTint and
    // SceneColorTint. A new setting needs its line here and a Blend line in BlendIn; without the
    // second it would be stored but never blended.
    QS_POST_PROCESS_SETTING(S, SceneColorTint);
    QS_POST_PROCESS_SETTING(S, ColorSaturation);
    QS_POST_PROCESS_SETTING(S, ColorContrast);
    QS_POST_PROCESS_SETTING(S, ColorGain);
    QS_POST_PROCESS_SETTING(S, BloomIntensity);
    QS_POST_PROCESS_SETTING(S, VignetteIntensity);
    QS_POST_PROCESS_SETTING(S, SceneFringeIntensity);
    QS_POST_PROCESS_SETTING(S, FilmGrainIntensity);
    QS_POST_PROCESS_SETTING(S, AutoExposureBias);
    QS_POST_PROCESS_SETTING(S, AutoExposureMinBrightness);
    QS_POST_PROCESS_SETTING(S, AutoExposureMaxBrightness);
    QS_POST_PROCESS_SETTING(S, BloomThreshold);
    QS_POST_PROCESS_SETTING(S, LocalExposureShadowContrastScale);
    QS_POST_PROCESS_SETTING(S, LocalExposureMiddleGreyBias);
    QS_POST_PROCESS_SETTING(S, WhiteTemp);
    QS_POST_PROCESS_SETTING(S, LumenSkylightLeaking);
    QS_POST_PROCESS_SETTING(S, MotionBlurAmount);
    QS_POST_PROCESS_SETTING(S, DepthOfFieldFocalDistance);
    QS_PROPERTY(S, WeightedBlendables);
})

#undef QS_POST_PROCESS_SETTING

void FPostProcessSettings::BlendIn(const FPostProcessSettings& Source, float Weight)
{
    // Written as a negated test so that a NaN weight also leaves here instead of spreading into
    // the settings.
    if (!(Weight > 0.0f))
    {
        return;
    }
    Weight = FMath::Min(Weight, 1.0f);
    // Moves the target part of the way: from 0.4 towards 1.0 at weight 0.25 gives 0.55. Two
    // sources of value 1 at weight 0.5 take a 0 to 0.5 and then to 0.75. The target's own switches
    // are neither read nor changed.
    auto Blend = [Weight](bool bOverride, auto& Target, const auto& Value) {
        if (bOverride)
        {
            Target = Target + (Value - Target) * Weight;
        }
    };
    Blend(Source.bOverride_SceneColorTint, SceneColorTint, Source.SceneColorTint);
    Blend(Source.bOverride_ColorSaturation, ColorSaturation, Source.ColorSaturation);
    Blend(Source.bOverride_ColorContrast, ColorContrast, Source.ColorContrast);
    Blend(Source.bOverride_ColorGain, ColorGain, Source.ColorGain);
    Blend(Source.bOverride_BloomIntensity, BloomIntensity, Source.BloomIntensity);
    Blend(Source.bOverride_VignetteIntensity, VignetteIntensity, Source.VignetteIntensity);
    Blend(Source.bOverride_SceneFringeIntensity, SceneFringeIntensity, Source.SceneFringeIntensity);
    Blend(Source.bOverride_FilmGrainIntensity, FilmGrainIntensity, Source.FilmGrainIntensity);
    Blend(Source.bOverride_AutoExposureBias, AutoExposureBias, Source.AutoExposureBias);
    Blend(Source.bOverride_AutoExposureMinBrightness, AutoExposureMinBrightness, Source.AutoExposureMinBrightness);
    Blend(Source.bOverride_AutoExposureMaxBrightness, AutoExposureMaxBrightness, Source.AutoExposureMaxBrightness);
    Blend(Source.bOverride_BloomThreshold, BloomThreshold, Source.BloomThreshold);
    Blend(Source.bOverride_LocalExposureShadowContrastScale, LocalExposureShadowContrastScale, Source.LocalExposureShadowContrastScale);
    Blend(Source.bOverride_LocalExposureMiddleGreyBias, LocalExposureMiddleGreyBias, Source.LocalExposureMiddleGreyBias);
    Blend(Source.bOverride_WhiteTemp, WhiteTemp, Source.WhiteTemp);
    Blend(Source.bOverride_LumenSkylightLeaking, LumenSkylightLeaking, Source.LumenSkylightLeaking);
    Blend(Source.bOverride_MotionBlurAmount, MotionBlurAmount, Source.MotionBlurAmount);
    Blend(Source.bOverride_DepthOfFieldFocalDistance, DepthOfFieldFocalDistance, Source.DepthOfFieldFocalDistance);
    // Blendables are appended, not merged, so the same object from two sources is listed twice.
    // One of weight 0.5 in a source blended at 0.5 arrives with 0.25. Source must be another
    // object than this one, as the loop walks its list while this one grows.
    for (const FWeightedBlendable& Blendable : Source.WeightedBlendables)
    {
        if (Blendable.Object && Blendable.Weight > 0.0f)
        {
            WeightedBlendables.push_back({Blendable.Weight * Weight, Blendable.Object});
        }
    }
}
