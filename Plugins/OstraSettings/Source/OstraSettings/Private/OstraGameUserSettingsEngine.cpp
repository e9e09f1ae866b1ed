// The engine application: what each accepted value change does to the engine (its user-settings fields, the
// scalability groups, console variables, the viewport's show flags, post-process volumes, the interface renderer's
// colour-vision filter, force feedback, the interface scale and the languages), and the streaming refresh after a
// map load.
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsDeveloperSettings.h"
#include "Core/CommandLine.h"
#include "Core/ConsoleManager.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/PlayerController.h"
#include "Framework/PostProcessVolume.h"
#include "Framework/RenderRecords.h"
#include "Framework/Scalability.h"
#include "Framework/World.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Read only while a gamma value is being applied, so flipping it has no effect until the gamma
// setting is applied again.
TAutoConsoleVariable<bool> CVarUseTonemapperGamma("ov.settings.UseTonemapperGamma", false,
                                                  "Change the behavior of gamma setting:\nfalse - Global Engine Gamma is used (affects UI)\ntrue - r.TonemapperGamma is used");

// Shared by the quality setting's name lookup and the toggles, which must read the level of the
// very group that setting changes.
constexpr const char* PostProcessGroup = "sg.PostProcessQuality";

// Switches are stored as floats, and anything this close to zero counts as off. So does NaN, since
// the comparison fails for it.
bool IsNonZeroEngineValue(float Value) { return std::fabs(Value) > 1e-8f; }

// Toward zero; a value beyond the 32-bit range (or not a number) is the most negative integer, which every level
// clamp turns into the lowest level.
int32 TruncateEngineValue(float Value)
{
    // The upper bound is exclusive because the largest 32-bit integer has no exact float and would
    // round up to 2147483648, which no longer fits. NaN fails both comparisons, and casting such
    // values directly would be undefined. 2.9 gives 2 and -2.9 gives -2.
    return Value >= float(INT_MIN) && Value < 2147483648.0f ? int32(Value) : INT_MIN;
}

// Ties a switch to the one console variable it controls. ApplySettingToEngine searches the table
// by setting, while ApplyQualityLevel walks all of it.
struct FPostProcessToggle
{
    EOstraSetting Setting;
    const char* Variable;
};
// In the order a change of the post-process quality applies them again.
constexpr FPostProcessToggle PostProcessToggles[] = {
    {EOstraSetting::Video_PostProcess_MotionBlur, "r.MotionBlurQuality"},
    {EOstraSetting::Video_PostProcess_Bloom, "r.BloomQuality"},
    {EOstraSetting::Video_PostProcess_LensFlare, "r.LensFlareQuality"},
    {EOstraSetting::Video_PostProcess_ChromaticAberration, "r.SceneColorFringeQuality"},
    {EOstraSetting::Video_PostProcess_DepthOfField, "r.DepthOfFieldQuality"},
};
} // namespace

bool UOstraGameUserSettings::IsAllowedAtQualityLevel(EOstraQuality InThreshold, int32 InLevel)
{
    // Levels count from 0 where the enumerators start one higher, so a threshold with the
    // enumerator value 3 allows level 2 and above. Never has to be excluded by name, or its lower
    // number would allow every level.
    return InThreshold != EOstraQuality::Never && int64(InLevel) >= int64(InThreshold) - 1;
}

float UOstraGameUserSettings::GetNaniteStreamingPoolSize(int32 InDetailValue)
{
    // One size per quality, Never to Cinematic: the index is held to the table.
    const auto& Pool = GetDefault<UOstraSettingsDeveloperSettings>()->NaniteStreamingPoolSizeQuality;
    // The added 1 skips the entry for Never: level 0 reads entry 1, and -1 or anything lower reads
    // entry 0. The sum is made in 64 bits so that the largest 32-bit level cannot overflow before
    // the clamp.
    return Pool[size_t(std::clamp<int64>(int64(InDetailValue) + 1, 0, int64(Pool.size()) - 1))];
}

// A display reporting less than 60, or 0, counts as 60. ApplyFrameRateLimitSettings compares the
// player's cap with this figure.
int32 UOstraGameUserSettings::GetDisplayRefreshRate() { return std::max(FRenderRecords::DesktopDisplay().RefreshRate, 60); }

