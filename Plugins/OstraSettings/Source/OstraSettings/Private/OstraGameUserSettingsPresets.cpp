// The video and difficulty presets: fixed sets of values that the player picks as a whole.
#include "OstraGameUserSettings.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The fourteen quality settings, each at its value in Values (Video_Quality_AntiAliasing first).
FOstraSettingPreset QualityPreset(const std::array<float, 14>& Values)
{
    FOstraSettingPreset Preset;
    // This relies on the fourteen quality enumerators being consecutive: index 0 is AntiAliasing
    // and index 13 the last one. Inserting or reordering enumerators would silently attach the
    // preset values to other settings.
    for (int32 Index = 0; Index < 14; ++Index)
    {
        Preset.emplace_back(EOstraSetting(int32(EOstraSetting::Video_Quality_AntiAliasing) + Index), Values[size_t(Index)]);
    }
    return Preset;
}

FOstraSettingPreset UniformQualityPreset(float Value)
{
    std::array<float, 14> Values;
    Values.fill(Value);
    return QualityPreset(Values);
}

// In the order a preview writes them: Combat, CombatAction, CombatAutoBlock, CombatDirectionMarkers,
// AllowInventoryConsumptionDuringCombat.
FOstraSettingPreset DifficultyPreset(float Combat, float AutoBlock, float DirectionMarkers, float AllowInventory)
{
    using S = EOstraSetting;
    // Combat fills the first two entries, so the combat and combat action settings move together.
    // Normal, for example, becomes 2, 2, 0, 1, 0.
    return {{S::Game_Difficulty_Combat, Combat},
            {S::Game_Difficulty_CombatAction, Combat},
            {S::Game_Difficulty_CombatAutoBlock, AutoBlock},
            {S::Game_Difficulty_CombatDirectionMarkers, DirectionMarkers},
            {S::Game_Difficulty_AllowInventoryConsumptionDuringCombat, AllowInventory}};
}
} // namespace

// Fills the members that GetVideoPresetMap and GetDifficultyPresetMap hand out, so it has to run
// before a preset is previewed or recognised. An empty preset writes nothing and is never reported
// as the current one.
void UOstraGameUserSettings::BuildPresets()
{
    PCVideoPresetLow = UniformQualityPreset(0.0f);
    PCVideoPresetMedium = UniformQualityPreset(1.0f);
    PCVideoPresetHigh = UniformQualityPreset(2.0f);
    PCVideoPresetEpic = UniformQualityPreset(3.0f);
    // AntiAliasing, Shadow, Light, Reflection, PostProcess, Textures, Effects, Shading, Foliage, Landscape, DetailMode,
    // Animation, Fog, AmbientOcclusion.
    XSXVideoPresetQuality = PS5VideoPresetQuality = QualityPreset({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1});
    // Read against the column order above, the zeros fall on DetailMode, Fog and AmbientOcclusion.
    XSXVideoPresetBalanced = PS5VideoPresetBalanced = QualityPreset({2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0});
    // One table serves three consoles, so a change to it reaches all of them.
    XSXVideoPresetPerformance = PS5VideoPresetPerformance = PS5ProVideoPresetPerformance = QualityPreset({2, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0});
    // The two values of 3 are Reflection and Shading; the rest stay at 2.
    PS5ProVideoPresetQuality = QualityPreset({2, 2, 2, 3, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2});
    PS5ProVideoPresetBalanced = QualityPreset({2, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1});
    // The combat value rises from 0 to 4 and differs in each difficulty, so no two of these
    // presets can match the same settings. Auto block and inventory use are on only in the two
    // easiest, and direction markers are off only in Nightmare.
    StoryDifficultyPreset = DifficultyPreset(0.0f, 1.0f, 1.0f, 1.0f);
    ForgivingDifficultyPreset = DifficultyPreset(1.0f, 1.0f, 1.0f, 1.0f);
    NormalDifficultyPreset = DifficultyPreset(2.0f, 0.0f, 1.0f, 0.0f);
    ImmersiveDifficultyPreset = DifficultyPreset(3.0f, 0.0f, 1.0f, 0.0f);
    NightmareDifficultyPreset = DifficultyPreset(4.0f, 0.0f, 0.0f, 0.0f);
}

// Only the four levels from Low to Epic have a preset here. Any other quality gives a null
// pointer, which callers must check.
const FOstraSettingPreset* UOstraGameUserSettings::GetVideoPresetMap(EOstraQuality InQuality) const
{
    switch (InQuality)
    {
    case EOstraQuality::Low: return &PCVideoPresetLow;
    case EOstraQuality::Medium: return &PCVideoPresetMedium;
    case EOstraQuality::High: return &PCVideoPresetHigh;
    case EOstraQuality::Epic: return &PCVideoPresetEpic;
    default: return nullptr;
    }
}

