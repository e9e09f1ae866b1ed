#pragma once
// The settings module's project settings (configuration file "Game", section
// [/Script/OstraSettings.OstraSettingsDeveloperSettings]): the cinematic console-variable rules and the per-project
// quality limits that the engine application reads. The project's files may replace any default; the cinematic rules
// and the subtitle scales come only from there.
#include "OstraSettingsTypes.h"
#include "Object/DeveloperSettings.h"

#include <array>
#include <map>
#include <vector>

QS_ENUM(EOstraAmbientOcclusionMethod, uint8, ScreenSpaceAmbientOcclusion = 0, DistanceFieldAmbientOcclusion = 1)
// FlatOverride: a fixed value in and out of cinematics; PerQualityOffset: an offset by the quality level.
QS_ENUM(EOstraCinematicSettingOverrideMode, uint8, FlatOverride = 0, PerQualityOffset = 1)

// One cinematic rule: what a console variable becomes while a cinematic plays, decided by a quality setting's level.
struct FOstraCinematicModeCvarDescriptor
{
    QS_STRUCT(FOstraCinematicModeCvarDescriptor)

    FString CVarName;
    EOstraCinematicSettingOverrideMode OverrideMode = EOstraCinematicSettingOverrideMode::FlatOverride;
    // Flat: the value for qualities from MinQualityToBumpUp up, during a cinematic.
    float ValueDuringCinematic = 0.0f;
    // Flat: the value otherwise.
    float ValueOutsideCinematic = 0.0f;
    // The quality setting whose level decides.
    EOstraSetting SettingResponsible = EOstraSetting::Video_Quality_Effects;
    // At the end of a cinematic, levels up to this one take the outside value; Never keeps the cinematic one.
    EOstraQuality MaxQualityToDropDown = EOstraQuality::Epic;
    // At the start of a cinematic, levels from this one up take the cinematic value; Never keeps the outside one.
    EOstraQuality MinQualityToBumpUp = EOstraQuality::Low;
    // PerQualityOffset: the offset added at each EOstraQuality level (index = level).
    std::array<float, 6> QualityOffsets{};
};

class UOstraSettingsDeveloperSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraSettingsDeveloperSettings, UDeveloperSettings)
public:
    bool bTakeOverEditorSettings = false;
    // Post-process blendables on from this post-process quality up, when used.
    bool bUsesAllowPostProcessBlendablesQuality = false;
    EOstraQuality AllowPostProcessBlendablesQuality = EOstraQuality::Medium;
    EOstraAmbientOcclusionMethod AmbientOcclusionMethod = EOstraAmbientOcclusionMethod::DistanceFieldAmbientOcclusion;
    bool bUsesAllowAmbientOcclusionQuality = false;
    EOstraQuality AllowAmbientOcclusionQuality = EOstraQuality::Medium;
    bool bUsesAllowFogQuality = false;
    EOstraQuality AllowFogQuality = EOstraQuality::Low;
    bool bUsesAllowVolumetricFogQuality = false;
    EOstraQuality AllowVolumetricFogQuality = EOstraQuality::Medium;
    bool bUsesAllowScreenSpaceReflectionsQuality = false;
    EOstraQuality AllowScreenSpaceReflectionsQuality = EOstraQuality::Low;
    bool bUsesAllowLumenReflectionsQuality = false;
    EOstraQuality AllowLumenReflectionsQuality = EOstraQuality::High;
    // Applied when a cinematic starts and undone when it finishes (UOstraGameUserSettings::CinematicModeStarted).
    std::vector<FOstraCinematicModeCvarDescriptor> CinematicModeOptimizations;
    // By EOstraQuality level, Never to Cinematic.
    std::array<float, 6> ScreenSpaceAmbientOcclusionMaxQuality{0.0f, 10.0f, 30.0f, 50.0f, 70.0f, 100.0f};
    // Megabytes, by EOstraQuality level.
    std::array<float, 6> NaniteStreamingPoolSizeQuality{1024.0f, 1024.0f, 1024.0f, 1220.0f, 1536.0f, 1536.0f};
    // Subtitle size choice to scale.
    std::map<int32, float> SubtitleScale;
};