bool UOstraGameUserSettings::GetQualitySettingCVarName(EOstraSetting InSetting, FString& OutCVarName) const
{
    using S = EOstraSetting;
    // Membership comes from SettingsByGroup, so the lookup gives false for every setting until the
    // groups are filled. A member of the quality group that has no case below ends in the fatal
    // error, so a new quality setting needs one.
    if (!IsSettingValid(InSetting) || !IsSettingFromSettingGroup(InSetting, EOstraSettingGroup::Video_Quality))
    {
        return false;
    }
    switch (InSetting)
    {
    case S::Video_Quality_AntiAliasing: OutCVarName = "sg.AntiAliasingQuality"; return true;
    case S::Video_Quality_Shadow: OutCVarName = "sg.ShadowQuality"; return true;
    case S::Video_Quality_Light: OutCVarName = "sg.GlobalIlluminationQuality"; return true;
    case S::Video_Quality_Reflection: OutCVarName = "sg.ReflectionQuality"; return true;
    case S::Video_Quality_PostProcess: OutCVarName = PostProcessGroup; return true;
    case S::Video_Quality_Textures: OutCVarName = "sg.TextureQuality"; return true;
    case S::Video_Quality_Effects: OutCVarName = "sg.EffectsQuality"; return true;
    case S::Video_Quality_Shading: OutCVarName = "sg.ShadingQuality"; return true;
    case S::Video_Quality_Foliage: OutCVarName = "sg.FoliageQuality"; return true;
    case S::Video_Quality_Landscape: OutCVarName = "sg.LandscapeQuality"; return true;
    case S::Video_Quality_DetailMode: OutCVarName = "sg.DetailQuality"; return true;
    case S::Video_Quality_Fog: OutCVarName = "sg.FogQuality"; return true;
    // These two belong to no scalability group; false tells the caller that there is no variable
    // to read.
    case S::Video_Quality_Animation:
    case S::Video_Quality_AmbientOcclusion: return false;
    default: break;
    }
    QSFatalError(QS::Printf("Detected unsupported quality setting being used: %s", StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(InSetting)).c_str()));
    return false;
}

bool UOstraGameUserSettings::GetQualitySettingCVarValue(EOstraSetting InSetting, float& OutCVarValue) const
{
    FString Name;
    // An unknown name and an unregistered variable both give false and leave the output as it was.
    const IConsoleVariable* Variable = GetQualitySettingCVarName(InSetting, Name) ? FConsoleManager::Get().FindVariable(Name) : nullptr;
    if (!Variable)
    {
        return false;
    }
    OutCVarValue = Variable->GetFloat();
    return true;
}

// Off writes 0. On takes the variable's value from the scalability section of the current
// post-process level, so the same switch can mean a different strength at each level.
void UOstraGameUserSettings::ApplyPostProcessToggle(const FString& InCVarName, bool bOn)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(InCVarName);
    if (!Variable)
    {
        return;
    }
    if (!bOn)
    {
        Variable->Set("0", EConsoleSetBy::GameSetting);
        return;
    }
    // Level 0's section is never used for a switch that is on: with post-processing at level 0, or
    // with no level to read, the value comes from level 1.
    const int32 Level = std::max(GetScalabilityGroupLevel(PostProcessGroup).value_or(0), 1);
    // When the section does not name the variable, it keeps its present value, even a 0 written by
    // an earlier switch-off.
    if (const std::optional<FString> Value = Scalability::GetSectionValue(Scalability::GetSectionName(PostProcessGroup, Level), InCVarName))
    {
        Variable->Set(*Value, EConsoleSetBy::GameSetting);
    }
}

// Prefers the world the viewport shows and falls back on the engine's game world. The engine is
// found as an outer of this object, so settings created outside an engine have no world and get
// null.
UWorld* UOstraGameUserSettings::GetEngineApplicationWorld() const
{
    const UEngine* Engine = GetTypedOuter<UEngine>();
    if (!Engine)
    {
        return nullptr;
    }
    UWorld* ViewportWorld = Engine->GameViewport ? Engine->GameViewport->GetWorld() : nullptr;
    return ViewportWorld ? ViewportWorld : Engine->GetGameWorld();
}