// Returns a reference and so always needs a preset to give: any value outside the named cases, MAX
// included, falls to Nightmare.
const FOstraSettingPreset& UOstraGameUserSettings::GetDifficultyPresetMap(EOstraGameDifficulty InDifficulty) const
{
    switch (InDifficulty)
    {
    case EOstraGameDifficulty::Story: return StoryDifficultyPreset;
    case EOstraGameDifficulty::Forgiving: return ForgivingDifficultyPreset;
    case EOstraGameDifficulty::Normal: return NormalDifficultyPreset;
    case EOstraGameDifficulty::Immersive: return ImmersiveDifficultyPreset;
    default: return NightmareDifficultyPreset;
    }
}

bool UOstraGameUserSettings::PreviewDifficultyPreset(EOstraGameDifficulty InDifficulty)
{
    // A value already in place answers false and the others are still written.
    for (const auto& [Setting, Value] : GetDifficultyPresetMap(InDifficulty))
    {
        // The values are written as regular changes only; confirming or saving them is left to the
        // caller.
        SetSetting(Setting, Value, EOstraSettingChangeMode::Regular);
    }
    return true;
}

bool UOstraGameUserSettings::GetCurrentDifficultyPreset(EOstraGameDifficulty& OutDifficulty, bool bInAcceptUnconfirmed) const
{
    // The loop relies on the difficulties being numbered from 0 without gaps up to MAX.
    for (int32 Index = 0; Index < int32(EOstraGameDifficulty::MAX); ++Index)
    {
        const FOstraSettingPreset& Preset = GetDifficultyPresetMap(EOstraGameDifficulty(Index));
        // An empty preset has no entry that could fail, so it must start as a mismatch.
        bool bMatches = !Preset.empty();
        for (const auto& [Setting, Value] : Preset)
        {
            float Compared = 0.0f;
            // With unconfirmed changes: what is shown, but an overridden setting's kept value; without: the
            // confirmed player's value.
            const auto Kept = OverrideSettings.find(Setting);
            // The middle branch uses the comma operator: it copies the kept value into Compared
            // and yields true. If a combat setting is overridden to 4 while 2 is kept, 2 is
            // compared, so a temporary override doesn't change the reported difficulty.
            const bool bRead = !bInAcceptUnconfirmed     ? GetBaseSetting(Setting, Compared, false)
                               : Kept != OverrideSettings.end() ? (Compared = Kept->second, true)
                                                                : GetSetting(Setting, Compared);
            // A setting that can't be read counts as a mismatch, just like one with a different
            // value.
            if (!bRead || std::fabs(Compared - Value) > 1e-8f)
            {
                bMatches = false;
                break;
            }
        }
        if (bMatches)
        {
            OutDifficulty = EOstraGameDifficulty(Index);
            return true;
        }
    }
    // On failure the output is set to MAX, so a caller must test the result before using it as a
    // difficulty. GetCurrentVideoPreset differs: it leaves its output as it was.
    OutDifficulty = EOstraGameDifficulty::MAX;
    return false;
}

bool UOstraGameUserSettings::PreviewVideoPreset(EOstraQuality InQuality)
{
    // Two checks are needed because a quality can be valid and still have no preset. False means
    // that nothing was written.
    const FOstraSettingPreset* Preset = IsQualityValid(InQuality) ? GetVideoPresetMap(InQuality) : nullptr;
    if (!Preset)
    {
        return false;
    }
    // A value already in place answers false and the others are still written.
    for (const auto& [Setting, Value] : *Preset)
    {
        SetSetting(Setting, Value, EOstraSettingChangeMode::Regular);
    }
    return true;
}

bool UOstraGameUserSettings::ApplyVideoPreset(EOstraQuality InQuality)
{
    if (!IsQualityValid(InQuality))
    {
        return false;
    }
    // The state marks the whole operation, so code called from here can tell that a preset is
    // being applied. No return may be placed between this Add and the Remove below, or the state
    // would stay set.
    InitializationState.Add(EOstraSettingsInitState::ApplyingVideoPreset);
    const bool bPreviewed = PreviewVideoPreset(InQuality);
    if (bPreviewed)
    {
        // The previewed values are applied first, then confirmed and saved. Saving comes last so
        // that it runs after the quality group is confirmed.
        ApplyNonResolutionSettings();
        RefreshShaderPipelineUsageMask();
        ConfirmSettingGroup(EOstraSettingGroup::Video_Quality, false);
        SaveSettings();
    }
    InitializationState.Remove(EOstraSettingsInitState::ApplyingVideoPreset);
    return bPreviewed;
}

