#pragma once
// The engine's user-settings object: one per process, of the class the engine configuration names. Its own fields
// (window mode, resolution and their confirmed copies, frame-rate limit, v-sync, dynamic resolution) are configured
// properties saved in the user's "GameUserSettings" file. There is no window or renderer: applying hands the values
// to the engine's records (the frame-rate cap, the scalability groups) and counts the applies for whoever checks them.
#include "Core/Math.h"
#include "Object/Object.h"

#include <map>
#include <optional>

// How the game's window covers the screen.
QS_ENUM(EWindowMode, uint8, Fullscreen = 0, WindowedFullscreen = 1, Windowed = 2, NumWindowModes = 3)

class UGameUserSettings : public UObject
{
    QS_CLASS(UGameUserSettings, UObject)
public:
    virtual void LoadSettings(bool bForceReload = false) { LoadConfig(); }
    // The engine's config save: the configured fields to the user's "GameUserSettings" file.
    virtual void SaveSettings() { SaveConfig(); }
    // Resolution and the rest, then the config save.
    virtual void ApplySettings(bool bCheckForCommandLineOverrides);
    // The window mode and resolution to the window.
    virtual void ApplyResolutionSettings(bool bCheckForCommandLineOverrides);
    // Everything but the window: the frame-rate limit becomes the engine's cap, and each scalability group given a
    // level takes it (Scalability.h; GameSetting priority, so a group set from the console keeps its level).
    virtual void ApplyNonResolutionSettings();
    // The window mode and resolution in use become the confirmed ones.
    virtual void ConfirmVideoMode();
    // The engine's cap (UEngine::MaxFPS) follows FrameRateLimit.
    void ApplyFrameRateLimit();

    FIntPoint GetScreenResolution() const { return {ResolutionSizeX, ResolutionSizeY}; }
    void SetScreenResolution(FIntPoint Resolution);
    FIntPoint GetLastConfirmedScreenResolution() const { return {LastUserConfirmedResolutionSizeX, LastUserConfirmedResolutionSizeY}; }
    EWindowMode GetFullscreenMode() const { return EWindowMode(FullscreenMode); }
    void SetFullscreenMode(EWindowMode Mode) { FullscreenMode = int32(Mode); }
    EWindowMode GetLastConfirmedFullscreenMode() const { return EWindowMode(LastConfirmedFullscreenMode); }
    // The desktop's resolution (FRenderRecords::DesktopDisplay).
    static FIntPoint GetDesktopResolution();

    // The level a scalability group ("sg.ShadowQuality") takes at the next ApplyNonResolutionSettings, held to the
    // group's levels (0 to NumLevels - 1); a name that is no group is ignored.
    void SetScalabilityGroupLevel(std::string_view GroupVariable, int32 Level);
    // The level held for the group, else the group's current one; none for a name that is no group.
    std::optional<int32> GetScalabilityGroupLevel(std::string_view GroupVariable) const;

    // Measures the machine (FRenderRecords::HardwareBenchmark): the scores, times the multipliers, become the last
    // results. The work scale is accepted; the stand-in's scores do not depend on it.
    void RunHardwareBenchmark(int32 WorkScale = 10, float CPUMultiplier = 1.0f, float GPUMultiplier = 1.0f);
    float GetLastCPUBenchmarkResult() const { return LastCPUBenchmarkResult; }
    float GetLastGPUBenchmarkResult() const { return LastGPUBenchmarkResult; }

    int32 GetNumResolutionApplies() const { return NumResolutionApplies; }
    int32 GetNumNonResolutionApplies() const { return NumNonResolutionApplies; }

    // Raised when the settings changed in a way that the settings screens must show again.
    TMulticastDelegate<void()> OnGameUserSettingsUINeedsUpdate;

    // Pixels; 0 until a resolution was chosen.
    int32 ResolutionSizeX = 0;
    int32 ResolutionSizeY = 0;
    int32 LastUserConfirmedResolutionSizeX = 0;
    int32 LastUserConfirmedResolutionSizeY = 0;
    // EWindowMode values.
    int32 FullscreenMode = int32(EWindowMode::Fullscreen);
    int32 LastConfirmedFullscreenMode = int32(EWindowMode::Fullscreen);
    // Frames per second the game is held to; 0: no limit.
    float FrameRateLimit = 0.0f;
    bool bUseVSync = false;
    // The renderer lowers the resolution to hold the frame rate.
    bool bUseDynamicResolution = false;

private:
    // Group variable to level, held until applied.
    std::map<FString, int32> ScalabilityQuality;
    float LastCPUBenchmarkResult = -1.0f;
    float LastGPUBenchmarkResult = -1.0f;
    int32 NumResolutionApplies = 0;
    int32 NumNonResolutionApplies = 0;
};