// Carries one accepted value into the engine. The result is empty except when an audio language
// index had to be replaced, in which case it is what the nested SetSetting returned. Several cases
// read the stored settings rather than InValue, so the new value must already be stored when this
// is called.
std::optional<bool> UOstraGameUserSettings::ApplySettingToEngine(EOstraSetting InSetting, float InValue, EOstraSettingChangeMode InMode)
{
    using S = EOstraSetting;
    const int32 Integer = TruncateEngineValue(InValue);
    UEngine* Engine = GetTypedOuter<UEngine>();
    // Null without an engine or a viewport; each use of the show flags has to test it.
    FEngineShowFlags* ShowFlags = Engine && Engine->GameViewport ? &Engine->GameViewport->EngineShowFlags : nullptr;
    const UOstraSettingsDeveloperSettings* Project = GetDefault<UOstraSettingsDeveloperSettings>();
    switch (InSetting)
    {
    case S::Video_Accessibility_ColorblindMode:
    // Mode and severity form a single filter, so a change of either one rebuilds it from both
    // stored values.
    case S::Video_Accessibility_ColorblindSeverity: ApplyColorVisionFilter(); break;
    case S::Video_Display_LimitFramerate:
    case S::Video_Display_FPS: ApplyFrameRateLimitSettings(); break;
    case S::Video_Display_VSync: bUseVSync = IsNonZeroEngineValue(InValue); break;
    case S::Video_Display_Gamma:
        if (CVarUseTonemapperGamma.GetValueOnGameThread())
        {
            // The two gamma paths exclude each other: here only the tonemapper's variable changes,
            // and the engine's display gamma keeps its last value.
            SetGameSettingVariable("r.TonemapperGamma", QS::SanitizeFloat(InValue), false);
        }
        else if (Engine)
        {
            Engine->DisplayGamma = InValue;
        }
        break;
    case S::Video_Upscaler_Technology:
    case S::Video_Upscaler_Mode: KeepUpscalerModesInStep(InSetting, InValue); break;
    case S::Video_Quality_AntiAliasing:
    case S::Video_Quality_Shadow:
    case S::Video_Quality_Light:
    case S::Video_Quality_Reflection:
    case S::Video_Quality_PostProcess:
    case S::Video_Quality_Textures:
    case S::Video_Quality_Effects:
    case S::Video_Quality_Shading:
    case S::Video_Quality_Foliage:
    case S::Video_Quality_Landscape:
    case S::Video_Quality_DetailMode:
    case S::Video_Quality_Fog: ApplyQualityLevel(InSetting, InValue); break;
    case S::Video_Quality_AmbientOcclusion:
        if (ShowFlags)
        {
            // The project picks one of the two methods, and the other is switched off so that they
            // never run together. The setting's level matters only if the project uses the quality
            // threshold; otherwise the general ambient occlusion flag is left alone.
            const bool bScreenSpace = Project->AmbientOcclusionMethod == EOstraAmbientOcclusionMethod::ScreenSpaceAmbientOcclusion;
            ShowFlags->SetScreenSpaceAO(bScreenSpace);
            ShowFlags->SetDistanceFieldAO(!bScreenSpace);
            if (Project->bUsesAllowAmbientOcclusionQuality)
            {
                ShowFlags->SetAmbientOcclusion(IsAllowedAtQualityLevel(Project->AllowAmbientOcclusionQuality, Integer));
            }
        }
        break;
    case S::Video_PostProcess_MotionBlur:
    case S::Video_PostProcess_Bloom:
    case S::Video_PostProcess_LensFlare:
    case S::Video_PostProcess_ChromaticAberration:
    case S::Video_PostProcess_DepthOfField:
        for (const FPostProcessToggle& Toggle : PostProcessToggles)
        {
            if (Toggle.Setting == InSetting)
            {
                ApplyPostProcessToggle(Toggle.Variable, IsNonZeroEngineValue(InValue));
            }
        }
        break;
    case S::Controls_Controller_Vibration: ApplyForceFeedbackSetting(IsNonZeroEngineValue(InValue)); break;
    case S::Game_UserInterface_Scale: UOstraBlueprintFunctionLibrary::SetInterfaceScale(InValue); break;
    case S::Game_Language_Audio:
    {
        // The voice-over language follows the index where it is read; an index the list no longer has (a chunk
        // went, a save from another platform) becomes the default.
        const std::vector<EOstraLanguage> Languages = GetSupportedLanguages(EOstraLanguageType::Audio);
        float Default = 0.0f;
        // The comparison with InValue ends the recursion: SetSetting can lead back here with the
        // default, and if that default were outside the list too, it would otherwise be set again
        // without end.
        if ((Integer < 0 || Integer >= int32(Languages.size())) && GetDefaultSetting(InSetting, Default) && Default != InValue)
        {
            return SetSetting(InSetting, Default, InMode);
        }
        break;
    }
    case S::Game_Language_Text:
    {
        // A culture given on the command line holds for the whole run.
        FString CommandLineCulture;
        const std::vector<EOstraLanguage> Languages = GetSupportedLanguages(EOstraLanguageType::Text);
        // Only stored here; Tick switches the culture. An index outside the list leaves the
        // current culture and any earlier pending one in place.
        if (!FParse::Value(FCommandLine::Get(), "Culture=", CommandLineCulture) && Integer >= 0 && Integer < int32(Languages.size()))
        {
            PendingCulture = GetLanguageISOCode(Languages[size_t(Integer)]);
        }
        break;
    }
    default: break;
    }
    return std::nullopt;
}