bool UOstraGameUserSettings::GetCurrentVideoPreset(EOstraQuality& OutQuality, bool bInAcceptUnconfirmed) const
{
    // Every preset is tried in turn: one mismatch only rules out its own preset.
    for (const EOstraQuality Quality : {EOstraQuality::Low, EOstraQuality::Medium, EOstraQuality::High, EOstraQuality::Epic})
    {
        const FOstraSettingPreset* Preset = GetVideoPresetMap(Quality);
        // std::all_of answers true for an empty range, so without the check for emptiness an
        // unfilled preset would match any settings.
        const bool bMatches = Preset && !Preset->empty() && std::all_of(Preset->begin(), Preset->end(), [&](const auto& Entry) {
            float Compared = 0.0f;
            // The caller's flag goes straight to GetBaseSetting, which reads the value in both
            // cases; overrides are not looked up here as they are for the difficulty.
            return GetBaseSetting(Entry.first, Compared, bInAcceptUnconfirmed) && std::fabs(Compared - Entry.second) <= 1e-8f;
        });
        if (bMatches)
        {
            OutQuality = Quality;
            return true;
        }
    }
    return false;
}

EOstraQuality UOstraGameUserSettings::ChooseBenchmarkQuality(float CPUScore, float GPUScore)
{
    // One weak score is enough for Low: a CPU score of 230 with a GPU score of 340 ends here.
    if (CPUScore < 185.0f || GPUScore < 350.0f)
    {
        return EOstraQuality::Low;
    }
    if (CPUScore >= 220.0f && GPUScore >= 600.0f)
    {
        return EOstraQuality::Epic;
    }
    // Both scores must reach a step to earn it. CPU 210 with GPU 500 gives High, while CPU 190
    // with GPU 700 gives only Medium because the CPU is below 200.
    return CPUScore >= 200.0f && GPUScore >= 435.0f ? EOstraQuality::High : EOstraQuality::Medium;
}

EOstraUpscalerMode UOstraGameUserSettings::ChooseBenchmarkUpscalerMode(FIntPoint DesktopResolution)
{
    // Exceeding either dimension is enough: 2560x1440 still gets Quality, while 3440x1440 and
    // 3840x2160 get Balanced.
    return DesktopResolution.X > 2560 || DesktopResolution.Y > 1440 ? EOstraUpscalerMode::Balanced : EOstraUpscalerMode::Quality;
}

bool UOstraGameUserSettings::RunVideoBenchmark()
{
    std::vector<float> CPUResults, GPUResults;
    for (int32 Run = 0; Run < 2; ++Run)
    {
        RunHardwareBenchmark(10, 1.0f, 1.0f);
        CPUResults.push_back(GetLastCPUBenchmarkResult());
        GPUResults.push_back(GetLastGPUBenchmarkResult());
    }
    // With more than two runs the best one is left out as an outlier; with two, the better one counts.
    auto Pick = [](std::vector<float>& Results) {
        std::sort(Results.begin(), Results.end());
        // Two sorted results 410 and 430 give index 1, so 430. Three results 400, 430 and 900 also
        // give index 1, dropping 900. At least one result is required, since an empty list has no
        // valid index.
        return Results[Results.size() - 1 - (Results.size() > 2 ? 1 : 0)];
    };
    // The CPU and GPU scores are picked separately and may come from different runs.
    const EOstraQuality Quality = ChooseBenchmarkQuality(Pick(CPUResults), Pick(GPUResults));
    const EOstraUpscalerMode Mode = ChooseBenchmarkUpscalerMode(GetDesktopResolution());
    using S = EOstraSetting;
    using T = EOstraUpscalerType;
    for (const auto& [Setting, Type] : {std::pair{S::Video_Upscaler_DLSS_Mode, T::DLSS}, std::pair{S::Video_Upscaler_FSR_Mode, T::FSR},
                                        std::pair{S::Video_Upscaler_XeSS_Mode, T::XeSS}, std::pair{S::Video_Upscaler_TSR_Mode, T::TSR}})
    {
        // Each upscaler's own mode setting is written, not just that of the chosen one, so they
        // all hold the benchmark's mode. GetModeValue is asked per type, as the same mode may have
        // a different number for each.
        SetSetting(Setting, float(GetModeValue(Type, Mode)), EOstraSettingChangeMode::Regular);
    }
    // The benchmark only chooses between DLSS and FSR; XeSS and TSR receive a mode above but are
    // not selected.
    const T Technology = IsDLSSSupported() ? T::DLSS : T::FSR;
    SetSetting(S::Video_Upscaler_Technology, float(GetTechnologyValue(Technology)), EOstraSettingChangeMode::Regular);
    SetSetting(S::Video_Upscaler_Mode, float(GetModeValue(Technology, Mode)), EOstraSettingChangeMode::Regular);
    ApplyUpscalerSettings(Technology, Mode);
    // Runs after the upscaler settings are written and applied, so the save inside
    // ApplyVideoPreset comes after them. Its confirmation covers only the Video_Quality group.
    ApplyVideoPreset(Quality);
    // Listeners are told last, when the upscaler and preset calls have returned.
    OnVideoBenchmarkCompleteNative.Broadcast(Quality);
    OnVideoBenchmarkComplete.Broadcast(Quality);
    return true;
}

