/*
 * Holds the user's settings between a change and its application: the setters only store values,
 * and the apply methods push them to the engine and the console variables. ApplySettings runs the
 * resolution part, then the rest, then the save. Scalability levels wait in a map keyed by
 * lower-case group name, which is not registered as a configured property.
 */
#include "Framework/GameUserSettings.h"
#include "Framework/Engine.h"
#include "Framework/RenderRecords.h"
#include "Framework/Scalability.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

// Only the fields named here are configured; a new setting needs its own line to be loaded and
// saved with them.
QS_IMPLEMENT_CLASS(UGameUserSettings, "Engine", [](auto& C) {
    C.Config("GameUserSettings");
    QS_CONFIG_PROPERTY(C, ResolutionSizeX);
    QS_CONFIG_PROPERTY(C, ResolutionSizeY);
    QS_CONFIG_PROPERTY(C, LastUserConfirmedResolutionSizeX);
    QS_CONFIG_PROPERTY(C, LastUserConfirmedResolutionSizeY);
    QS_CONFIG_PROPERTY(C, FullscreenMode);
    QS_CONFIG_PROPERTY(C, LastConfirmedFullscreenMode);
    QS_CONFIG_PROPERTY(C, FrameRateLimit);
    QS_CONFIG_PROPERTY(C, bUseVSync);
    QS_CONFIG_PROPERTY(C, bUseDynamicResolution);
})

void UGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
    ApplyResolutionSettings(bCheckForCommandLineOverrides);
    ApplyNonResolutionSettings();
    SaveSettings();
}

void UGameUserSettings::ApplyResolutionSettings(bool) { ++NumResolutionApplies; }

void UGameUserSettings::ApplyNonResolutionSettings()
{
    ++NumNonResolutionApplies;
    ApplyFrameRateLimit();
    // The map is not emptied afterwards, so each later apply sets the held levels again.
    for (const auto& [Group, Level] : ScalabilityQuality)
    {
        if (IConsoleVariable* Variable = Scalability::FindGroupVariable(Group))
        {
            Variable->Set(QS::Printf("%d", Level), EConsoleSetBy::GameSetting);
        }
    }
}

void UGameUserSettings::SetScalabilityGroupLevel(std::string_view GroupVariable, int32 Level)
{
    const int32 NumLevels = Scalability::GetNumLevels(GroupVariable);
    if (NumLevels > 0)
    {
        // Lower case gives one entry per group however the caller spells it. With 4 levels, a
        // request for 7 is held as 3 and one for -2 as 0.
        ScalabilityQuality[QS::ToLower(GroupVariable)] = std::clamp(Level, 0, NumLevels - 1);
    }
}

std::optional<int32> UGameUserSettings::GetScalabilityGroupLevel(std::string_view GroupVariable) const
{
    const auto It = ScalabilityQuality.find(QS::ToLower(GroupVariable));
    // A held level wins over the current one, so a choice can be read back before it is applied.
    return It != ScalabilityQuality.end() ? std::optional<int32>(It->second) : Scalability::GetGroupLevel(GroupVariable);
}

void UGameUserSettings::ConfirmVideoMode()
{
    LastUserConfirmedResolutionSizeX = ResolutionSizeX;
    LastUserConfirmedResolutionSizeY = ResolutionSizeY;
    LastConfirmedFullscreenMode = FullscreenMode;
}

void UGameUserSettings::ApplyFrameRateLimit()
{
    // Without an engine among its outers the object leaves the cap alone.
    if (UEngine* Engine = GetTypedOuter<UEngine>())
    {
        Engine->MaxFPS = FrameRateLimit;
    }
}

void UGameUserSettings::SetScreenResolution(FIntPoint Resolution)
{
    ResolutionSizeX = Resolution.X;
    ResolutionSizeY = Resolution.Y;
}

void UGameUserSettings::RunHardwareBenchmark(int32, float CPUMultiplier, float GPUMultiplier)
{
    FRenderRecords::FHardwareBenchmark& Benchmark = FRenderRecords::HardwareBenchmark();
    // Each run takes the next score, and runs past the end repeat the last: with 3 scores, NumRuns
    // 1 takes entry 1 and NumRuns 5 takes entry 2. The empty case comes first because size() - 1
    // would wrap around there.
    const FRenderRecords::FHardwareBenchmarkScore Score =
        Benchmark.Scores.empty() ? FRenderRecords::FHardwareBenchmarkScore{}
                                 : Benchmark.Scores[std::min(size_t(Benchmark.NumRuns), Benchmark.Scores.size() - 1)];
    ++Benchmark.NumRuns;
    LastCPUBenchmarkResult = Score.CPU * CPUMultiplier;
    LastGPUBenchmarkResult = Score.GPU * GPUMultiplier;
}

FIntPoint UGameUserSettings::GetDesktopResolution() { return FRenderRecords::DesktopDisplay().Resolution; }