// Sets the setting's scalability group first, then whatever depends on the level. The order
// matters for post-processing, because the toggles read their values from the level just set.
void UOstraGameUserSettings::ApplyQualityLevel(EOstraSetting InSetting, float InValue)
{
    using S = EOstraSetting;
    const int32 InLevel = TruncateEngineValue(InValue);
    FString Group;
    GetQualitySettingCVarName(InSetting, Group);
    SetScalabilityGroupLevel(Group, InLevel);
    // Read back instead of reusing InLevel, since the group may hold the level to its own range.
    // The reflection and blendable thresholds are compared with this effective level.
    const int32 Level = GetScalabilityGroupLevel(Group).value_or(0);
    const UOstraSettingsDeveloperSettings* Project = GetDefault<UOstraSettingsDeveloperSettings>();
    UEngine* Engine = GetTypedOuter<UEngine>();
    FEngineShowFlags* ShowFlags = Engine && Engine->GameViewport ? &Engine->GameViewport->EngineShowFlags : nullptr;
    switch (InSetting)
    {
    case S::Video_Quality_Reflection:
    {
        // The project's reflection thresholds, when it uses them, decide the reflections; otherwise the reflection
        // environment simply follows the setting.
        const bool bThresholds = Project->bUsesAllowScreenSpaceReflectionsQuality || Project->bUsesAllowLumenReflectionsQuality;
        // Each threshold acts on its own flag and only if the project uses it, so one can be in
        // force without the other. The flags also need a viewport.
        if (ShowFlags && Project->bUsesAllowScreenSpaceReflectionsQuality)
        {
            ShowFlags->SetScreenSpaceReflections(IsAllowedAtQualityLevel(Project->AllowScreenSpaceReflectionsQuality, Level));
        }
        if (ShowFlags && Project->bUsesAllowLumenReflectionsQuality)
        {
            ShowFlags->SetLumenReflections(IsAllowedAtQualityLevel(Project->AllowLumenReflectionsQuality, Level));
        }
        // Without thresholds the setting is a plain switch: 0 turns the reflection environment and
        // its denoiser off, any other level turns them on. The variables are set even when there
        // is no viewport for the show flag.
        if (!bThresholds)
        {
            const bool bOn = IsNonZeroEngineValue(InValue);
            if (ShowFlags)
            {
                ShowFlags->SetReflectionEnvironment(bOn);
            }
            SetGameSettingVariable("r.ReflectionEnvironment", bOn ? "1" : "0", false);
            SetGameSettingVariable("r.Reflections.Denoiser", bOn ? "2" : "0", false);
        }
        break;
    }
    case S::Video_Quality_PostProcess:
        if (Project->bUsesAllowPostProcessBlendablesQuality)
        {
            // All or nothing: the weight replaces that of every blendable in every volume of the
            // world, whatever it was before. Volumes that join the world later keep their own
            // weights until the quality is applied again.
            const float Weight = IsAllowedAtQualityLevel(Project->AllowPostProcessBlendablesQuality, Level) ? 1.0f : 0.0f;
            if (const UWorld* World = GetEngineApplicationWorld())
            {
                World->ForEachActor(APostProcessVolume::StaticClass(), [Weight](AActor* Actor) {
                    for (FWeightedBlendable& Blendable : static_cast<APostProcessVolume*>(Actor)->Settings.WeightedBlendables)
                    {
                        Blendable.Weight = Weight;
                    }
                });
            }
        }
        // The toggles' values come from the post-process level's section, which has just changed.
        if (IsInitialized())
        {
            for (const FPostProcessToggle& Toggle : PostProcessToggles)
            {
                // A toggle that cannot be read keeps this 0 and is applied as off.
                float Value = 0.0f;
                GetSetting(Toggle.Setting, Value);
                ApplyPostProcessToggle(Toggle.Variable, IsNonZeroEngineValue(Value));
            }
        }
        break;
    case S::Video_Quality_DetailMode:
    {
        // Takes the unclamped level, as GetNaniteStreamingPoolSize holds the index to its table
        // itself.
        const FString PoolSize = QS::SanitizeFloat(GetNaniteStreamingPoolSize(InLevel));
        SetGameSettingVariable("r.Nanite.Streaming.StreamingPoolSize", PoolSize, false);
        break;
    }
    case S::Video_Quality_Fog:
        // By the setting's own level, not the group's clamped one.
        if (ShowFlags && Project->bUsesAllowFogQuality)
        {
            ShowFlags->SetFog(IsAllowedAtQualityLevel(Project->AllowFogQuality, InLevel));
        }
        if (ShowFlags && Project->bUsesAllowVolumetricFogQuality)
        {
            ShowFlags->SetVolumetricFog(IsAllowedAtQualityLevel(Project->AllowVolumetricFogQuality, InLevel));
        }
        break;
    default: break;
    }
}