void UOstraGameUserSettings::ApplyConsolePerformanceProfile(EOstraQuality InProfile)
{
    // Xbox Series S leaves before any setting or console variable is written.
    if (UOstraBlueprintFunctionLibrary::IsCurrentXboxSeriesPlatformType(EOstraXboxSeriesConsoleType::XboxSeriesS))
    {
        return;
    }
    const bool bPro = UOstraBlueprintFunctionLibrary::IsCurrentPS5PlatformType(EOstraPS5ConsoleType::PS5Pro);
    struct FProfile
    {
        float FPS;
        // 0: left as it is.
        float MinScreenPercentage, FrameTimeBudget, HeadRoom, AppearanceQuality, ProbeDownsample;
        // Kept as text so that "0" is really written; a numeric 0 would be taken as "leave it as
        // it is".
        const char* PostponedReveal;
        float PawnLimit, PawnLimitKeep, SpawnRangeNear, PopRange;
    };
    const FProfile Profile = [&]() -> FProfile {
        switch (InProfile)
        {
        // The rows fill FProfile by position, so fields and values must be reordered together.
        // FrameTimeBudget is the frame time in milliseconds for the row's FPS: 1000 / 30 is about
        // 33.333, 1000 / 40 is 25 and 1000 / 60 is about 16.666.
        case EOstraQuality::Low: return {30, 50, 33.333f, 3, 2, bPro ? 48.0f : 64.0f, "1", 100, 35, 50, 50};
        case EOstraQuality::Medium: return {40, 50, 25, 4.5f, 1, bPro ? 32.0f : 48.0f, "1", 70, 35, 50, 50};
        case EOstraQuality::High: return {60, 41.6667f, 16.666f, 9, 1, 32, "0", 40, bPro ? 30.0f : 20.0f, 50, 40};
        default: return {0, 0, 0, 0, 0, 0, "1", 100, 35, 50, 50};
        }
    }();
    SetSetting(EOstraSetting::Video_Display_LimitFramerate, 1.0f, EOstraSettingChangeMode::Regular);
    SetSetting(EOstraSetting::Video_Display_FPS, Profile.FPS, EOstraSettingChangeMode::Regular);
    auto Set = [](const char* Name, const FString& Value) {
        // A variable that isn't registered is skipped, and the rest of the profile still goes in.
        if (IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name))
        {
            // Nothing is kept aside here, so DeactivateCVarOverride can't undo the profile;
            // another profile only replaces the variables it writes itself.
            Variable->Set(Value, EConsoleSetBy::GameOverride);
        }
    };
    auto SetNumber = [&](const char* Name, float Value) {
        // The zeros in the default row stop here, so those variables hold what an earlier profile
        // gave them. To write a real 0, call Set instead.
        if (Value != 0.0f)
        {
            Set(Name, QS::SanitizeFloat(Value));
        }
    };
    SetNumber("r.DynamicRes.MinScreenPercentage", Profile.MinScreenPercentage);
    SetNumber("r.DynamicRes.FrameTimeBudget", Profile.FrameTimeBudget);
    SetNumber("r.DynamicRes.TargetedGPUHeadRoomPercentage", Profile.HeadRoom);
    SetNumber("ov.Appearance.QualityLevel", Profile.AppearanceQuality);
    SetNumber("r.Lumen.ScreenProbeGather.DownsampleFactor", Profile.ProbeDownsample);
    Set("ov.stub.PostponedRevealEnabled", Profile.PostponedReveal);
    SetNumber("pop.PawnLimit", Profile.PawnLimit);
    SetNumber("pop.PawnLimit.Keep", Profile.PawnLimitKeep);
    SetNumber("pop.SpawnRangeNear", Profile.SpawnRangeNear);
    SetNumber("pop.PopRange", Profile.PopRange);
    if (bPro)
    {
        // The last row leaves them unset: 0 goes in.
        const FString Roughness = QS::SanitizeFloat(Profile.MinScreenPercentage);
        Set("r.Lumen.Reflections.MaxRoughnessToTraceClamp", Roughness);
        Set("r.Lumen.Reflections.MaxRoughnessToTrace", Roughness);
    }
}
