/*
 * Registers the module's developer settings, and the struct describing a console variable's values
 * during and outside cinematics, so that the object system knows their properties by name. It
 * holds registration only; no setting is read or applied here.
 */
#include "OstraSettingsDeveloperSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraCinematicModeCvarDescriptor, "OstraSettings", [](auto& S) {
    QS_PROPERTY(S, CVarName);
    QS_PROPERTY(S, OverrideMode);
    QS_PROPERTY(S, ValueDuringCinematic);
    QS_PROPERTY(S, ValueOutsideCinematic);
    QS_PROPERTY(S, SettingResponsible);
    QS_PROPERTY(S, MaxQualityToDropDown);
    QS_PROPERTY(S, MinQualityToBumpUp);
    QS_PROPERTY(S, QualityOffsets);
})

QS_IMPLEMENT_CLASS(UOstraSettingsDeveloperSettings, "OstraSettings", [](auto& C) {
    // Names the config that the QS_CONFIG_PROPERTY entries below belong to.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, bTakeOverEditorSettings);
    // Each bUses flag is paired with the quality property that shares the rest of its name, so
    // add, rename or remove the two together. AmbientOcclusionMethod stands outside this pairing.
    QS_CONFIG_PROPERTY(C, bUsesAllowPostProcessBlendablesQuality);
    QS_CONFIG_PROPERTY(C, AllowPostProcessBlendablesQuality);
    QS_CONFIG_PROPERTY(C, AmbientOcclusionMethod);
    QS_CONFIG_PROPERTY(C, bUsesAllowAmbientOcclusionQuality);
    QS_CONFIG_PROPERTY(C, AllowAmbientOcclusionQuality);
    QS_CONFIG_PROPERTY(C, bUsesAllowFogQuality);
    QS_CONFIG_PROPERTY(C, AllowFogQuality);
    QS_CONFIG_PROPERTY(C, bUsesAllowVolumetricFogQuality);
    QS_CONFIG_PROPERTY(C, AllowVolumetricFogQuality);
    QS_CONFIG_PROPERTY(C, bUsesAllowScreenSpaceReflectionsQuality);
    QS_CONFIG_PROPERTY(C, AllowScreenSpaceReflectionsQuality);
    QS_CONFIG_PROPERTY(C, bUsesAllowLumenReflectionsQuality);
    QS_CONFIG_PROPERTY(C, AllowLumenReflectionsQuality);
    QS_CONFIG_PROPERTY(C, CinematicModeOptimizations);
    QS_CONFIG_PROPERTY(C, ScreenSpaceAmbientOcclusionMaxQuality);
    QS_CONFIG_PROPERTY(C, NaniteStreamingPoolSizeQuality);
    QS_CONFIG_PROPERTY(C, SubtitleScale);
})