void UOstraGameUserSettings::ApplyColorVisionFilter()
{
    FRenderRecords::FUserInterfaceRenderer& Renderer = FRenderRecords::UserInterfaceRenderer();
    // Without a renderer the call has no effect and nothing is remembered, so the filter has to be
    // applied again once one exists.
    if (!Renderer.bExists)
    {
        return;
    }
    float Mode = 0.0f;
    float Severity = 0.0f;
    GetSetting(EOstraSetting::Video_Accessibility_ColorblindMode, Mode);
    GetSetting(EOstraSetting::Video_Accessibility_ColorblindSeverity, Severity);
    // The mode is clamped because it is cast to an enumeration; NaN truncates to the most negative
    // integer and so ends as mode 0. The severity is only truncated, 7.8 to 7, and relies on the
    // setting's own range of 0 to 10.
    Renderer.ColorVisionFilter = {FRenderRecords::EColorVisionDeficiency(std::clamp(TruncateEngineValue(Mode), 0, 3)), TruncateEngineValue(Severity), true, false};
}

// Works out the cap from both stored settings, whichever of them changed. On a 144 Hz display a
// cap of 60 gives 60; on a 60 Hz display the same cap gives 0, which stands for no limit, while 30
// still gives 30.
void UOstraGameUserSettings::ApplyFrameRateLimitSettings()
{
    // No limit when the display's own rate caps the frames already.
    float Limit = 0.0f;
    float LimitFramerate = 0.0f;
    float FPS = 0.0f;
    if (GetSetting(EOstraSetting::Video_Display_LimitFramerate, LimitFramerate) && IsNonZeroEngineValue(LimitFramerate) &&
        GetSetting(EOstraSetting::Video_Display_FPS, FPS) && FPS < float(GetDisplayRefreshRate()))
    {
        // A negative cap becomes 0 and so means no limit.
        Limit = std::max(FPS, 0.0f);
    }
    FrameRateLimit = Limit;
}

// Acts on the first local player's controller only. Before that controller exists the call does
// nothing, so the setting must be applied again afterwards.
void UOstraGameUserSettings::ApplyForceFeedbackSetting(bool bEnabled)
{
    const UEngine* Engine = GetTypedOuter<UEngine>();
    APlayerController* Controller = Engine && Engine->GameInstance ? Engine->GameInstance->GetFirstLocalPlayerController() : nullptr;
    if (!Controller)
    {
        return;
    }
    // Disabling also stops what is already playing, so that a running vibration does not outlast
    // the switch.
    if (!bEnabled)
    {
        Controller->ClientStopForceFeedback(nullptr, NAME_None);
    }
    Controller->bForceFeedbackEnabled = bEnabled;
}

void UOstraGameUserSettings::RefreshStreamingAfterMapLoad()
{
    // Runs whether or not there is a world: overrides made active on the previous map must not
    // carry over to the new one.
    DeactivateAllSettingOverrides();
    // The new map's pages stream in from empty pools.
    if (GetEngineApplicationWorld())
    {
        FRenderRecords::FlushVirtualTextures();
        FRenderRecords::ResetNaniteStreamingPool();
    }
    // Removed even when no world was found and nothing was flushed; otherwise Tick would call this
    // again on every tick.
    InitializationState.Remove(EOstraSettingsInitState::MapLoadRefreshPending);
}
